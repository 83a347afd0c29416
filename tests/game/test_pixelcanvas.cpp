#include "check.h"
#include "gallows.h"
#include "pixelcanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace hangman;

namespace {

// Four colours apart from each other, each pair with contrast enough to keep its own pen.
constexpr SchemeColours kScheme{{255, 248, 224}, {64, 32, 16}, {18, 52, 86}, {254, 220, 186}};

// The figure's size in the window.
constexpr int kWidth = 265;
// The strokes reach down to y 300, so the ground line and the foot of the post lie below the
// surface. The clipping case relies on that.
constexpr int kHeight = 249;

// Colours are compared as this text because checks::show has no overload for Colour. A failure
// then prints both of them.
std::string hex(Colour colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

std::string text(Point point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

std::string text(Box box)
{
    return text(Point{box.left, box.top}) + "," + text(Point{box.right, box.bottom});
}

Colour firstSurface(const SchemeColours& scheme)
{
    return figureColours(scheme, Brush::White).surface;
}

// The pixels of one colour, row after row.
std::vector<Point> pixelsIn(const PixelCanvas& canvas, Colour colour)
{
    // The row order matters: some cases compare this list directly with one they built in the same
    // order.
    std::vector<Point> found;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y) == colour)
                found.push_back({x, y});
    return found;
}

// The pixels that are no longer the colour the canvas was made with.
std::vector<Point> paintedPixels(const PixelCanvas& canvas, const SchemeColours& scheme)
{
    std::vector<Point> found;
    // A pixel painted in exactly this colour counts as untouched, so a white brush's fill would
    // not be found.
    const Colour untouched = firstSurface(scheme);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (!(canvas.pixel(x, y) == untouched))
                found.push_back({x, y});
    return found;
}

bool contains(const std::vector<Point>& pixels, Point point)
{
    return std::find(pixels.begin(), pixels.end(), point) != pixels.end();
}

std::vector<std::uint8_t> bytesOf(const PixelCanvas& canvas)
{
    // Two pointers can't be read as a list of bytes, so the braces pick the range constructor. The
    // result is a copy that later painting leaves alone.
    return {canvas.pixels(), canvas.pixels() + canvas.byteCount()};
}

// Every byte of the buffer is the colour with an opaque alpha.
void checkFilled(const PixelCanvas& canvas, Colour colour)
{
    // Four bytes a pixel, in the order red, green, blue, alpha. A canvas with a byte count of 0
    // passes without a read.
    const std::uint8_t* bytes = canvas.pixels();
    for (std::size_t at = 0; at < canvas.byteCount(); at += 4) {
        const Colour found{bytes[at], bytes[at + 1], bytes[at + 2]};
        if (!(found == colour) || bytes[at + 3] != 0xff)
            checks::fail("filled", "byte " + std::to_string(at) + " is " + hex(found) + " alpha " +
                                       std::to_string(bytes[at + 3]) + ", expected " + hex(colour) + " alpha 255",
                         checks::Where::here());
    }
}

struct Line {
    std::string name;
    Point from;
    Point to;
};

// Lines in each direction, flat and steep, since a line routine tends to treat these apart. The
// shortest cases and the figure's own lines complete the table.
std::vector<Line> lines()
{
    std::vector<Line> table = {
        {"right", {30, 40}, {60, 40}},
        {"left", {60, 40}, {30, 40}},
        {"down", {20, 10}, {20, 50}},
        {"up", {20, 50}, {20, 10}},
        {"diagonal down right", {10, 10}, {40, 40}},
        {"diagonal up left", {40, 40}, {10, 10}},
        {"diagonal up right", {60, 100}, {110, 50}},
        {"diagonal down left", {150, 170}, {120, 200}},
        {"flat down right", {10, 10}, {47, 23}},
        {"flat up left", {150, 120}, {120, 100}},
        {"flat up right", {150, 120}, {180, 100}},
        {"flat down left", {80, 60}, {31, 77}},
        {"steep down right", {100, 100}, {109, 131}},
        {"steep down left", {100, 100}, {90, 130}},
        {"steep up right", {100, 130}, {107, 101}},
        {"steep up left", {100, 130}, {89, 103}},
        {"single step right", {5, 5}, {6, 5}},
        {"single step up left", {5, 5}, {4, 4}},
        {"no length", {7, 7}, {7, 7}},
    };
    // The head is left out, being no line. Its index still counts, so the row names match the
    // positions in kStrokes.
    for (std::size_t i = 0; i < kStrokes.size(); ++i)
        if (kStrokes[i].shape == Stroke::Shape::Line)
            table.push_back({"stroke " + std::to_string(i), kStrokes[i].from, kStrokes[i].to});
    return table;
}

// An ellipse's pixels within its box, read back as each row's run of painted pixels.
struct RowRun {
    int first = 0;
    int end = 0; // exclusive; equal to first when the row has none
};

} // namespace

TEST_CASE(newCanvasIsTheFirstSurface)
{
    struct Size {
        const char* name;
        int width, height;
    };
    // The sizes of one row, one column and one pixel catch a mix-up of width and height. The
    // figure's size must give 265 * 249 * 4 = 263940 bytes.
    const Size table[] = {{"the figure's", kWidth, kHeight}, {"one pixel", 1, 1}, {"one row", 7, 1},
                          {"one column", 1, 5},              {"empty", 0, 0}};
    for (const Size& size : table) {
        const checks::Row row(size.name);
        const PixelCanvas canvas(size.width, size.height, kScheme);
        CHECK_EQUAL(canvas.width(), size.width);
        CHECK_EQUAL(canvas.height(), size.height);
        CHECK_EQUAL(canvas.byteCount(), static_cast<std::size_t>(size.width * size.height * 4));
        checkFilled(canvas, firstSurface(kScheme));
        // The last pixel exists only on a canvas with an area; for the empty one the coordinates
        // would be -1.
        if (size.width > 0 && size.height > 0)
            CHECK_EQUAL(hex(canvas.pixel(size.width - 1, size.height - 1)), hex(kScheme.editBackground));
    }
}

