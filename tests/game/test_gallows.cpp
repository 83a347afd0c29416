/*
 * Checks the figure's drawing as a sequence of canvas calls, without any pixels. A recording
 * canvas turns each call into a line of text, and a case compares the whole list, so a missing,
 * extra or swapped call fails. The cases cover one stroke by itself, the clearing, and the strokes
 * up to a given count.
 */
#include "check.h"
#include "gallows.h"

#include <limits>
#include <string>
#include <vector>

using namespace hangman;

namespace {

// Writes down every call, one line each, so a whole drawing compares as one list.
class RecordingCanvas final : public Canvas {
public:
    std::vector<std::string> calls;

    void setBrush(Brush brush) override { calls.push_back(brush == Brush::White ? "brush white" : "brush buttonface"); }
    void moveTo(Point to) override { calls.push_back("move " + text(to)); }
    void lineTo(Point to) override { calls.push_back("line " + text(to)); }
    void ellipse(Box box) override { calls.push_back("ellipse " + text(box)); }
    void rectangle(Box box) override { calls.push_back("rectangle " + text(box)); }

private:
    static std::string text(Point point) { return std::to_string(point.x) + "," + std::to_string(point.y); }
    // Corners in the order left, top, right, bottom, the same order as in a Box initialiser.
    static std::string text(Box box)
    {
        return text(Point{box.left, box.top}) + "," + text(Point{box.right, box.bottom});
    }
};

struct Drawn {
    const char* name;
    // Counts down: 10 draws the first stroke and 0 the last. Values outside 0 to 10 draw nothing.
    int versuche;
    std::vector<std::string> calls;
};

} // namespace

TEST_CASE(strokes)
{
    const std::vector<Drawn> table = {
        {"10 ground", 10, {"move 30,300", "line 160,300"}},
        {"9 post", 9, {"move 60,300", "line 60,50"}},
        {"8 beam", 8, {"move 60,50", "line 150,50"}},
        {"7 brace", 7, {"move 60,100", "line 110,50"}},
        {"6 rope", 6, {"move 150,50", "line 150,80"}},
        {"5 head", 5, {"ellipse 140,80,160,100"}},
        {"4 body", 4, {"move 150,100", "line 150,170"}},
        {"3 left arm", 3, {"move 150,120", "line 120,100"}},
        {"2 right arm", 2, {"move 150,120", "line 180,100"}},
        {"1 left leg", 1, {"move 150,170", "line 120,200"}},
        {"0 right leg", 0, {"move 150,170", "line 180,200"}},
        {"11 nothing", 11, {}},
        {"-1 nothing", -1, {}},
        {"far out nothing", std::numeric_limits<int>::min(), {}},
    };
    for (const Drawn& drawn : table) {
        const checks::Row row(drawn.name);
        RecordingCanvas canvas;
        drawStroke(canvas, drawn.versuche);
        CHECK_EQUAL(canvas.calls, drawn.calls);
    }
}

TEST_CASE(clearingFillsPastEveryEdge)
{
    RecordingCanvas canvas;
    clearFigure(canvas, 265, 249);
    // The box goes one past each side, 265 by 249 giving -1,-1 to 266,250. As right and bottom are
    // exclusive, the outline falls just off the surface and only the fill shows.
    CHECK_EQUAL(canvas.calls, (std::vector<std::string>{"brush buttonface", "rectangle -1,-1,266,250"}));
}

TEST_CASE(strokesSoFarInTheOrderOfTheMisses)
{
    // Five lines of two calls each and the head's single call, eleven in all, for the counts 10
    // down to 5.
    const std::vector<std::string> sixMisses = {"move 30,300",  "line 160,300", "move 60,300",  "line 60,50",
                                                "move 60,50",   "line 150,50",  "move 60,100",  "line 110,50",
                                                "move 150,50",  "line 150,80",  "ellipse 140,80,160,100"};
    const std::vector<Drawn> table = {
        {"a round's start or a reset", 11, {}},
        {"one miss", 10, {"move 30,300", "line 160,300"}},
        {"six misses", 5, sixMisses},
    };
    for (const Drawn& drawn : table) {
        const checks::Row row(drawn.name);
        RecordingCanvas canvas;
        drawStrokesSoFar(canvas, drawn.versuche);
        CHECK_EQUAL(canvas.calls, drawn.calls);
    }
    // A count of 0 means the figure is complete, so the last call must be the end of the right
    // leg.
    RecordingCanvas lost;
    drawStrokesSoFar(lost, 0);
    CHECK_EQUAL(lost.calls.size(), std::size_t{21}); // ten lines of two calls, and the head
    CHECK_EQUAL(lost.calls.back(), std::string("line 180,200"));
}
