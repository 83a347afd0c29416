#include "windowdriver.h"

#include "figureimage.h"

#include <QDeadlineTimer>
#include <QTest>

WindowDriver::WindowDriver()
{
    window_.show();
    if (!QTest::qWaitForWindowActive(&window_))
        qFatal("the game window did not become active");

    closer_.setInterval(5);
    QObject::connect(&closer_, &QTimer::timeout, [this] { closeMessageBox(); });
    closer_.start();
}

WindowDriver::~WindowDriver() = default;

FigureImage& WindowDriver::image() const
{
    return control<FigureImage>("ImHangman");
}

const QImage* WindowDriver::surface() const
{
    return image().surface();
}

void WindowDriver::closeMessageBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        // A window manager activates the main window again once a box has gone; the offscreen
        // platform does not, so do it here, after the code that showed the box has gone on. The
        // closed box is kept (for keys that still reach it) and may still count as active.
        const QWidget* active = QApplication::activeWindow();
        if ((!active || !active->isVisible()) && window_.isVisible())
            window_.activateWindow();
        return;
    }
    // A person reads and closes a box once it is there: shown, and the window that has the keys.
    // Closed before its activation had come, the box's late activation took the game window's
    // focus from where the close had left it.
    if (!box->isActiveWindow())
        return;
    closer_.stop(); // what is called below may process events; deal with each box once a tick
    if (seen_ != box) {
        seen_ = box;
        // A box of the wrong kind shows up in the messages, where every test compares them.
        const bool plainOkBox = box->windowTitle() == window_.windowTitle() && box->buttons().size() == 1
            && box->button(QMessageBox::Ok) && box->icon() == QMessageBox::NoIcon;
        messages << (plainOkBox ? box->text() : QStringLiteral("not a plain OK box: ") + box->text());
        if (whileMessageShown)
            whileMessageShown(box->text());
    }
    if (closeBox) {
        closeBox(*box);
    } else {
        QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    }
    closer_.start();
}

Qt::Key keyOf(QChar character)
{
    switch (character.unicode()) {
    case u' ': return Qt::Key_Space;
    case u'ä': case u'Ä': return Qt::Key_Adiaeresis;
    case u'ö': case u'Ö': return Qt::Key_Odiaeresis;
    case u'ü': case u'Ü': return Qt::Key_Udiaeresis;
    case u'ß': return Qt::Key_ssharp;
    case u'€': return Qt::Key_Any; // AltGr+E on a German keyboard; no key of its own
    default: break;
    }
    const QChar upper = character.toUpper();
    return upper.unicode() < 0x80 ? Qt::Key(upper.unicode()) : Qt::Key_Any;
}

void WindowDriver::press(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    QWindow* target = window_.windowHandle();
    if (QApplication::activeModalWidget())
        target = QApplication::activeModalWidget()->windowHandle();
    QTest::simulateEvent(target, true, key, modifiers, text, autoRepeat);
}

void WindowDriver::release(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    QWindow* target = window_.windowHandle();
    if (QApplication::activeModalWidget())
        target = QApplication::activeModalWidget()->windowHandle();
    QTest::simulateEvent(target, false, key, modifiers, text, autoRepeat);
}

void WindowDriver::key(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    press(key, text, modifiers);
    release(key, text, modifiers);
    settle();
}

void WindowDriver::type(const QString& text)
{
    for (const QChar character : text) {
        const bool shifted = character.isUpper();
        if (shifted)
            press(Qt::Key_Shift, {}, Qt::ShiftModifier);
        key(keyOf(character), character, shifted ? Qt::ShiftModifier : Qt::NoModifier);
        if (shifted)
            release(Qt::Key_Shift);
        settle();
    }
}

void WindowDriver::guess(const QString& character)
{
    if (character == u" ")
        key(Qt::Key_Return);
    else
        type(character);
}

void WindowDriver::startRound(const QString& word)
{
    type(word);
    key(Qt::Key_Return);
}

QTimer& WindowDriver::releaseSettleTimer() const
{
    auto* timer = window_.findChild<QTimer*>(QStringLiteral("releaseSettleTimer"));
    if (!timer)
        qFatal("no release settle timer");
    return *timer;
}

void WindowDriver::click(QWidget& control)
{
    QTest::mouseClick(&control, Qt::LeftButton);
    settle();
}

bool WindowDriver::messageOpen() const
{
    const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible();
}

void WindowDriver::settle()
{
    QTimer* timer = &releaseSettleTimer();
    // Waiting for it also keeps a release and the next press of the same key apart in the window
    // system's millisecond timestamps, as they are when a person types; and a person waits for
    // a message box to be read and closed, and for the window to be back, before typing on. The
    // deadline is for a sanitized build on a busy machine; a window that is back ends the wait
    // at once.
    const QDeadlineTimer deadline(30'000);
    while ((timer->isActive() || messageOpen() || !window_.isActiveWindow()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QVERIFY2(!timer->isActive(), "a held-back key release was never dealt with");
    QVERIFY2(!messageOpen(), "a message box was never closed");
    QVERIFY2(window_.isActiveWindow(), "the window did not become active again");
}
