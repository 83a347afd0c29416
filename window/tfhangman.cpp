#include "tfhangman.h"

#include "codepagetext.h"
#include "keyrepeat.h"
#include "labelfit.h"
#include "latekeyforwarder.h"
#include "passwordcharacter.h"
#include "passwordcutguard.h"
#include "screenreaderbridge.h"
#include "windowfont.h"
#include "windowframe.h"

#include <QKeyEvent>
#include <QMessageBox>

namespace {

// The classic desktop gives Return and the keypad's Enter the one key code 13, the only one
// the handlers test; Qt's codes for other keys are not the desktop's and go as none.
std::uint16_t virtualKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter ? hangman::GameSteps::kEnter : 0;
}

QString qtText(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

TFHangman::TFHangman(QWidget* parent)
    : QWidget(parent)
    , steps_(*this)
    , releases_([this] { return Edeingabe->text(); }, [this](const QString& boxText) { EdeingabeKeyUp(boxText); },
          keyrepeat::unmarkedReleasesAreReal(), this)
{
    setupUi(this);
    // The font first, so that the labels are sized once, for the font they are drawn in.
    new WindowFont(*this);
    new LabelFit(*this);

    PasswordCharacterStyle::setOn(*MaskEdSuchwort);
    MaskEdSuchwort->setValidator(new CodePageValidator(MaskEdSuchwort));
    Edeingabe->setValidator(new CodePageValidator(Edeingabe));
    for (QWidget* control : {static_cast<QWidget*>(this), static_cast<QWidget*>(MaskEdSuchwort),
                             static_cast<QWidget*>(Edeingabe), static_cast<QWidget*>(BTOk)})
        control->installEventFilter(this);
    connect(BTOk, &QPushButton::clicked, this, &TFHangman::BTOkClick);
    // The desk's colours follow the player's scheme, also while the game runs, and the figure's
    // pixels follow the screen's scale.
    connect(ImHangman, &FigureImage::outdated, this, [this] { steps_.figureOutdated(); });

    new FocusKeeper(*this);
    new WindowFrame(*this);
    lateKeys_ = new LateKeyForwarder(*this);
    screenReader_ = new ScreenReaderBridge(*this, *Edeingabe, *LbWort, *Lbversuche);
    new PasswordCutGuard(*MaskEdSuchwort);
}

void TFHangman::BTOkClick()
{
    steps_.BTOkClick();
}

void TFHangman::MaskEdSuchwortKeyDown(int key)
{
    steps_.MaskEdSuchwortKeyDown(virtualKey(key));
}

void TFHangman::EdeingabeKeyDown(int key)
{
    steps_.EdeingabeKeyDown(virtualKey(key));
}

void TFHangman::EdeingabeKeyUp(const QString& boxText)
{
    steps_.EdeingabeKeyUp(boxText.toStdU16String());
}

void TFHangman::neustart()
{
    steps_.neustart();
}

QWidget& TFHangman::control(hangman::Control control) const
{
    switch (control) {
    case hangman::Control::LBEingabe:
        return *LBEingabe;
    case hangman::Control::Edeingabe:
        return *Edeingabe;
    case hangman::Control::LbWort:
        return *LbWort;
    case hangman::Control::Lbversuche:
        return *Lbversuche;
    case hangman::Control::MaskEdSuchwort:
        return *MaskEdSuchwort;
    case hangman::Control::BTOk:
        return *BTOk;
    }
    Q_UNREACHABLE();
}

std::u16string TFHangman::text(hangman::Control which) const
{
    QWidget& widget = control(which);
    if (auto* box = qobject_cast<QLineEdit*>(&widget))
        return box->text().toStdU16String();
    return static_cast<QLabel&>(widget).text().toStdU16String();
}

void TFHangman::setText(hangman::Control which, std::u16string_view text)
{
    QWidget& widget = control(which);
    // Setting a box's text also forgets its undo history, as a Windows edit box does.
    if (auto* box = qobject_cast<QLineEdit*>(&widget)) {
        box->setText(qtText(text));
        return;
    }
    LabelFit::showText(static_cast<QLabel&>(widget), qtText(text));
}

void TFHangman::setVisible(hangman::Control which, bool visible)
{
    control(which).setVisible(visible);
}

void TFHangman::focus(hangman::Control which)
{
    control(which).setFocus(Qt::OtherFocusReason);
}

void TFHangman::playAlone(hangman::WordPicker& words)
{
    steps_.playAlone(words);
}

void TFHangman::clickOk()
{
    BTOk->click();
}

hangman::Canvas& TFHangman::figure()
{
    return ImHangman->canvas();
}

hangman::Box TFHangman::figureArea() const
{
    const QSize surface = ImHangman->pixelSize();
    return {0, 0, surface.width(), surface.height()};
}

bool TFHangman::renewFigure()
{
    return ImHangman->renew();
}

void TFHangman::stateChanged()
{
    screenReader_->stateChanged();
}

bool TFHangman::eventFilter(QObject* watched, QEvent* event)
{
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // While a message box is open its keys are its own: no control of the window takes one.
    if (isKey && steps_.phase() == hangman::GameSteps::Phase::Message)
        return true;
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        releases_.pressed(key);
        // Settling a held-back release may have ended the round (its message is open now) or
        // hidden the box this key went to; a hidden control takes no keys.
        if (steps_.phase() == hangman::GameSteps::Phase::Message
            || (watched != this && !static_cast<QWidget*>(watched)->isVisible()))
            return true;
        if (watched == MaskEdSuchwort)
            MaskEdSuchwortKeyDown(key.key());
        else if (watched == Edeingabe)
            EdeingabeKeyDown(key.key());
    } else if (event->type() == QEvent::KeyRelease && watched == Edeingabe) {
        releases_.released(static_cast<const QKeyEvent&>(*event));
    }
    return false;
}

void TFHangman::showMessage(std::u16string_view text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, windowTitle(), qtText(text), QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    // Modal to the whole game, as a box the program waits for would be; it is closed once (OK,
    // Enter, Space or Escape), and the steps go on at once, before any later key is delivered.
    box->setWindowModality(Qt::ApplicationModal);
    connect(box, &QMessageBox::finished, this, [this] { steps_.messageClosed(); });
    lateKeys_->watch(*box);
    box->show();
}