TEST_CASE(linesLeaveOutTheirEndPoint)
{
    const Colour pen = figureColours(kScheme, Brush::White).pen;
    for (const Line& line : lines()) {
        const checks::Row row(line.name + " " + text(line.from) + " to " + text(line.to));
        // Large enough for the figure's strokes, which reach down to y 300, so no line here is
        // clipped and the pixel counts hold.
        PixelCanvas canvas(320, 320, kScheme);
        canvas.moveTo(line.from);
        canvas.lineTo(line.to);

        const std::vector<Point> painted = paintedPixels(canvas, kScheme);
        CHECK_EQUAL(pixelsIn(canvas, pen).size(), painted.size()); // nothing but the pen
        const int dx = line.to.x - line.from.x;
        const int dy = line.to.y - line.from.y;
        // The longer axis decides the number of pixels. From 10,10 to 47,23 the distances are 37
        // and 13, so 37 pixels are painted and the end point is not among them.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        CHECK_EQUAL(painted.size(), static_cast<std::size_t>(steps));
        CHECK(!contains(painted, line.to));
        // A line of no length has painted nothing, so it holds no start point either, and the
        // division by its length below would be by zero.
        if (steps == 0)
            continue;
        CHECK(contains(painted, line.from));
        // One pixel for each step along the longer axis, none left out.
        const bool flat = std::abs(dx) >= std::abs(dy);
        // Steps are counted from the start towards the end, whichever way the line runs: from x
        // 150 to 120 they are 150 down to 121. Each must hold exactly one painted pixel, so the
        // line has neither gaps nor doubled pixels along its longer axis.
        for (int step = 0; step < steps; ++step) {
            const int along = flat ? line.from.x + (dx > 0 ? step : -step) : line.from.y + (dy > 0 ? step : -step);
            const auto onStep = std::count_if(painted.begin(), painted.end(),
                                              [&](Point p) { return (flat ? p.x : p.y) == along; });
            CHECK_EQUAL(static_cast<int>(onStep), 1);
        }
        const double length = std::hypot(dx, dy);
        for (const Point p : painted) {
            const checks::Row at(text(p));
            // The cross product divided by the length gives the pixel's distance at right angles
            // to the ideal line. For the line from 10,10 to 47,23, a pixel at 10,11 would be 37 /
            // 39.2 = 0.94 away and fail.
            const double distance =
                std::abs(double(dx) * (p.y - line.from.y) - double(dy) * (p.x - line.from.x)) / length;
            CHECK(distance <= 0.71);
        }
    }
}

TEST_CASE(lineLeavesThePenAtItsEnd)
{
    const Colour pen = figureColours(kScheme, Brush::White).pen;
    // A square's four sides in one go: each corner is the end of one side and the start of the
    // next, painted once.
    PixelCanvas square(40, 40, kScheme);
    // Only the first side gets a moveTo; the others start where the previous lineTo ended. The
    // last side closes the square, because its end point was painted as the first side's start.
    square.moveTo({10, 10});
    for (const Point corner : {Point{20, 10}, Point{20, 20}, Point{10, 20}, Point{10, 10}})
        square.lineTo(corner);
    std::vector<Point> outline;
    for (int y = 10; y <= 20; ++y)
        for (int x = 10; x <= 20; ++x)
            if (x == 10 || x == 20 || y == 10 || y == 20)
                outline.push_back({x, y});
    CHECK(pixelsIn(square, pen) == outline);
    // Eleven by eleven pixels less the nine by nine inside: 121 - 81 = 40, which is also four
    // sides of ten steps.
    CHECK_EQUAL(outline.size(), std::size_t{40});

    // Lines that go on from the last one paint what each would alone.
    const std::vector<Point> path = {{60, 100}, {110, 50}, {150, 50}, {150, 80}, {120, 100}};
    PixelCanvas joined(200, 200, kScheme);
    PixelCanvas apart(200, 200, kScheme);
    joined.moveTo(path.front());
    // One canvas relies on the position each lineTo leaves behind, the other sets the position
    // anew before each line. Equal bytes show that the two agree.
    for (std::size_t i = 1; i < path.size(); ++i) {
        joined.lineTo(path[i]);
        apart.moveTo(path[i - 1]);
        apart.lineTo(path[i]);
    }
    CHECK(bytesOf(joined) == bytesOf(apart));
    // The end of the whole path stays unpainted, since no further line starts there.
    CHECK(!contains(pixelsIn(joined, pen), path.back()));
}

