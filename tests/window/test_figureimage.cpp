/*
 * Checks, pixel by pixel, what drawing on a FigureImage's canvas leaves on its surface. Each test
 * resizes an image, draws through canvas() and then reads the QImage that surface() points to, in
 * that order, because there is no surface before canvas() has been called. blackPixels() collects
 * what a black pen drew and boundsOf() reduces that to a rectangle, so tests can compare exact
 * counts and edges. The brush test gives the image a widget with its own palette and reads single
 * pixels instead.
 */
#include "figureimage.h"

#include <QTest>

#include <cmath>

using hangman::Box;
using hangman::Brush;
using hangman::Point;

namespace {

// Only exact, opaque black counts, so a blended or palette-coloured outline would be missed. The
// points come row by row from the top.
QList<QPoint> blackPixels(const QImage& image)
{
    QList<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == Qt::black)
                found << QPoint(x, y);
    return found;
}

// Starts from a null rectangle, which a union ignores, so the first pixel alone sets the bounds
// and an empty list gives a null rectangle.
QRect boundsOf(const QList<QPoint>& pixels)
{
    QRect bounds;
    for (const QPoint& p : pixels)
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

} // namespace

class FigureImageTest : public QObject {
    Q_OBJECT

private slots:
    void surfaceComesWithFirstUse();
    void linesLeaveOutTheirEndPoint_data();
    void linesLeaveOutTheirEndPoint();
    void lineMovesThePen();
    void boxesExcludeRightAndBottom();
    void brushStaysUntilChanged();
    void outsideIsClipped();
};

void FigureImageTest::surfaceComesWithFirstUse()
{
    FigureImage image;
    image.resize(265, 249);
    // Resizing alone must not create the surface; the canvas() call below does.
    QVERIFY(image.surface() == nullptr);
    image.canvas();
    QVERIFY(image.surface());
    QCOMPARE(image.surface()->size(), QSize(265, 249));
    QCOMPARE(image.surface()->pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(image.surface()->pixelColor(264, 248), QColor(Qt::white));
}

void FigureImageTest::linesLeaveOutTheirEndPoint_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    QTest::newRow("right") << QPoint(30, 40) << QPoint(60, 40);
    QTest::newRow("left") << QPoint(60, 40) << QPoint(30, 40);
    QTest::newRow("down") << QPoint(20, 10) << QPoint(20, 50);
    QTest::newRow("up") << QPoint(20, 50) << QPoint(20, 10);
    QTest::newRow("diagonal up right") << QPoint(60, 100) << QPoint(110, 50);
    QTest::newRow("diagonal down left") << QPoint(150, 170) << QPoint(120, 200);
    QTest::newRow("flat up left") << QPoint(150, 120) << QPoint(120, 100);
    QTest::newRow("flat up right") << QPoint(150, 120) << QPoint(180, 100);
    QTest::newRow("steep down left") << QPoint(100, 100) << QPoint(90, 130);
    QTest::newRow("single step") << QPoint(5, 5) << QPoint(6, 5);
}

void FigureImageTest::linesLeaveOutTheirEndPoint()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    FigureImage image;
    image.resize(265, 249);
    hangman::Canvas& canvas = image.canvas();
    canvas.moveTo({from.x(), from.y()});
    canvas.lineTo({to.x(), to.y()});

    const QList<QPoint> pixels = blackPixels(*image.surface());
    QVERIFY(pixels.contains(from));
    QVERIFY(!pixels.contains(to));
    const QPoint delta = to - from;
    // One pixel for each step along the longer axis, with the end point left out: from (150,120)
    // to (120,100) the delta is (-30,-20), so 30 pixels.
    QCOMPARE(pixels.size(), std::max(std::abs(delta.x()), std::abs(delta.y())));
    // Every pixel lies within half a pixel of the ideal line.
    const double length = std::hypot(delta.x(), delta.y());
    for (const QPoint& p : pixels) {
        const QPoint offset = p - from;
        // The cross product of delta and offset, divided by the line's length, is the distance at
        // right angles to the line. For delta (-30,-20) and offset (-1,-1) that is |30 - 20| /
        // 36.06, about 0.28.
        const double distance = std::abs(double(delta.x()) * offset.y() - double(delta.y()) * offset.x()) / length;
        QVERIFY2(distance <= 0.71, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    }
}

