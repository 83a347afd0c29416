// The window moved between two screens of different scales (the offscreen platform's two
// screens, twoscreens.json): the figure's surface follows the screen's pixels, with the round's
// strokes drawn again, as the font does.

#include "figureimage.h"
#include "windowdriver.h"

#include <QRgb>
#include <QScreen>
#include <QTest>
#include <QWindow>

class ScreenChangeTest : public QObject {
    Q_OBJECT

private slots:
    void theFigureFollowsTheScreensScale();
};

namespace {

void moveTo(WindowDriver& game, int screen)
{
    game.window().windowHandle()->setScreen(QGuiApplication::screens().at(screen));
    QTRY_COMPARE(game.window().devicePixelRatioF(), qreal(screen + 1));
    game.settle();
}

// A pixel of the figure's surface, without its alpha.
QRgb at(WindowDriver& game, int x, int y)
{
    return game.surface()->pixel(x, y) & RGB_MASK;
}

} // namespace

void ScreenChangeTest::theFigureFollowsTheScreensScale()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    WindowDriver game;
    QCOMPARE(game.window().devicePixelRatioF(), 1.0);
    game.startRound(QStringLiteral("ab"));
    game.key(Qt::Key_Tab); // to the guess box
    game.guess(QStringLiteral("x")); // the ground, at y 300: below the picture at this scale
    game.guess(QStringLiteral("y")); // the upright post, from (60, 300) up to (60, 50)
    const QSize design = game.surface()->size();
    QVERIFY(design.height() <= 300);
    const QRgb background = at(game, 10, 10);
    const QRgb stroke = at(game, 60, 150);
    QVERIFY(stroke != background);

    // The surface is made anew at the screen's pixels: twice as large, with the strokes in their
    // places in device pixels, one pixel thick, so that the ground shows now.
    moveTo(game, 1);
    QTRY_COMPARE(game.surface()->size(), design * 2);
    QCOMPARE(at(game, 60, 150), stroke);
    QCOMPARE(at(game, 61, 150), background);
    QCOMPARE(at(game, 100, 300), stroke);
    QCOMPARE(at(game, 2 * 60 + 1, 2 * 125), background); // where a copy scaled up would have the post
    // The next miss goes on the new surface: the cross beam, from (60, 50) to (150, 50).
    game.guess(QStringLiteral("z"));
    QCOMPARE(at(game, 100, 50), stroke);

    moveTo(game, 0);
    QTRY_COMPARE(game.surface()->size(), design);
    QCOMPARE(at(game, 60, 150), stroke);
    QCOMPARE(at(game, 100, 50), stroke);
    QCOMPARE(at(game, 10, 10), background);
}

QTEST_MAIN(ScreenChangeTest)
#include "test_screenchange.moc"