TEST_CASE(ellipseKeepsToItsBox)
{
    // The last three boxes are three, two and one pixel wide, where little or no room is left for
    // an inside.
    const Box boxes[] = {
        {140, 80, 160, 100}, // the head
        {10, 10, 31, 31},    // odd circle
        {5, 20, 65, 40},     // flat
        {30, 5, 42, 75},     // steep
        {50, 50, 53, 53},
        {50, 50, 52, 52},
        {50, 50, 51, 51},
    };
    // The ellipse with the other brush than the canvas was made with, so that its inside shows.
    const FigureColours colours = figureColours(kScheme, Brush::ButtonFace);
    for (const Box& box : boxes) {
        const checks::Row row(text(box));
        PixelCanvas canvas(kWidth, kHeight, kScheme);
        canvas.setBrush(Brush::ButtonFace);
        canvas.ellipse(box);

        const std::vector<Point> painted = paintedPixels(canvas, kScheme);
        // The checks below are loops over the painted pixels and would pass without looking at
        // anything if there were none.
        CHECK(!painted.empty());
        for (const Point p : painted) {
            const checks::Row at(text(p));
            // Left and top belong to the box, right and bottom do not.
            CHECK(p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom);
            const Colour colour = canvas.pixel(p.x, p.y);
            CHECK(colour == colours.pen || colour == colours.surface);
        }
        const auto isPainted = [&](int x, int y) { return contains(painted, Point{x, y}); };
        // The range tests come first, so pixel is asked only about coordinates on the surface,
        // even for the neighbours tried further down.
        const auto isOutline = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < canvas.width() && y < canvas.height() && canvas.pixel(x, y) == colours.pen;
        };

        // The same both ways across: left and right, top and bottom.
        for (const Point p : painted) {
            const checks::Row at(text(p));
            // The 1 is taken off because the right edge is exclusive. In the head's box from 140
            // to 160, x 140 mirrors to 159 and 141 to 158.
            const Point mirroredX{box.left + box.right - 1 - p.x, p.y};
            const Point mirroredY{p.x, box.top + box.bottom - 1 - p.y};
            CHECK_EQUAL(hex(canvas.pixel(mirroredX.x, mirroredX.y)), hex(canvas.pixel(p.x, p.y)));
            CHECK_EQUAL(hex(canvas.pixel(mirroredY.x, mirroredY.y)), hex(canvas.pixel(p.x, p.y)));
        }

        // Each row one run, with the outline at both of its ends.
        for (int y = box.top; y < box.bottom; ++y) {
            const checks::Row onRow("row " + std::to_string(y));
            // Starts as an empty run at the right edge, so the first painted pixel found replaces
            // both values. A row without any stays empty and fails the check after the loop.
            RowRun run{box.right, box.right};
            for (int x = box.left; x < box.right; ++x)
                if (isPainted(x, y)) {
                    run.first = std::min(run.first, x);
                    run.end = x + 1;
                }
            CHECK(run.end > run.first);
            // The run was taken from its first and last painted pixel only, so a hole between them
            // shows up here.
            for (int x = run.first; x < run.end; ++x)
                CHECK(isPainted(x, y));
            CHECK(isOutline(run.first, y));
            CHECK(isOutline(run.end - 1, y));
        }

        // Closed: no inside pixel has an outside pixel beside it, above or below it.
        // Thin: every outline pixel has the outside among its eight neighbours.
        const auto outside = [&](int x, int y) { return !isPainted(x, y); };
        for (const Point p : painted) {
            const checks::Row at(text(p));
            // Pixels outside the box count as outside too, as nothing there is painted.
            const bool touchesOutside4 =
                outside(p.x - 1, p.y) || outside(p.x + 1, p.y) || outside(p.x, p.y - 1) || outside(p.x, p.y + 1);
            // Starts from the four direct neighbours and adds the four diagonal ones.
            bool touchesOutside8 = touchesOutside4;
            for (const int ox : {-1, 1})
                for (const int oy : {-1, 1})
                    touchesOutside8 = touchesOutside8 || outside(p.x + ox, p.y + oy);
            if (!isOutline(p.x, p.y))
                CHECK(!touchesOutside4);
            else
                CHECK(touchesOutside8);
        }

        // The outline is one line of eight-connected pixels, no gaps.
        const std::vector<Point> outline = pixelsIn(canvas, colours.pen);
        // A flood fill from the first outline pixel. The row checks above have already found
        // outline pixels, so front is valid. The list grows while it is walked, hence the index:
        // push_back may move the elements and would invalidate an iterator.
        std::vector<Point> reached = {outline.front()};
        for (std::size_t next = 0; next < reached.size(); ++next)
            for (int ox = -1; ox <= 1; ++ox)
                for (int oy = -1; oy <= 1; ++oy) {
                    const Point neighbour{reached[next].x + ox, reached[next].y + oy};
                    if (isOutline(neighbour.x, neighbour.y) && !contains(reached, neighbour))
                        reached.push_back(neighbour);
                }
        // Only outline pixels enter the list, each once, so equal sizes mean that the fill reached
        // the whole outline.
        CHECK_EQUAL(reached.size(), outline.size());
    }

    // The head fills its box to every edge but the right and bottom ones, and is hollow.
    PixelCanvas head(kWidth, kHeight, kScheme);
    head.setBrush(Brush::ButtonFace);
    head.ellipse(Box{140, 80, 160, 100});
    const std::vector<Point> painted = paintedPixels(head, kScheme);
    // Starts inside out, with the largest values at left and top, so that the first pixel sets all
    // four sides. Right and bottom are kept one past the pixel, to match the box.
    Box bounds{kWidth, kHeight, 0, 0};
    for (const Point p : painted)
        bounds = {std::min(bounds.left, p.x), std::min(bounds.top, p.y), std::max(bounds.right, p.x + 1),
                  std::max(bounds.bottom, p.y + 1)};
    CHECK_EQUAL(text(bounds), text(Box{140, 80, 160, 100}));
    CHECK_EQUAL(hex(head.pixel(150, 90)), hex(colours.surface));
    // A ring drawn too thick would have more outline than inside.
    CHECK(pixelsIn(head, colours.surface).size() > pixelsIn(head, colours.pen).size());
}

