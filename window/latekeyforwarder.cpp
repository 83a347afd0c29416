/*
 * Key events reaching the hidden box's native window are swallowed there and posted as copies to
 * the game window, once watch() has named the box.
 */
#include "latekeyforwarder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

LateKeyForwarder::LateKeyForwarder(QWidget& window)
    : QObject(&window)
    , window_(window)
{
}

void LateKeyForwarder::watch(QWidget& box)
{
    // Watching the same box again must not delete it.
    if (closed_ && closed_ != &box)
        closed_->deleteLater();
    closed_ = &box;
    forwardedPresses_.clear();
    box.winId(); // the box's window, which keys reach, exists from now on
    box.windowHandle()->installEventFilter(this);
}

bool LateKeyForwarder::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease)
        return false;
    if (!closed_ || watched != closed_->windowHandle() || closed_->isVisible() || !window_.windowHandle())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Enter pressed while the box was visible is not in the set, so its release stops here.
    if (press)
        forwardedPresses_.insert(key.key());
    else if (!forwardedPresses_.remove(key.key()))
        return true;
    // postEvent takes ownership and delivers later, hence a heap copy.
    auto* copy = new QKeyEvent(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                               key.nativeModifiers(), key.text(), key.isAutoRepeat(), quint16(key.count()), key.device());
    // The constructor leaves the timestamp unset, and repeats are recognised by equal timestamps.
    copy->setTimestamp(key.timestamp());
    QCoreApplication::postEvent(window_.windowHandle(), copy);
    return true;
}
