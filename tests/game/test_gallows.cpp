#include "gallows.h"

#include <QTest>

#include <limits>
#include <vector>

using namespace hangman;

namespace {

// Writes down every call, one line each, so a whole drawing compares as one list.
class RecordingCanvas final : public Canvas {
public:
    QStringList calls;

    void setBrush(Brush brush) override { calls << (brush == Brush::White ? "brush white" : "brush buttonface"); }
    void moveTo(Point to) override { calls << QString("move %1,%2").arg(to.x).arg(to.y); }
    void lineTo(Point to) override { calls << QString("line %1,%2").arg(to.x).arg(to.y); }
    void ellipse(Box box) override { calls << "ellipse " + text(box); }
    void rectangle(Box box) override { calls << "rectangle " + text(box); }

private:
    static QString text(Box box) { return QString("%1,%2,%3,%4").arg(box.left).arg(box.top).arg(box.right).arg(box.bottom); }
};

} // namespace

class GallowsTest : public QObject {
    Q_OBJECT

private slots:
    void strokes_data();
    void strokes();
    void clearingFillsPastEveryEdge();
};

void GallowsTest::strokes_data()
{
    QTest::addColumn<int>("versuche");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("10 ground") << 10 << QStringList{"move 30,300", "line 160,300"};
    QTest::newRow("9 post") << 9 << QStringList{"move 60,300", "line 60,50"};
    QTest::newRow("8 beam") << 8 << QStringList{"move 60,50", "line 150,50"};
    QTest::newRow("7 brace") << 7 << QStringList{"move 60,100", "line 110,50"};
    QTest::newRow("6 rope") << 6 << QStringList{"move 150,50", "line 150,80"};
    QTest::newRow("5 head") << 5 << QStringList{"ellipse 140,80,160,100"};
    QTest::newRow("4 body") << 4 << QStringList{"move 150,100", "line 150,170"};
    QTest::newRow("3 left arm") << 3 << QStringList{"move 150,120", "line 120,100"};
    QTest::newRow("2 right arm") << 2 << QStringList{"move 150,120", "line 180,100"};
    QTest::newRow("1 left leg") << 1 << QStringList{"move 150,170", "line 120,200"};
    QTest::newRow("0 right leg") << 0 << QStringList{"move 150,170", "line 180,200"};
    QTest::newRow("11 nothing") << 11 << QStringList{};
    QTest::newRow("-1 nothing") << -1 << QStringList{};
    QTest::newRow("far out nothing") << std::numeric_limits<int>::min() << QStringList{};
}

void GallowsTest::strokes()
{
    QFETCH(int, versuche);
    QFETCH(QStringList, calls);

    RecordingCanvas canvas;
    drawStroke(canvas, versuche);
    QCOMPARE(canvas.calls, calls);
}

void GallowsTest::clearingFillsPastEveryEdge()
{
    RecordingCanvas canvas;
    clearFigure(canvas, 265, 249);
    QCOMPARE(canvas.calls, (QStringList{"brush buttonface", "rectangle -1,-1,266,250"}));
}

QTEST_APPLESS_MAIN(GallowsTest)
#include "test_gallows.moc"