TEST_CASE(rectangleOutlinesItsBoxAndFillsIt)
{
    // A box one or two pixels wide or high has no inside and is all outline. The last box is three
    // high, which leaves a single row to fill.
    const Box boxes[] = {
        {10, 10, 20, 30}, {5, 5, 6, 6}, {5, 5, 6, 12}, {5, 5, 12, 6}, {5, 5, 7, 7}, {3, 8, 40, 11},
    };
    const FigureColours colours = figureColours(kScheme, Brush::ButtonFace);
    for (const Box& box : boxes) {
        const checks::Row row(text(box));
        PixelCanvas canvas(50, 50, kScheme);
        canvas.setBrush(Brush::ButtonFace);
        canvas.rectangle(box);
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const checks::Row at(text(Point{x, y}));
                const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                // True along the whole row or column, even beyond the box, so the expected colour
                // below asks first whether the pixel is in the box.
                const bool edge = x == box.left || x == box.right - 1 || y == box.top || y == box.bottom - 1;
                const Colour expected = !in ? firstSurface(kScheme) : edge ? colours.pen : colours.surface;
                CHECK_EQUAL(hex(canvas.pixel(x, y)), hex(expected));
            }
    }
    // A box without width or height paints nothing.
    for (const Box& box : {Box{10, 10, 10, 20}, Box{10, 10, 20, 10}, Box{20, 20, 10, 10}}) {
        const checks::Row row(text(box));
        PixelCanvas canvas(50, 50, kScheme);
        canvas.setBrush(Brush::ButtonFace);
        canvas.rectangle(box);
        // Both shapes are tried on the same canvas, as neither may paint. The third box is turned
        // round, with right and bottom less than left and top.
        canvas.ellipse(box);
        CHECK(paintedPixels(canvas, kScheme).empty());
    }
}

TEST_CASE(clearingFillsTheWholeSurface)
{
    PixelCanvas canvas(kWidth, kHeight, kScheme);
    drawStrokesSoFar(canvas, 0);
    // Makes sure that there are strokes to wipe out; otherwise the clearing would prove little.
    CHECK(!pixelsIn(canvas, figureColours(kScheme, Brush::White).pen).empty());
    clearFigure(canvas, kWidth, kHeight);
    // Finding nothing but the fill also shows that the clearing's outline fell off the surface and
    // left no frame.
    checkFilled(canvas, figureColours(kScheme, Brush::ButtonFace).surface);
}

TEST_CASE(outsideIsNotPainted)
{
    PixelCanvas figure(kWidth, kHeight, kScheme);
    figure.moveTo({30, 300}); // the ground, below the figure's surface
    figure.lineTo({160, 300});
    CHECK(paintedPixels(figure, kScheme).empty());
    figure.moveTo({60, 300}); // the post, from below it
    figure.lineTo({60, 50});
    std::vector<Point> post;
    // From 51, because the line runs upwards and leaves out its end at y 50, down to the surface's
    // last row, 248.
    for (int y = 51; y < kHeight; ++y)
        post.push_back({60, y});
    CHECK(paintedPixels(figure, kScheme) == post);

    // Whatever is drawn partly or wholly outside paints just the part of it that lies inside:
    // the very pixels that a canvas large enough for all of it shows there.
    constexpr int width = 40;
    constexpr int height = 30;
    // Wider than the farthest any drawing in the table reaches past the small surface, so the
    // large canvas, 440 by 430, clips none of them.
    constexpr int margin = 200;
    struct Drawing {
        const char* name;
        std::function<void(Canvas&, Point)> draw; // with everything moved by the offset
    };
    // The returned closures copy what they need, since the table keeps them after this call's
    // parameters are gone.
    const auto line = [](Point from, Point to) {
        return [=](Canvas& canvas, Point offset) {
            canvas.moveTo({from.x + offset.x, from.y + offset.y});
            canvas.lineTo({to.x + offset.x, to.y + offset.y});
        };
    };
    const auto moved = [](Box box, Point offset) {
        return Box{box.left + offset.x, box.top + offset.y, box.right + offset.x, box.bottom + offset.y};
    };
    const auto ellipse = [&](Box box) { return [=](Canvas& canvas, Point offset) { canvas.ellipse(moved(box, offset)); }; };
    const auto rectangle = [&](Box box) {
        return [=](Canvas& canvas, Point offset) { canvas.rectangle(moved(box, offset)); };
    };
    const std::vector<Drawing> table = {
        {"line in from the top left", line({-20, -10}, {30, 25})},
        {"line out to the bottom right", line({10, 5}, {90, 70})},
        {"line across, both ends outside", line({-30, 15}, {70, 2})},
        {"line along the left edge outside", line({-1, -5}, {-1, 40})},
        {"line wholly above", line({-10, -3}, {50, -40})},
        {"ellipse over the top left corner", ellipse({-12, -8, 14, 10})},
        {"ellipse over the right edge", ellipse({30, 5, 52, 25})},
        {"ellipse over the bottom", ellipse({10, 20, 30, 44})},
        {"ellipse wholly right", ellipse({41, 0, 60, 20})},
        {"ellipse wholly left", ellipse({-30, 0, -1, 20})},
        {"rectangle over every edge", rectangle({-5, -5, 45, 35})},
        {"rectangle over the bottom right", rectangle({25, 20, 60, 50})},
        {"rectangle wholly below", rectangle({0, 31, 40, 50})},
        {"rectangle wholly above left", rectangle({-20, -20, -2, -2})},
    };
    for (const Drawing& drawing : table) {
        const checks::Row row(drawing.name);
        PixelCanvas small(width, height, kScheme);
        PixelCanvas large(width + 2 * margin, height + 2 * margin, kScheme);
        // The fill must differ from the untouched surface, or a wrongly clipped inside would look
        // the same as no painting.
        for (Canvas* canvas : {static_cast<Canvas*>(&small), static_cast<Canvas*>(&large)})
            canvas->setBrush(Brush::ButtonFace);
        drawing.draw(small, {0, 0});
        drawing.draw(large, {margin, margin});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const checks::Row at(text(Point{x, y}));
                // The large canvas got the same drawing moved by the margin, so its pixel at
                // 200,200 answers to the small one's at 0,0.
                CHECK_EQUAL(hex(small.pixel(x, y)), hex(large.pixel(x + margin, y + margin)));
            }
    }

    // A canvas without pixels, or with more than any screen (whose byte count would wrap round
    // on a 32-bit target), is 0 x 0: it takes every drawing and holds nothing.
    constexpr int most = std::numeric_limits<int>::max();
    // 32768 * 32768 * 4 is 2 to the power of 32, which is 0 in 32 bits. The pair -3 and -4 has a
    // positive product, so each side has to be tested by itself.
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, -4},
                               std::pair{32768, 32768}, std::pair{most, most}, std::pair{most, 1}}) {
        const checks::Row row(std::to_string(w) + "x" + std::to_string(h));
        PixelCanvas empty(w, h, kScheme);
        drawStrokesSoFar(empty, 0);
        clearFigure(empty, empty.width(), empty.height()); // as the steps clear: at the surface's size
        empty.ellipse({-5, -5, 5, 5});
        empty.moveTo({0, 0});
        empty.lineTo({most, most});
        CHECK_EQUAL(empty.width(), 0);
        CHECK_EQUAL(empty.height(), 0);
        CHECK_EQUAL(empty.byteCount(), std::size_t{0});
        // Even without pixels the canvas keeps its colours and brush, and says that the ones in
        // use have changed.
        CHECK(empty.renew({kBlack, kWhite, kWhite, kBlack}));
    }
}

