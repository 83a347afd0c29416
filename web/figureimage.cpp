#include "figureimage.h"

#include "domtext.h"
#include "layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using emscripten::val;

namespace web {
namespace {

// The picture's place in the layout, in CSS pixels (hangman.css).
constexpr int kCssWidth = 265;
constexpr int kCssHeight = 249;

// The screen's pixels to a CSS pixel of the page: the device's ratio (browser zoom included)
// times the page's scale, which a phone's browser sets to fit the window to its screen. Less
// than one pixel to a CSS pixel would cut the figure off: the surface then has one a CSS pixel
// and is scaled down smoothly, where dropping every third column would drop whole strokes.
double devicePixelRatio()
{
    const val window = val::global("window");
    const double device = window["devicePixelRatio"].as<double>();
    const val viewport = window["visualViewport"];
    const double page = viewport.isUndefined() || viewport.isNull() ? 1 : viewport["scale"].as<double>();
    const double ratio = device * page;
    return ratio > 0 ? ratio : 1;
}

int devicePixels(int cssPixels)
{
    return static_cast<int>(std::lround(cssPixels * std::max(devicePixelRatio(), 1.0)));
}

// "rgb(r, g, b)" or "rgba(r, g, b, a)", as getComputedStyle gives a colour.
hangman::Colour parsedColour(const std::string& css)
{
    unsigned red = 0, green = 0, blue = 0;
    if (std::sscanf(css.c_str(), "rgb%*[a](%u, %u, %u", &red, &green, &blue) != 3)
        std::sscanf(css.c_str(), "rgb(%u, %u, %u", &red, &green, &blue);
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
}

} // namespace

hangman::SchemeColours pageSchemeColours()
{
    // A probe in the page, so that the colours are those of the page's own colour scheme.
    val probe = document().call<val>("createElement", val("span"));
    probe.set("hidden", true);
    document()["body"].call<void>("append", probe);
    const auto colour = [&](const char* name) {
        probe["style"].set("color", val(name));
        const val style = val::global("window").call<val>("getComputedStyle", probe);
        return parsedColour(style["color"].as<std::string>());
    };
    const hangman::SchemeColours scheme{colour("Field"), colour("FieldText"), colour("ButtonFace"), colour("ButtonText")};
    probe.call<void>("remove");
    return scheme;
}

FigureImage::FigureImage(val element)
    : element_(std::move(element))
{
}

FigureImage::Layout FigureImage::measured() const
{
    const double ratio = devicePixelRatio();
    if (!inTouchLayout(element_)) {
        const int width = devicePixels(kCssWidth);
        const int height = devicePixels(kCssHeight);
        return {width, height, {{}, {0, 0, width, height}}, std::max(ratio, 1.0), false};
    }
    // The room the layout gives the picture, without the size it was given before, in whole
    // device pixels: the browser's own zoom, not a pinch, makes more of them.
    const double cssPixel = std::max(val::global("window")["devicePixelRatio"].as<double>(), 0.25);
    element_["style"].set("width", std::string());
    element_["style"].set("height", std::string());
    const val room = element_.call<val>("getBoundingClientRect");
    const int width = static_cast<int>(std::floor(room["width"].as<double>() * cssPixel + 1e-6));
    const int height = static_cast<int>(std::floor(room["height"].as<double>() * cssPixel + 1e-6));
    // Never thinner than two CSS pixels.
    const int thinnest = static_cast<int>(std::lround(2 * cssPixel));
    return {width, height, hangman::fittedFigure(width, height, thinnest), cssPixel, true};
}

void FigureImage::fitElement(const Layout& layout)
{
    // Setting a size, even the same one, empties the element's surface.
    if (element_["width"].as<int>() != layout.width || element_["height"].as<int>() != layout.height) {
        element_.set("width", layout.width);
        element_.set("height", layout.height);
    }
    // At a ratio such as 1.5 the picture's CSS size is no whole number of device pixels; the
    // surface is, and the picture takes its size, so that the browser scales nothing.
    element_["style"].set("width", val(std::to_string(layout.width / layout.cssPixel) + "px"));
    element_["style"].set("height", val(std::to_string(layout.height / layout.cssPixel) + "px"));
    element_["style"].set("imageRendering", val(devicePixelRatio() < 1 ? "auto" : ""));
    // Where the layout puts the picture between two device pixels (a share of the screen, a
    // ratio such as 2.625), it moves to the one before, or the browser would smooth it. The
    // form's place is whole pixels.
    element_["style"].set("transform", std::string());
    if (!layout.fill)
        return;
    const val at = element_.call<val>("getBoundingClientRect");
    const auto offset = [&](double css) {
        const double device = css * layout.cssPixel;
        return std::to_string((std::floor(device + 1e-6) - device) / layout.cssPixel) + "px";
    };
    element_["style"].set("transform", val("translate(" + offset(at["left"].as<double>()) + ", " + offset(at["top"].as<double>()) + ")"));
}

hangman::Box FigureImage::area() const
{
    return canvas_ ? area_ : measured().fitted.area;
}

hangman::Canvas& FigureImage::canvas()
{
    if (!canvas_) {
        const Layout layout = measured();
        fitElement(layout);
        area_ = layout.fitted.area;
        context_ = element_.call<val>("getContext", val("2d"));
        canvas_ = std::make_unique<hangman::PixelCanvas>(layout.width, layout.height, pageSchemeColours(),
                                                         [this](const hangman::Box& area) { show(area); });
        canvas_->setView(layout.fitted.view);
        show({0, 0, canvas_->width(), canvas_->height()});
    }
    return *canvas_;
}

bool FigureImage::renew()
{
    if (!canvas_)
        return false;
    const Layout layout = measured();
    const bool moved = !(layout.fitted.view == canvas_->view());
    // The element's size as it was: measuring took it away.
    fitElement(layout);
    area_ = layout.fitted.area;
    canvas_->setView(layout.fitted.view);
    const bool resized = canvas_->resize(layout.width, layout.height);
    const bool recoloured = canvas_->renew(pageSchemeColours());
    if (moved && !resized && !recoloured)
        canvas_->fillAnew();
    return moved || resized || recoloured;
}

void FigureImage::show(const hangman::Box& area)
{
    // The PixelCanvas calls this from its constructor, before canvas_ is set.
    if (!canvas_ || area.right <= area.left || area.bottom <= area.top)
        return;
    const val bytes(emscripten::typed_memory_view(canvas_->byteCount(), canvas_->pixels()));
    const val clamped = val::global("Uint8ClampedArray").new_(bytes["buffer"], bytes["byteOffset"], bytes["length"]);
    const val image = val::global("ImageData").new_(clamped, canvas_->width(), canvas_->height());
    // Only the part that changed is put; the <canvas> keeps the rest.
    context_.call<void>("putImageData", image, 0, 0, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

} // namespace web
