#include "focuskeeper.h"

#include <QEvent>
#include <QWidget>

FocusKeeper::FocusKeeper(QWidget& window)
    : QObject(&window)
    , window_(window)
{
    window_.installEventFilter(this);
    for (QWidget* control : window_.findChildren<QWidget*>())
        control->installEventFilter(this);
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
        // The hide event comes before Qt looks for the next control to take the focus. A
        // minimised window hides its controls too, spontaneously; they keep the focus then.
        if (watched != &window_ && !event->spontaneous())
            keepFocusFrom(*static_cast<QWidget*>(watched));
        break;
    case QEvent::WindowDeactivate:
        if (watched == &window_)
            remembered_ = window_.focusWidget();
        break;
    case QEvent::WindowActivate:
        if (watched == &window_)
            restoreFocus();
        break;
    default:
        break;
    }
    return false;
}

void FocusKeeper::keepFocusFrom(QWidget& hidden)
{
    if (window_.focusWidget() == &hidden)
        window_.setFocus(Qt::OtherFocusReason);
}

void FocusKeeper::restoreFocus()
{
    // A control the player moved to while the window was inactive (a key that followed a
    // message box closely) keeps the focus.
    QWidget* now = window_.focusWidget();
    if (now && now != &window_ && now != remembered_ && now->isVisible()) {
        now->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    const bool hadControl = remembered_ && remembered_ != &window_;
    if (hadControl) {
        QWidget& control = remembered_->isVisible() ? *remembered_ : window_;
        control.setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    for (QWidget* next = window_.nextInFocusChain(); next != &window_; next = next->nextInFocusChain()) {
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}
