// The width of a long pattern from its characters' advances against the full layout that the
// label's paint makes of it, in the game's own font, and the texts that must take the full
// layout instead.

#include "longtextwidth.h"
#include "tfhangman.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// A pattern as the game shows it: a blank before each position, " _" or the revealed character.
QString patternOf(const QString& positions, qsizetype length)
{
    QString pattern;
    for (qsizetype index = 0; pattern.size() < length; ++index)
        pattern += QLatin1Char(' ') + positions[index % positions.size()];
    return pattern;
}

} // namespace

class TestLongTextWidth : public QObject {
    Q_OBJECT

private slots:
    void matchesTheLayout_data();
    void matchesTheLayout();
    void leavesTheRestToTheLayout_data();
    void leavesTheRestToTheLayout();
    void sizesThePatternLabel();

private:
    QFont gameFont() const { return TFHangman().font(); }
};

void TestLongTextWidth::matchesTheLayout_data()
{
    QTest::addColumn<QString>("text");
    const qsizetype longer = kLongTextLength + 1;
    QTest::newRow("fresh pattern") << patternOf(QStringLiteral("_"), longer);
    QTest::newRow("some revealed") << patternOf(QStringLiteral("_E_N_"), longer);
    QTest::newRow("umlauts and sharp s") << patternOf(QStringLiteral("ÄÖÜß_"), longer);
    QTest::newRow("code page's extra characters") << patternOf(QStringLiteral("€ŠŽœŸ‰"), longer);
    QTest::newRow("fully revealed, 100,000 positions") << patternOf(QStringLiteral("GALGENMÄNNCHEN"), 200'000);
}

void TestLongTextWidth::matchesTheLayout()
{
    QFETCH(QString, text);
    const QFont font = gameFont();
    const auto width = longTextWidth(QFontMetricsF(font), text);
    QVERIFY(width.has_value());
    const QRect laidOut = QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, text);
    QCOMPARE(*width, laidOut.width());
}

void TestLongTextWidth::leavesTheRestToTheLayout_data()
{
    QTest::addColumn<QString>("text");
    const QString pattern = patternOf(QStringLiteral("_"), kLongTextLength + 1);
    QTest::newRow("short") << patternOf(QStringLiteral("_"), kLongTextLength);
    QTest::newRow("empty") << QString();
    QTest::newRow("tab") << pattern + QLatin1Char('\t');
    QTest::newRow("line break") << QLatin1Char('\n') + pattern;
    QTest::newRow("combining mark") << pattern + QChar(0x0301);
    QTest::newRow("right to left") << pattern + QChar(0x05D0);
    QTest::newRow("surrogate pair") << pattern + QString::fromUcs4(U"\U0001F600");
}

void TestLongTextWidth::leavesTheRestToTheLayout()
{
    QFETCH(QString, text);
    QVERIFY(!longTextWidth(QFontMetricsF(gameFont()), text).has_value());
}

// The window's pattern label after a round start on a long word is as large as the full
// layout of its text, as QLabel would size itself.
void TestLongTextWidth::sizesThePatternLabel()
{
    TFHangman window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* word = window.findChild<QLineEdit*>(QStringLiteral("MaskEdSuchwort"));
    auto* pattern = window.findChild<QLabel*>(QStringLiteral("LbWort"));
    QVERIFY(word && pattern);
    word->setText(QString(kLongTextLength, QLatin1Char('e')));
    window.BTOkClick();
    QCOMPARE(pattern->text().size(), 2 * kLongTextLength);
    const QRect laidOut = pattern->fontMetrics().boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, pattern->text());
    QCOMPARE(pattern->size(), laidOut.size());
}

QTEST_MAIN(TestLongTextWidth)
#include "test_longtextwidth.moc"