TEST_CASE(extremeCoordinatesPaintWhatFallsOnTheSurface)
{
    // Shapes reaching to the ends of int paint what falls on the surface, with no arithmetic
    // overflow (the sanitize pass would report it); lines that leave the surface, or miss it,
    // and boxes beyond it are not walked through their far-off parts.
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    PixelCanvas canvas(20, 10, kScheme);
    const Colour pen = figureColours(kScheme, Brush::White).pen;
    const Colour surface = figureColours(kScheme, Brush::White).surface;
    canvas.moveTo({5, 5});
    // The end is far off, but only x 5 to 19 lie on the surface, and those must be in the pen's
    // colour. The left part of the row stays as it was.
    canvas.lineTo({most, 5}); // a line leaving the surface to the right
    for (int x = 0; x < 20; ++x)
        CHECK_EQUAL(hex(canvas.pixel(x, 5)), hex(x >= 5 ? pen : surface));
    canvas.moveTo({least, least});
    // The distance between the two ends is 2 to the power of 32 less 1, more than an int holds.
    canvas.lineTo({least, most}); // wholly to the left
    canvas.moveTo({3, 3});
    // Clipping must not shift the slope: the line still passes through 3,3 and on to 0,0, although
    // its end is about two thousand million pixels away.
    canvas.lineTo({least, least}); // a diagonal leaving through the surface's corner
    CHECK_EQUAL(hex(canvas.pixel(3, 3)), hex(pen));
    CHECK_EQUAL(hex(canvas.pixel(0, 0)), hex(pen));
    canvas.moveTo({least, least});
    canvas.lineTo({most, least}); // wholly above
    // Its outline lies far off the surface, so the fill alone is seen, and it wipes out the lines
    // drawn before.
    canvas.rectangle({least, least, most, most});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            CHECK_EQUAL(hex(canvas.pixel(x, y)), hex(surface)); // inside a vast rectangle
    canvas.ellipse({least, least, most, most});
    CHECK_EQUAL(hex(canvas.pixel(10, 5)), hex(surface)); // inside a vast ellipse
    canvas.ellipse({-1000000, 0, 1000000, 10}); // a flat one through the middle
    // With a width of two million and a height of ten, the curve is almost level near the middle,
    // so its top row runs through x 10.
    CHECK_EQUAL(hex(canvas.pixel(10, 0)), hex(pen));
}

