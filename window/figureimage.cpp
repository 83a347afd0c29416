#include "figureimage.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

FigureImage::FigureImage(QWidget* parent)
    : QWidget(parent)
{
}

FigureImage::~FigureImage() = default;

hangman::Canvas& FigureImage::canvas()
{
    if (!canvas_) {
        const QSize size = pixelSize();
        canvas_ = std::make_unique<hangman::PixelCanvas>(size.width(), size.height(), schemeColours(),
                                                         [this](const hangman::Box& area) { takePixels(area); });
        takePixels({0, 0, size.width(), size.height()});
    }
    return *canvas_;
}

void FigureImage::takePixels(const hangman::Box& area)
{
    // The PixelCanvas calls this from its constructor, before canvas_ is set.
    if (!canvas_)
        return;
    // A copy of its own, so that a copy of the surface taken now keeps showing it after the
    // next stroke (an image over the canvas's buffer would change under it), in the format the
    // window is painted in: painting it is then a plain copy of its pixels. Only the box that
    // changed is converted into it, the whole picture when the copy is first made.
    const QSize size(canvas_->width(), canvas_->height());
    const QRect changed = image_.size() == size ? QRect(QPoint(area.left, area.top), QPoint(area.right - 1, area.bottom - 1))
                                                : QRect(QPoint(), size);
    if (changed.isEmpty())
        return;
    if (image_.size() != size)
        image_ = QImage(size, QImage::Format_RGB32);
    const std::size_t first = (std::size_t(changed.top()) * std::size_t(size.width()) + std::size_t(changed.left())) * 4;
    const QImage pixels(canvas_->pixels() + first, changed.width(), changed.height(), size.width() * 4,
                        QImage::Format_RGBX8888);
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(changed.topLeft(), pixels);
    painter.end();
    // In the widget's own pixels, rounded outwards.
    const qreal ratio = devicePixelRatioF();
    update(QRectF(QPointF(changed.topLeft()) / ratio, QSizeF(changed.size()) / ratio).toAlignedRect());
}

bool FigureImage::renew()
{
    if (!canvas_)
        return false;
    const QSize size = pixelSize();
    // Both, whichever of them changed.
    const bool recoloured = canvas_->renew(schemeColours());
    const bool resized = canvas_->resize(size.width(), size.height());
    return recoloured || resized;
}

hangman::SchemeColours FigureImage::schemeColours() const
{
    const auto colour = [this](QPalette::ColorRole role) {
        const QColor shade = palette().color(QPalette::Active, role);
        return hangman::Colour{std::uint8_t(shade.red()), std::uint8_t(shade.green()), std::uint8_t(shade.blue())};
    };
    return {colour(QPalette::Base), colour(QPalette::Text), colour(QPalette::Window), colour(QPalette::WindowText)};
}

QSize FigureImage::pixelSize() const
{
    const qreal ratio = devicePixelRatioF();
    return {int(std::lround(width() * ratio)), int(std::lround(height() * ratio))};
}

const QImage* FigureImage::surface() const
{
    return canvas_ ? &image_ : nullptr;
}

void FigureImage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        emit outdated();
    QWidget::changeEvent(event);
}

bool FigureImage::event(QEvent* event)
{
    // The window is on another screen now, or its screen has another scale: a surface of the
    // old size in device pixels would be drawn at another size, or cut off.
    if (event->type() == QEvent::ScreenChangeInternal && canvas_ && pixelSize() != QSize(canvas_->width(), canvas_->height()))
        emit outdated();
    return QWidget::event(event);
}

void FigureImage::paintEvent(QPaintEvent*)
{
    if (!canvas_)
        return;
    QPainter painter(this);
    // The surface is in device pixels; draw it one to one.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(0, 0, image_);
}
