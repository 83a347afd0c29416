#include "tfhangman.h"

#include "codepagetext.h"
#include "gallows.h"
#include "labelfit.h"
#include "round.h"
#include "texts.h"
#include "windowfont.h"
#include "windowframe.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QScopedValueRollback>

namespace {

// The classic desktop gives Return and the keypad's Enter the one key code 13.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFHangman::TFHangman(QWidget* parent)
    : QWidget(parent)
    , releases_([this] { return Edeingabe->text(); }, [this](const QString& boxText) { EdeingabeKeyUp(boxText); }, this)
{
    setupUi(this);
    new LabelFit(*this);
    new WindowFont(*this);

    MaskEdSuchwort->setValidator(new CodePageValidator(MaskEdSuchwort));
    Edeingabe->setValidator(new CodePageValidator(Edeingabe));
    for (QWidget* control : {static_cast<QWidget*>(this), static_cast<QWidget*>(MaskEdSuchwort),
                             static_cast<QWidget*>(Edeingabe), static_cast<QWidget*>(BTOk)})
        control->installEventFilter(this);
    connect(BTOk, &QPushButton::clicked, this, &TFHangman::BTOkClick);

    new FocusKeeper(*this);
    new WindowFrame(*this);
}

void TFHangman::BTOkClick()
{
    const auto entered = toCodePage(MaskEdSuchwort->text());
    auto round = hangman::startRound(entered.value_or(std::string()), {});
    if (!round) {
        showMessage(texts::kEmptyWord);
        return;
    }
    MaskEdSuchwort->hide();
    BTOk->hide();
    LBEingabe->show();
    Edeingabe->show();
    LbWort->show();

    suchwort = std::move(round->suchwort);
    treffer = round->treffer;
    versuche = round->versuche;
    LabelFit::showText(*LbWort, fromCodePage(round->pattern));
}

void TFHangman::MaskEdSuchwortKeyDown(int key)
{
    if (isEnter(key))
        BTOk->click();
}

void TFHangman::EdeingabeKeyDown(int key)
{
    Edeingabe->setText(isEnter(key) ? QStringLiteral(" ") : QString());
}

void TFHangman::EdeingabeKeyUp(const QString& boxText)
{
    if (boxText.isEmpty())
        return;
    const auto guess = toCodePage(boxText.left(1));
    if (!guess)
        return;

    // The label holds nothing but what the game wrote there, all of it in the code page.
    auto evaluated = hangman::evaluateGuess(guess->front(), suchwort, toCodePage(LbWort->text()).value(), treffer);
    treffer = evaluated.treffer;
    LabelFit::showText(*LbWort, fromCodePage(evaluated.pattern));

    if (hangman::isWon(treffer, suchwort)) {
        showMessage(texts::kWon);
        neustart();
    }
    if (!evaluated.hit) {
        versuche = hangman::missStep(versuche);
        LabelFit::showText(*Lbversuche, texts::kTries + QString::number(versuche));
        hangman::drawStroke(ImHangman->canvas(), versuche);
        if (hangman::isLost(versuche)) {
            showMessage(texts::kLost + fromCodePage(suchwort));
            neustart();
        }
    }
    Edeingabe->clear();
}

void TFHangman::neustart()
{
    BTOk->show();
    MaskEdSuchwort->show();
    LBEingabe->hide();
    Edeingabe->hide();
    LbWort->show();

    const hangman::RoundReset reset = hangman::resetRound();
    LabelFit::showText(*LbWort, fromCodePage(reset.pattern));
    MaskEdSuchwort->clear();
    versuche = reset.versuche;
    const QSize surface = ImHangman->pixelSize();
    hangman::clearFigure(ImHangman->canvas(), surface.width(), surface.height());
    LabelFit::showText(*Lbversuche, texts::kTriesAfterReset);
}

bool TFHangman::eventFilter(QObject* watched, QEvent* event)
{
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // A handler runs to its end before the next event. The release of the key that closed a
    // message box can reach the window before the handler that showed the box has gone on: it
    // belongs to no handler, and the control it lands in must not take it either.
    if (isKey && showingMessage_)
        return true;
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        releases_.pressed(key);
        // Settling a held-back release may have ended the round and hidden the box this key
        // went to; a hidden control takes no keys.
        if (watched != this && !static_cast<QWidget*>(watched)->isVisible())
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

void TFHangman::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    const QScopedValueRollback showing(showingMessage_, true);
    box.exec();
}