TEST_CASE(brushBringsItsSurfacesColours)
{
    struct Scheme {
        const char* name;
        SchemeColours colours;
    };
    const Scheme table[] = {
        {"four colours", kScheme},
        // Pairs too faint to be seen, where the figure's colours put a black or white pen.
        {"faint pairs", {{255, 255, 255}, {221, 221, 221}, {64, 64, 64}, {80, 80, 80}}},
    };
    const std::vector<Colour> distinct = {kScheme.editBackground, kScheme.editText, kScheme.buttonFace,
                                          kScheme.buttonText};
    // The checks here tell the brushes apart by colour, which works only if no two of the four are
    // equal.
    for (std::size_t i = 0; i < distinct.size(); ++i)
        for (std::size_t j = i + 1; j < distinct.size(); ++j)
            CHECK(!(distinct[i] == distinct[j]));

    for (const Scheme& scheme : table) {
        const checks::Row row(scheme.name);
        const FigureColours white = figureColours(scheme.colours, Brush::White);
        const FigureColours face = figureColours(scheme.colours, Brush::ButtonFace);
        PixelCanvas canvas(100, 100, scheme.colours);
        // One strip per brush: a line in rows 0 to 8, an ellipse from row 20 and a rectangle from
        // row 50, each starting at the given x.
        const auto draw = [&canvas](int x) {
            canvas.moveTo({x, 0});
            canvas.lineTo({x, 9});
            canvas.ellipse({x, 20, x + 15, 35});
            canvas.rectangle({x, 50, x + 15, 65});
        };
        canvas.setBrush(Brush::ButtonFace);
        draw(0);
        canvas.setBrush(Brush::White);
        draw(20);
        canvas.setBrush(Brush::ButtonFace); // the same again: the brush stays
        canvas.setBrush(Brush::ButtonFace);
        draw(40);

        // Read only after all three strips are drawn, so this also shows that a later brush leaves
        // earlier painting alone. Both shapes are 15 pixels wide and high, so 27 and 57 are their
        // middle rows and x + 7 is their middle column.
        for (const auto& [x, colours] : {std::pair{0, face}, std::pair{20, white}, std::pair{40, face}}) {
            const checks::Row at("x " + std::to_string(x));
            CHECK_EQUAL(hex(canvas.pixel(x, 0)), hex(colours.pen));
            CHECK_EQUAL(hex(canvas.pixel(x, 27)), hex(colours.pen));
            CHECK_EQUAL(hex(canvas.pixel(x + 7, 27)), hex(colours.surface));
            CHECK_EQUAL(hex(canvas.pixel(x, 57)), hex(colours.pen));
            CHECK_EQUAL(hex(canvas.pixel(x + 7, 57)), hex(colours.surface));
        }
        CHECK_EQUAL(hex(canvas.pixel(99, 99)), hex(white.surface)); // setting a brush paints nothing
    }
    // In the test scheme both pens are the scheme's own, so the first row covers kept pens and the
    // faint pairs cover replaced ones.
    CHECK_EQUAL(hex(figureColours(kScheme, Brush::White).pen), hex(kScheme.editText));
    CHECK_EQUAL(hex(figureColours(kScheme, Brush::ButtonFace).pen), hex(kScheme.buttonText));
}

namespace {

// A figure of three misses with the brush (cleared first for the window's), counting in
// `changes` the changes told after it was drawn.
PixelCanvas strokedCanvas(Brush brush, int& changes)
{
    PixelCanvas canvas(kWidth, kHeight, kScheme, [&changes](const Box&) { ++changes; });
    if (brush == Brush::ButtonFace)
        clearFigure(canvas, kWidth, kHeight);
    drawStrokesSoFar(canvas, 3);
    changes = 0;
    return canvas;
}

} // namespace

TEST_CASE(renewRefillsOnlyForNewColours)
{
    const SchemeColours newFace{kScheme.editBackground, kScheme.editText, {200, 210, 220}, {20, 10, 0}};
    const SchemeColours newEdit{{250, 250, 250}, {0, 0, 90}, kScheme.buttonFace, kScheme.buttonText};
    const SchemeColours newEditPen{kScheme.editBackground, {90, 0, 0}, kScheme.buttonFace, kScheme.buttonText};
    struct Renewal {
        const char* name;
        Brush brush;
        SchemeColours scheme;
        bool renewed;
    };
    const Renewal table[] = {
        {"same scheme, first surface", Brush::White, kScheme, false},
        {"same scheme, cleared", Brush::ButtonFace, kScheme, false},
        {"only the face's colours, first surface", Brush::White, newFace, false},
        {"only the edit box's colours, cleared", Brush::ButtonFace, newEdit, false},
        {"new face, cleared", Brush::ButtonFace, newFace, true},
        {"new edit box, first surface", Brush::White, newEdit, true},
        {"only a new pen, first surface", Brush::White, newEditPen, true},
    };
    for (const Renewal& renewal : table) {
        const checks::Row row(renewal.name);
        int changes = 0;
        PixelCanvas canvas = strokedCanvas(renewal.brush, changes);
        const std::vector<std::uint8_t> before = bytesOf(canvas);

        CHECK_EQUAL(canvas.renew(renewal.scheme), renewal.renewed);
        if (!renewal.renewed) {
            CHECK(bytesOf(canvas) == before);
            CHECK_EQUAL(changes, 0);
            continue;
        }
        CHECK_EQUAL(changes, 1);
        const FigureColours colours = figureColours(renewal.scheme, renewal.brush);
        checkFilled(canvas, colours.surface);
        // The brush stays, in its new colours.
        canvas.moveTo({10, 10});
        canvas.lineTo({20, 10});
        CHECK_EQUAL(hex(canvas.pixel(10, 10)), hex(colours.pen));
        CHECK(!canvas.renew(renewal.scheme));
    }

    // Colours new only for the other brush are taken for when it comes.
    PixelCanvas canvas(kWidth, kHeight, kScheme);
    CHECK(!canvas.renew(newFace));
    clearFigure(canvas, kWidth, kHeight);
    checkFilled(canvas, figureColours(newFace, Brush::ButtonFace).surface);
}

