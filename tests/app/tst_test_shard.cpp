// A test split into processes runs each of its cases in exactly one of them.
#include "app/TestShard.h"

#include <QTest>

class TestShardTest : public QObject
{
    Q_OBJECT
private slots:
    void everyCaseRunsOnce()
    {
        for (int count = 1; count <= 5; ++count) {
            for (int caseNumber = 0; caseNumber < 23; ++caseNumber) {
                int runs = 0;
                for (int k = 1; k <= count; ++k) {
                    const QByteArray text = QByteArray::number(k) + '/' + QByteArray::number(count);
                    runs += TestShard::RunsHere(TestShard::FromText(text), caseNumber) ? 1 : 0;
                }
                QVERIFY2(runs == 1, qPrintable(QStringLiteral("case %1 of %2 shares ran %3 times")
                                                   .arg(caseNumber).arg(count).arg(runs)));
            }
        }
    }

    // A share that does not parse runs every case, rather than none.
    void unreadableShareRunsEverything_data()
    {
        QTest::addColumn<QByteArray>("text");
        for (const char *text : {"", "3", "0/4", "5/4", "2/0", "-1/3", "a/b", "1/2/3"})
            QTest::addRow("\"%s\"", text) << QByteArray(text);
    }
    void unreadableShareRunsEverything()
    {
        QFETCH(QByteArray, text);
        const TestShard::Share share = TestShard::FromText(text);
        for (int caseNumber = 0; caseNumber < 7; ++caseNumber)
            QVERIFY(TestShard::RunsHere(share, caseNumber));
    }
};

QTEST_MAIN(TestShardTest)
#include "tst_test_shard.moc"