void FigureImageTest::lineMovesThePen()
{
    FigureImage image;
    image.resize(100, 100);
    hangman::Canvas& canvas = image.canvas();
    canvas.moveTo({10, 10});
    canvas.lineTo({20, 10});
    canvas.lineTo({20, 20});
    const QList<QPoint> pixels = blackPixels(*image.surface());
    // Ten pixels for each line. The first leaves out the corner and the second draws it, so
    // nothing is missing or counted twice.
    QCOMPARE(pixels.size(), 20);
    QVERIFY(pixels.contains(QPoint(20, 10))); // the corner: end of one line, start of the next
    QVERIFY(!pixels.contains(QPoint(20, 20)));
}

void FigureImageTest::boxesExcludeRightAndBottom()
{
    FigureImage image;
    image.resize(265, 249);
    hangman::Canvas& canvas = image.canvas();
    canvas.ellipse(Box{140, 80, 160, 100});
    // QRect's two-point constructor takes both corners as inside, so a box ending at 160 and 100
    // has its last pixels at 159 and 99.
    QCOMPARE(boundsOf(blackPixels(*image.surface())), QRect(QPoint(140, 80), QPoint(159, 99)));
    QCOMPARE(image.surface()->pixelColor(150, 90), QColor(Qt::white));

    FigureImage framed;
    framed.resize(50, 50);
    framed.canvas().rectangle(Box{10, 10, 20, 30});
    const QList<QPoint> outline = blackPixels(*framed.surface());
    QCOMPARE(boundsOf(outline), QRect(QPoint(10, 10), QPoint(19, 29)));
    // The box is 10 wide and 20 high; the four corners belong to two sides each and are subtracted
    // once, which leaves 56 pixels.
    QCOMPARE(outline.size(), 2 * 10 + 2 * 20 - 4);
}

void FigureImageTest::brushStaysUntilChanged()
{
    // Each brush brings the pen that its surface's role has in the palette.
    const QColor face(0x12, 0x34, 0x56), faceText(0xfe, 0xdc, 0xba), base(0xff, 0xf8, 0xe0), text(0x40, 0x20, 0x10);
    QWidget window;
    QPalette palette;
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::WindowText, faceText);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    window.setPalette(palette);
    FigureImage image(&window);
    image.resize(265, 249);
    hangman::Canvas& canvas = image.canvas();
    QCOMPARE(image.surface()->pixelColor(0, 0), base);
    canvas.setBrush(Brush::ButtonFace);
    // The box reaches one pixel past the image on each side, so its outline falls at -1, 265 and
    // 249, outside the surface, and only the fill shows. That is why even the corner pixels have
    // the face colour.
    canvas.rectangle(Box{-1, -1, 266, 250});
    canvas.ellipse(Box{140, 80, 160, 100});
    // This reference is kept while more is drawn, so the later checks also need the canvas to go
    // on painting into the same QImage.
    const QImage& surface = *image.surface();
    QCOMPARE(surface.pixelColor(0, 0), face);
    QCOMPARE(surface.pixelColor(264, 248), face);
    QCOMPARE(surface.pixelColor(150, 90), face);
    QCOMPARE(surface.pixelColor(140, 90), faceText);
    canvas.setBrush(Brush::White);
    canvas.ellipse(Box{10, 10, 30, 30});
    QCOMPARE(surface.pixelColor(20, 20), base);
    QCOMPARE(surface.pixelColor(10, 20), text);
}

void FigureImageTest::outsideIsClipped()
{
    FigureImage image;
    image.resize(265, 249);
    hangman::Canvas& canvas = image.canvas();
    canvas.moveTo({30, 300});
    canvas.lineTo({160, 300});
    QVERIFY(blackPixels(*image.surface()).isEmpty());
    canvas.moveTo({60, 300});
    canvas.lineTo({60, 50});
    const QList<QPoint> post = blackPixels(*image.surface());
    // The line runs up from y 300 to y 50: the surface's last row, 248, cuts it off below, and the
    // left-out end point makes 51 its top.
    QCOMPARE(boundsOf(post), QRect(QPoint(60, 51), QPoint(60, 248)));
}

QTEST_MAIN(FigureImageTest)
#include "test_figureimage.moc"