TEST_CASE(changedFollowsEveryPainting)
{
    struct Operation {
        const char* name;
        // What renew says of itself (changed or not); the painting operations say nothing.
        std::function<std::optional<bool>(PixelCanvas&)> run;
        // How often the callback runs. A line that misses the surface still counts as one call.
        int calls;
    };
    // Static, because the lambdas in the table capture nothing and yet pass this object by
    // reference.
    static constexpr SchemeColours other{{250, 250, 250}, {0, 0, 90}, {200, 210, 220}, {20, 10, 0}};
    constexpr int kMost = std::numeric_limits<int>::max();
    const Operation table[] = {
        {"moveTo", [](PixelCanvas& c) { c.moveTo({5, 5}); return std::optional<bool>(); }, 0},
        {"setBrush", [](PixelCanvas& c) { c.setBrush(Brush::ButtonFace); return std::optional<bool>(); }, 0},
        {"lineTo", [](PixelCanvas& c) { c.lineTo({30, 20}); return std::optional<bool>(); }, 1},
        {"lineTo, up and left", [](PixelCanvas& c) { c.moveTo({35, 30}); c.lineTo({3, 8}); return std::optional<bool>(); }, 1},
        {"lineTo, off the edges", [](PixelCanvas& c) { c.moveTo({-20, 39}); c.lineTo({kMost, 39}); return std::optional<bool>(); }, 1},
        {"lineTo, past the surface", [](PixelCanvas& c) { c.moveTo({50, 5}); c.lineTo({90, 5}); return std::optional<bool>(); }, 1},
        {"ellipse", [](PixelCanvas& c) { c.ellipse({10, 10, 30, 30}); return std::optional<bool>(); }, 1},
        {"ellipse, over the corner", [](PixelCanvas& c) { c.ellipse({30, -10, 60, 12}); return std::optional<bool>(); }, 1},
        {"rectangle", [](PixelCanvas& c) { c.rectangle({10, 10, 30, 30}); return std::optional<bool>(); }, 1},
        {"rectangle, over the edge", [](PixelCanvas& c) { c.rectangle({-5, 20, 8, kMost}); return std::optional<bool>(); }, 1},
        {"clearFigure", [](PixelCanvas& c) { clearFigure(c, 40, 40); return std::optional<bool>(); }, 1},
        {"renew, same colours", [](PixelCanvas& c) { return std::optional<bool>(c.renew(kScheme)); }, 0},
        {"renew, new colours", [](PixelCanvas& c) { return std::optional<bool>(c.renew(other)); }, 1},
    };
    for (const Operation& operation : table) {
        const checks::Row row(operation.name);
        int calls = 0;
        std::vector<std::uint8_t> seen; // the pixels as the last call found them
        Box told;                       // the area the last call named
        // The callback can't use the canvas while it is being constructed, so the pointer stays
        // null until the constructor has returned.
        PixelCanvas* watched = nullptr;
        PixelCanvas canvas(40, 40, kScheme, [&](const Box& area) {
            ++calls;
            told = area;
            if (watched)
                seen = bytesOf(*watched);
        });
        watched = &canvas;
        // Drops any call made during construction, so the count belongs to the operation alone.
        calls = 0;
        const std::vector<std::uint8_t> before = bytesOf(canvas);
        const std::optional<bool> said = operation.run(canvas);
        // Only renew returns a value, and it must agree with whether the callback ran.
        if (said)
            CHECK_EQUAL(*said, operation.calls > 0);
        CHECK_EQUAL(calls, operation.calls);
        const std::vector<std::uint8_t> after = bytesOf(canvas);
        if (operation.calls == 0) {
            CHECK(after == before);
            continue;
        }
        CHECK(seen == after); // told once all was painted
        // The area lies on the surface and holds every pixel that changed: a window that copies
        // only that area shows all of them.
        const bool empty = told.left >= told.right || told.top >= told.bottom;
        // An empty area is allowed, for painting that touched no pixel of the surface. The loop
        // below then fails if any pixel did change.
        CHECK(empty || (told.left >= 0 && told.top >= 0 && told.right <= 40 && told.bottom <= 40));
        int outside = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Rows follow each other without padding, four bytes a pixel: the pixel at x 3, y
                // 2 starts at byte (2 * 40 + 3) * 4 = 332.
                const std::size_t at = (std::size_t(y) * 40 + std::size_t(x)) * 4;
                const bool changed = !std::equal(&after[at], &after[at] + 4, &before[at]);
                const bool inArea = !empty && x >= told.left && x < told.right && y >= told.top && y < told.bottom;
                // Adds 1 for a changed pixel that the told area leaves out. An area larger than
                // needed passes, one too small does not.
                outside += changed && !inArea;
            }
        }
        CHECK_EQUAL(outside, 0);
    }
}

