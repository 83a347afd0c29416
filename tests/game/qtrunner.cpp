// Runs the registered cases as the rows of one QtTest test, so that CTest and QtTest's own
// options (a single row, verbose output) work as for every other test here.

#include "check.h"

#include <QTest>

class GameCases : public QObject {
    Q_OBJECT

private slots:
    void cases_data();
    void cases();
};

void GameCases::cases_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < checks::registry().size(); ++i)
        QTest::newRow(checks::registry()[i].name) << int(i);
}

void GameCases::cases()
{
    QFETCH(int, index);
    try {
        checks::registry()[std::size_t(index)].run();
    } catch (const checks::Failure& failure) {
        QFAIL(failure.message.c_str());
    }
}

QTEST_APPLESS_MAIN(GameCases)
#include "qtrunner.moc"
