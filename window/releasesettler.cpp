/*
 * Holds at most one unmarked release, with the box text read as it came: a press with its key and
 * timestamp drops it, while another press, the next unmarked release or the timer hands it on.
 */
#include "releasesettler.h"

#include <QKeyEvent>

ReleaseSettler::ReleaseSettler(BoxText boxText, Release release, bool unmarkedAreReal, QObject* parent)
    : QObject(parent)
    , boxText_(std::move(boxText))
    , release_(std::move(release))
    , unmarkedAreReal_(unmarkedAreReal)
{
    timer_.setParent(this); // so that tests can find it and wait for it
    timer_.setObjectName(QStringLiteral("releaseSettleTimer"));
    timer_.setSingleShot(true);
    timer_.setInterval(kSettleMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &ReleaseSettler::settle);
}

void ReleaseSettler::released(const QKeyEvent& event)
{
    if (event.isAutoRepeat())
        return;
    settle(); // an earlier release first, as it came first; it may empty the box
    if (unmarkedAreReal_) {
        release_(boxText_());
        return;
    }
    held_ = Held{event.key(), event.timestamp(), boxText_()};
    timer_.start();
}

void ReleaseSettler::pressed(const QKeyEvent& event)
{
    if (!held_)
        return;
    if (event.key() == held_->key && event.timestamp() == held_->timestamp) {
        held_.reset();
        timer_.stop();
        return;
    }
    settle();
}

void ReleaseSettler::settle()
{
    timer_.stop();
    if (!held_)
        return;
    const QString boxText = std::move(held_->boxText);
    // Emptied before the callback runs, so that a key event or timeout arriving while release_ is
    // still busy finds nothing held and cannot hand on the same release twice.
    held_.reset();
    release_(boxText);
}