TEST_CASE(resizeRefillsAtTheNewSize)
{
    struct Resizing {
        const char* name;
        Brush brush;
        int width, height;
        bool resized;
        int expectedWidth, expectedHeight;
    };
    const Resizing table[] = {
        {"the same size", Brush::ButtonFace, kWidth, kHeight, false, kWidth, kHeight},
        {"twice the size, first surface", Brush::White, 2 * kWidth, 2 * kHeight, true, 2 * kWidth, 2 * kHeight},
        {"twice the size, cleared", Brush::ButtonFace, 2 * kWidth, 2 * kHeight, true, 2 * kWidth, 2 * kHeight},
        {"smaller", Brush::ButtonFace, kWidth / 2, kHeight / 3, true, kWidth / 2, kHeight / 3},
        {"no pixels", Brush::ButtonFace, 0, kHeight, true, 0, 0},
        {"beyond any screen", Brush::ButtonFace, 1 << 15, 1 << 15, true, 0, 0},
    };
    for (const Resizing& resizing : table) {
        const checks::Row row(resizing.name);
        int changes = 0;
        PixelCanvas canvas = strokedCanvas(resizing.brush, changes);
        CHECK_EQUAL(canvas.resize(resizing.width, resizing.height), resizing.resized);
        CHECK_EQUAL(canvas.width(), resizing.expectedWidth);
        CHECK_EQUAL(canvas.height(), resizing.expectedHeight);
        CHECK_EQUAL(canvas.byteCount(), std::size_t(resizing.expectedWidth) * std::size_t(resizing.expectedHeight) * 4);
        if (!resizing.resized)
            continue;
        CHECK_EQUAL(changes, 1);
        // The strokes are gone; the surface is the brush's, which stays.
        const FigureColours colours = figureColours(kScheme, resizing.brush);
        checkFilled(canvas, colours.surface);
        canvas.moveTo({1, 1});
        canvas.lineTo({3, 1});
        if (canvas.width() > 1)
            CHECK_EQUAL(hex(canvas.pixel(1, 1)), hex(colours.pen));
    }
}

// At a scale, each point is its coordinates times the scale in device pixels, and the strokes
// are the pen's width thick; at 1 and 1 the drawing is the form's, pixel for pixel.
TEST_CASE(aScaleMovesThePointsAndThickensTheStrokes)
{
    const auto figure = [](double scale, int pen, int width, int height) {
        PixelCanvas canvas(width, height, kScheme);
        if (scale != 0)
            canvas.setScale(scale, pen);
        // Cleared as the steps clear it, the size in the figure's own units.
        const double units = scale != 0 ? scale : 1;
        clearFigure(canvas, int(width / units), int(height / units));
        drawStrokesSoFar(canvas, 0);
        return canvas;
    };
    CHECK(bytesOf(figure(1, 1, kWidth, kHeight)) == bytesOf(figure(0, 0, kWidth, kHeight)));

    const PixelCanvas doubled = figure(2, 2, 2 * kWidth + 100, 2 * 310);
    const Colour pen = figureColours(kScheme, Brush::ButtonFace).pen;
    const Colour surface = figureColours(kScheme, Brush::ButtonFace).surface;
    struct Pixel {
        const char* name;
        Point at;
        bool painted;
    };
    const Pixel table[] = {
        // The ground, (30, 300) to (160, 300): rows 600 and 601, from x 60 up to 320.
        {"the ground's first row", {100, 600}, true},
        {"the ground's second row", {100, 601}, true},
        {"above the ground", {100, 599}, false},
        {"below the ground", {100, 602}, false},
        {"the ground's start", {60, 600}, true},
        // Its end, (320, 600), is left out; the pen's square is centred on each pixel of the
        // line, so the last one, at 319, reaches half the pen past it.
        {"the last square", {320, 600}, true},
        {"beyond the last square", {321, 600}, false},
        // The post, (60, 300) up to (60, 50): columns 120 and 121.
        {"the post", {120, 300}, true},
        {"the post's second column", {121, 300}, true},
        {"beside the post", {122, 300}, false},
        {"before the post", {119, 300}, false},
        // The head, the box (140, 80) to (160, 100): (280, 160) to (320, 200), two pixels of
        // outline, the rest the brush's.
        {"the head's top", {300, 160}, true},
        {"the head's top, second row", {300, 161}, true},
        {"inside the head", {300, 162}, false},
        {"the head's middle", {300, 180}, false},
        {"the head's left", {280, 180}, true},
        {"the head's left, second column", {281, 180}, true},
        {"inside the head's left", {282, 180}, false},
    };
    for (const Pixel& pixel : table) {
        const checks::Row row(pixel.name);
        CHECK_EQUAL(hex(doubled.pixel(pixel.at.x, pixel.at.y)), hex(pixel.painted ? pen : surface));
    }
}

TEST_CASE(aThickLineBesideTheSurfaceReachesOntoIt)
{
    // A pen three pixels wide on a line just above the surface paints the surface's first row.
    PixelCanvas canvas(20, 10, kScheme);
    canvas.setScale(1, 3);
    Box told{};
    PixelCanvas watched(20, 10, kScheme, [&told](const Box& area) { told = area; });
    watched.setScale(1, 3);
    for (PixelCanvas* drawn : {&canvas, &watched}) {
        drawn->moveTo({2, -1});
        drawn->lineTo({12, -1});
    }
    const Colour pen = figureColours(kScheme, Brush::White).pen;
    CHECK_EQUAL(hex(canvas.pixel(5, 0)), hex(pen));
    CHECK_EQUAL(hex(canvas.pixel(5, 1)), hex(firstSurface(kScheme)));
    CHECK_EQUAL(hex(canvas.pixel(1, 0)), hex(pen)); // the start's square reaches a pixel back
    CHECK_EQUAL(hex(canvas.pixel(0, 0)), hex(firstSurface(kScheme)));
    // As for every line, the box told reaches to the left-out end's square.
    CHECK_EQUAL(text(told), text(Box{1, 0, 14, 1}));
    // Two rows further off, nothing reaches.
    PixelCanvas far(20, 10, kScheme);
    far.setScale(1, 3);
    far.moveTo({2, -2});
    far.lineTo({12, -2});
    CHECK(paintedPixels(far, kScheme).empty());
}
