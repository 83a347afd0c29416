#include "windowfont.h"

#include <QEvent>
#include <QWidget>

QString WindowFont::familyFor(qreal scale)
{
    return qFuzzyCompare(scale, 1.0) ? kDesignFamily : kScalableFamily;
}

QFont WindowFont::fontFor(qreal scale)
{
    QFont font(familyFor(scale));
    font.setPixelSize(kPixelHeight);
    return font;
}

WindowFont::WindowFont(QWidget& window)
    : QObject(&window)
    , window_(window)
{
    apply();
    window_.installEventFilter(this);
}

bool WindowFont::eventFilter(QObject*, QEvent* event)
{
    // The ratio is known before the window exists (from its screen) and changes only with the
    // screen, or when Qt creates the window on another one.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
        apply();
    return false;
}

void WindowFont::apply()
{
    const QFont font = fontFor(window_.devicePixelRatioF());
    if (window_.font().family() != font.family() || window_.font().pixelSize() != font.pixelSize())
        window_.setFont(font);
}
