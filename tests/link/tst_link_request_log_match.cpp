// The comparison of the unit's request log that allows the link's recorded
// retries and nothing else.
#include "RequestLogMatch.h"

#include <QTest>

using Requests = QList<QByteArray>;

// mismatch() is tested against an expected log, withoutRetries() without one. Both use the same
// idea of a retry: a request equal to the one directly before it, covered by an entry in the
// retried list.
class LinkRequestLogMatchTest : public QObject
{
    Q_OBJECT
private slots:
    void mismatch_data();
    void mismatch();
    void withoutRetries_data();
    void withoutRetries();
};

void LinkRequestLogMatchTest::mismatch_data()
{
    QTest::addColumn<Requests>("log");
    QTest::addColumn<Requests>("expected");
    QTest::addColumn<Requests>("retried");
    QTest::addColumn<bool>("matches");
    // The two differ only in their third byte, so telling them apart takes a comparison of the
    // whole packet.
    const QByteArray wt("wt\x01textO");
    const QByteArray wt2("wt\x02textO");
    QTest::newRow("exact") << Requests{"sl", wt, "sr"} << Requests{"sl", wt, "sr"} << Requests{} << true;
    QTest::newRow("recorded retry") << Requests{"sl", wt, wt, "sr"} << Requests{"sl", wt, "sr"} << Requests{wt} << true;
    // Each recorded entry covers one repeat, so two extra copies need two entries.
    QTest::newRow("retried twice") << Requests{"sl", wt, wt, wt, "sr"} << Requests{"sl", wt, "sr"} << Requests{wt, wt}
                                   << true;
    QTest::newRow("retries of two requests") << Requests{"sl", "sl", wt, wt, "sr"} << Requests{"sl", wt, "sr"}
                                             << Requests{"sl", wt} << true;
    // Entries with no repeat in the log are passed over: "VV" and "rg" are skipped and the last
    // entry still covers the second wt.
    QTest::newRow("retry before the log was cleared")
        << Requests{"sl", wt, wt, "sr"} << Requests{"sl", wt, "sr"} << Requests{"VV", "rg", wt} << true;
    // The record is an upper limit. One repeat is expected and one is a retry, though two are
    // recorded; dropping both would leave a single "VV" and wrongly fail.
    QTest::newRow("provoked repeat and a retry") << Requests{"VV", "VV", "VV"} << Requests{"VV", "VV"}
                                                 << Requests{"VV", "VV"} << true;
    QTest::newRow("empty") << Requests{} << Requests{} << Requests{"sl"} << true;
    // A packet queued twice (a coalescing fault) is not a retry.
    QTest::newRow("repeat not recorded") << Requests{"sl", wt, wt, "sr"} << Requests{"sl", wt, "sr"} << Requests{}
                                         << false;
    QTest::newRow("one more repeat than recorded")
        << Requests{"sl", wt, wt, wt, "sr"} << Requests{"sl", wt, "sr"} << Requests{wt} << false;
    QTest::newRow("recorded for another request")
        << Requests{"sl", wt, wt, "sr"} << Requests{"sl", wt, "sr"} << Requests{wt2} << false;
    // The second wt follows "sr", not its own first copy, so the recorded entry does not cover it.
    QTest::newRow("repeat not right behind") << Requests{"sl", wt, "sr", wt} << Requests{"sl", wt, "sr"} << Requests{wt}
                                             << false;
    // Entries are used in order. Covering the repeated "sl" means passing over the wt entry, and
    // then nothing is left for the repeated wt.
    QTest::newRow("record out of order") << Requests{"sl", "sl", wt, wt} << Requests{"sl", wt} << Requests{wt, "sl"}
                                         << false;
    QTest::newRow("missing") << Requests{"sl", "sr"} << Requests{"sl", wt, "sr"} << Requests{wt} << false;
    QTest::newRow("missing at the end") << Requests{"sl", wt} << Requests{"sl", wt, "sr"} << Requests{} << false;
    // Being recorded is not enough: wt2 stands behind wt, so it repeats nothing and counts as an
    // additional request.
    QTest::newRow("extra") << Requests{"sl", wt, wt2, "sr"} << Requests{"sl", wt, "sr"} << Requests{wt2} << false;
    QTest::newRow("reordered") << Requests{"sl", wt2, wt, "sr"} << Requests{"sl", wt, wt2, "sr"} << Requests{} << false;
    QTest::newRow("different") << Requests{"sl", wt2, "sr"} << Requests{"sl", wt, "sr"} << Requests{wt} << false;
}

void LinkRequestLogMatchTest::mismatch()
{
    QFETCH(Requests, log);
    QFETCH(Requests, expected);
    QFETCH(Requests, retried);
    QFETCH(bool, matches);
    const QString why = RequestLogMatch::mismatch(log, expected, retried);
    // An empty string means the logs match, otherwise it holds the reason. "matched" is printed
    // when a row that should fail passes, as there is no reason to show then.
    QVERIFY2(why.isEmpty() == matches, qPrintable(why.isEmpty() ? QStringLiteral("matched") : why));
}

void LinkRequestLogMatchTest::withoutRetries_data()
{
    QTest::addColumn<Requests>("log");
    QTest::addColumn<Requests>("retried");
    QTest::addColumn<Requests>("kept");
    // With nothing recorded, even adjacent duplicates are kept.
    QTest::newRow("none") << Requests{"sl", "sl", "sr"} << Requests{} << Requests{"sl", "sl", "sr"};
    QTest::newRow("one") << Requests{"sl", "sl", "sr"} << Requests{"sl"} << Requests{"sl", "sr"};
    // One entry removes one repeat: three copies become two, not one.
    QTest::newRow("only as many as recorded") << Requests{"rb", "rb", "rb"} << Requests{"rb"} << Requests{"rb", "rb"};
    QTest::newRow("not right behind") << Requests{"sl", "sr", "sl"} << Requests{"sl"} << Requests{"sl", "sr", "sl"};
    // The single entries for "VV" and "rg" each remove one copy, and the "sl" between them is
    // untouched.
    QTest::newRow("two kinds") << Requests{"VV", "VV", "sl", "rg", "rg"} << Requests{"VV", "rg"}
                               << Requests{"VV", "sl", "rg"};
}

void LinkRequestLogMatchTest::withoutRetries()
{
    QFETCH(Requests, log);
    QFETCH(Requests, retried);
    QFETCH(Requests, kept);
    QCOMPARE(RequestLogMatch::withoutRetries(log, retried), kept);
}

QTEST_MAIN(LinkRequestLogMatchTest)
#include "tst_link_request_log_match.moc"
