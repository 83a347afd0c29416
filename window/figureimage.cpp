#include "figureimage.h"

#include <QEvent>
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
    SurfaceCanvas(FigureImage& owner, const hangman::SchemeColours& scheme)
        : owner_(owner)
        , image_(owner.pixelSize(), QImage::Format_RGB32)
        , scheme_(scheme)
        , colours_(figureColours(scheme_, brush_))
    {
        image_.fill(qColour(colours_.surface));
    }

    const QImage& image() const { return image_; }

    bool renew(const hangman::SchemeColours& scheme)
    {
        scheme_ = scheme;
        const hangman::FigureColours colours = figureColours(scheme_, brush_);
        if (colours == colours_)
            return false;
        colours_ = colours;
        image_.fill(qColour(colours_.surface));
        owner_.update();
        return true;
    }

    void setBrush(hangman::Brush brush) override
    {
        brush_ = brush;
        colours_ = figureColours(scheme_, brush_);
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
    static QColor qColour(hangman::Colour colour) { return {colour.red, colour.green, colour.blue}; }

    template <typename Draw>
    void paint(Draw draw)
    {
        {
            QPainter painter(&image_);
            painter.setPen(QPen(qColour(colours_.pen), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(qColour(colours_.surface));
            draw(painter);
        }
        owner_.update();
    }

    FigureImage& owner_;
    QImage image_;
    hangman::SchemeColours scheme_;
    hangman::Brush brush_ = hangman::Brush::White;
    hangman::FigureColours colours_;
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
        canvas_ = std::make_unique<SurfaceCanvas>(*this, schemeColours());
    return *canvas_;
}

bool FigureImage::renew()
{
    return canvas_ && canvas_->renew(schemeColours());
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
    return canvas_ ? &canvas_->image() : nullptr;
}

void FigureImage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        emit paletteChanged();
    QWidget::changeEvent(event);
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
