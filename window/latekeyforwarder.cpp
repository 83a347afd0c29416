/*
 * Catches key events once the watched box is no longer visible and posts copies of them to the
 * game window. Between watch() and closed() the copies queue in held_; afterwards they are posted
 * at once.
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
    // The previous box is deleted only now, since late keys could still reach it.
    if (closed_ && closed_ != &box)
        closed_->deleteLater();
    closed_ = &box;
    forwardedPresses_.clear();
    held_.clear();
    showing_ = true;
    box.winId(); // the box's window, which keys reach, exists from now on
    box.windowHandle()->installEventFilter(this);
    // Keys that reach the game window itself while the box is closing wait as well.
    if (QWindow* own = window_.windowHandle())
        own->installEventFilter(this);
}

bool LateKeyForwarder::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease)
        return false;
    const bool atBox = closed_ && watched == closed_->windowHandle();
    if (!closed_ || closed_->isVisible() || !window_.windowHandle() || (!atBox && !showing_))
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Enter pressed in the box but released after it closed has no entry here, so that release is
    // swallowed.
    if (press)
        forwardedPresses_.insert(key.key());
    else if (!forwardedPresses_.remove(key.key()))
        return true;
    // The original event does not outlive its delivery, so a copy is queued.
    auto copy = std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                                            key.nativeModifiers(), key.text(), key.isAutoRepeat(), quint16(key.count()), key.device());
    copy->setTimestamp(key.timestamp());
    if (showing_)
        held_.push_back(std::move(copy));
    else
        QCoreApplication::postEvent(window_.windowHandle(), copy.release());
    return true;
}

void LateKeyForwarder::closed()
{
    // The posted copies pass through eventFilter again at the game window; with showing_ still
    // true they would be held once more.
    showing_ = false;
    for (auto& key : held_)
        QCoreApplication::postEvent(window_.windowHandle(), key.release());
    held_.clear();
}
