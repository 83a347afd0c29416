#include "figureimage.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdlib>

namespace {

// The pixels of a line from `from` up to, but not including, `to`, whichever way it runs.
QPolygon linePixels(hangman::Point from, hangman::Point to)
{
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    QPolygon pixels;
    pixels.reserve(std::max(dx, -dy));
    int error = dx + dy;
    for (int x = from.x, y = from.y; x != to.x || y != to.y;) {
        pixels << QPoint(x, y);
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
    return pixels;
}

// A one-pixel pen strokes a rectangle one pixel wider and higher than the rectangle itself, so
// a box whose right and bottom are exclusive is a rectangle one pixel smaller.
QRect outlineOf(hangman::Box box)
{
    return {box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1};
}

} // namespace

class FigureImage::SurfaceCanvas final : public hangman::Canvas {
public:
    explicit SurfaceCanvas(FigureImage& owner)
        : owner_(owner)
        , image_(owner.pixelSize(), QImage::Format_RGB32)
    {
        image_.fill(Qt::white);
    }

    const QImage& image() const { return image_; }

    void setBrush(hangman::Brush brush) override
    {
        brush_ = brush == hangman::Brush::White ? QColor(Qt::white) : owner_.palette().color(QPalette::Window);
    }

    void moveTo(hangman::Point to) override { pen_ = to; }

    void lineTo(hangman::Point to) override
    {
        paint([&](QPainter& painter) { painter.drawPoints(linePixels(pen_, to)); });
        pen_ = to;
    }

    void ellipse(hangman::Box box) override
    {
        paint([&](QPainter& painter) { painter.drawEllipse(outlineOf(box)); });
    }

    void rectangle(hangman::Box box) override
    {
        paint([&](QPainter& painter) { painter.drawRect(outlineOf(box)); });
    }

private:
    template <typename Draw>
    void paint(Draw draw)
    {
        {
            QPainter painter(&image_);
            painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(brush_);
            draw(painter);
        }
        owner_.update();
    }

    FigureImage& owner_;
    QImage image_;
    QColor brush_ = Qt::white;
    hangman::Point pen_;
};

FigureImage::FigureImage(QWidget* parent)
    : QWidget(parent)
{
}

FigureImage::~FigureImage() = default;

hangman::Canvas& FigureImage::canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<SurfaceCanvas>(*this);
    return *canvas_;
}

QSize FigureImage::pixelSize() const
{
    const qreal ratio = devicePixelRatioF();
    return {int(std::lround(width() * ratio)), int(std::lround(height() * ratio))};
}

const QImage* FigureImage::surface() const
{
    return canvas_ ? &canvas_->image() : nullptr;
}

void FigureImage::paintEvent(QPaintEvent*)
{
    if (!canvas_)
        return;
    QPainter painter(this);
    // The surface is in device pixels; draw it one to one.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(0, 0, canvas_->image());
}
