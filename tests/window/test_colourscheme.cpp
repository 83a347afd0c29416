#include "windowdriver.h"

#include "figureimage.h"

#include <QTest>

// The figure in the desk's colour scheme: the first surface in an edit box's colours, the
// cleared one in the window's, a pen that can always be seen, and a figure made anew when the
// scheme changes while the game runs.

namespace {

const QColor kBlack(Qt::black);
const QColor kWhite(Qt::white);

QPalette scheme(const QColor& base, const QColor& text, const QColor& window, const QColor& windowText)
{
    QPalette palette = QApplication::palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, windowText);
    }
    return palette;
}

QPalette darkScheme()
{
    return scheme(QColor(0x2d, 0x2d, 0x2d), kWhite, QColor(0x32, 0x32, 0x32), QColor(0xee, 0xee, 0xec));
}

QPalette highContrastScheme()
{
    return scheme(kBlack, kWhite, kBlack, QColor(0xff, 0xff, 0x00));
}

// How far a test game has got.
enum class Stage { Start, FirstRound, AfterReset, SecondRound };

// Six misses into a first round; lost and reset; three misses into a second round.
void playTo(WindowDriver& game, Stage stage)
{
    if (stage == Stage::Start)
        return;
    game.startRound(QStringLiteral("anna"));
    game.key(Qt::Key_Tab);
    const QString misses = QStringLiteral("bcdefghijkl");
    for (const QChar miss : misses.first(stage == Stage::FirstRound ? 6 : 11))
        game.guess(miss);
    if (stage == Stage::FirstRound)
        return;
    game.key(Qt::Key_Tab);
    game.startRound(QStringLiteral("a"));
    game.key(Qt::Key_Tab);
    if (stage == Stage::SecondRound)
        for (const QChar miss : misses.first(3))
            game.guess(miss);
}

// The figure of a game played to `stage` in a window of its own, closed again: one window at a
// time is active and takes the keys.
QImage surfaceAt(Stage stage, const QString& thenMiss = {})
{
    WindowDriver game;
    playTo(game, stage);
    if (!thenMiss.isEmpty())
        game.guess(thenMiss);
    return game.surface() ? *game.surface() : QImage();
}

} // namespace

Q_DECLARE_METATYPE(Stage)

class ColourSchemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { light_ = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(light_); }
    void figureTakesTheSchemesColours_data();
    void figureTakesTheSchemesColours();
    void schemeChangeMakesTheFigureAnew_data();
    void schemeChangeMakesTheFigureAnew();

private:
    QPalette light_;
};

void ColourSchemeTest::figureTakesTheSchemesColours_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("firstPen");
    QTest::addColumn<QColor>("clearedPen");

    QTest::newRow("standard") << QApplication::palette() << kBlack << kBlack;
    QTest::newRow("dark") << darkScheme() << kWhite << QColor(0xee, 0xee, 0xec);
    QTest::newRow("high contrast") << highContrastScheme() << kWhite << QColor(0xff, 0xff, 0x00);
    // Text colours too close to their backgrounds for a line: black or white stands out.
    QTest::newRow("faint") << scheme(kWhite, QColor(0xdd, 0xdd, 0xdd), QColor(0x40, 0x40, 0x40), QColor(0x50, 0x50, 0x50))
                           << kBlack << kWhite;
}

void ColourSchemeTest::figureTakesTheSchemesColours()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, firstPen);
    QFETCH(QColor, clearedPen);
    QApplication::setPalette(palette);
    const QColor base = palette.color(QPalette::Base);
    const QColor window = palette.color(QPalette::Window);

    const QImage first = surfaceAt(Stage::FirstRound);
    QCOMPARE(first.pixelColor(10, 10), base);
    QCOMPARE(first.pixelColor(60, 150), firstPen); // the post
    QCOMPARE(first.pixelColor(140, 90), firstPen); // the head's outline
    QCOMPARE(first.pixelColor(150, 90), base);     // and its fill

    const QImage cleared = surfaceAt(Stage::SecondRound);
    QCOMPARE(cleared.pixelColor(10, 10), window);
    QCOMPARE(cleared.pixelColor(60, 150), clearedPen);
    QCOMPARE(cleared.pixelColor(100, 50), clearedPen); // the beam
    QCOMPARE(cleared.pixelColor(150, 65), window);     // no rope yet
}

void ColourSchemeTest::schemeChangeMakesTheFigureAnew_data()
{
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<QPalette>("from");
    QTest::addColumn<QPalette>("to");

    const QPalette light = QApplication::palette();
    QTest::newRow("at the start") << Stage::Start << light << darkScheme();
    QTest::newRow("first round, to dark") << Stage::FirstRound << light << darkScheme();
    QTest::newRow("first round, to high contrast") << Stage::FirstRound << light << highContrastScheme();
    QTest::newRow("after a reset") << Stage::AfterReset << light << darkScheme();
    QTest::newRow("second round, to dark") << Stage::SecondRound << light << darkScheme();
    QTest::newRow("second round, back to standard") << Stage::SecondRound << highContrastScheme() << light;
}

// The figure made anew is the figure the same game would have drawn in the new colours from
// its start, and the strokes after the change are drawn in them too.
void ColourSchemeTest::schemeChangeMakesTheFigureAnew()
{
    QFETCH(Stage, stage);
    QFETCH(QPalette, from);
    QFETCH(QPalette, to);

    QApplication::setPalette(to);
    const QImage reference = surfaceAt(stage);
    const QImage referenceThenMiss = surfaceAt(stage, QStringLiteral("y"));

    QApplication::setPalette(from);
    WindowDriver game;
    playTo(game, stage);
    QApplication::setPalette(to);
    QCoreApplication::processEvents();

    if (stage == Stage::Start) {
        QVERIFY(game.surface() == nullptr);
        QVERIFY(reference.isNull());
        return;
    }
    QVERIFY(*game.surface() == reference);
    if (stage == Stage::AfterReset)
        return;
    game.guess(QStringLiteral("y"));
    QVERIFY(*game.surface() == referenceThenMiss);
}

QTEST_MAIN(ColourSchemeTest)
#include "test_colourscheme.moc"
