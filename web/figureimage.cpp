#include "figureimage.h"

#include "domtext.h"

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

int FigureImage::pixelWidth() const
{
    return canvas_ ? canvas_->width() : devicePixels(kCssWidth);
}

int FigureImage::pixelHeight() const
{
    return canvas_ ? canvas_->height() : devicePixels(kCssHeight);
}

hangman::Canvas& FigureImage::canvas()
{
    if (!canvas_) {
        const int width = pixelWidth();
        const int height = pixelHeight();
        element_.set("width", width);
        element_.set("height", height);
        // At a ratio such as 1.5 the picture's CSS size is no whole number of device pixels;
        // the surface is, and the picture takes its size, so that the browser scales nothing.
        const double ratio = devicePixelRatio();
        const double shown = std::max(ratio, 1.0);
        element_["style"].set("width", val(std::to_string(width / shown) + "px"));
        element_["style"].set("height", val(std::to_string(height / shown) + "px"));
        if (ratio < 1)
            element_["style"].set("imageRendering", val("auto"));
        context_ = element_.call<val>("getContext", val("2d"));
        canvas_ = std::make_unique<hangman::PixelCanvas>(width, height, pageSchemeColours(),
                                                         [this](const hangman::Box& area) { show(area); });
        show({0, 0, canvas_->width(), canvas_->height()});
    }
    return *canvas_;
}

bool FigureImage::renew()
{
    return canvas_ && canvas_->renew(pageSchemeColours());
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
