/*
 * Sets position and outer size at once, then filters the window's events until a frame can be
 * measured and subtracted.
 */
#include "windowframe.h"

#include <QEvent>
#include <QWidget>

WindowFrame::WindowFrame(QWidget& window)
    : QObject(&window)
    , window_(window)
{
    window_.move(kPosition);
    window_.resize(kOuterSize);
    window_.installEventFilter(this);
}

bool WindowFrame::eventFilter(QObject*, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize)
        return false;
    const QSize frame = window_.frameGeometry().size() - window_.geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0)
        return false; // not framed yet, or never (a title bar alone is a frame too)
    // Removed first, because the resize below can itself send a Resize event back into this
    // filter.
    window_.removeEventFilter(this);
    // A frame adding 8 by 30 leaves a client area of 563 by 278.
    window_.resize(kOuterSize - frame);
    return false;
}
