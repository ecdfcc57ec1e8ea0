// A test split into processes runs each of its cases in exactly one of them.
// What CTest runs, as the build registered it (ctest --show-only), keeps that:
// each share of a split test is handed out exactly once; and a test run behind
// a proxy that answers nothing keeps it whatever proxy exceptions the
// environment of whoever runs CTest names.
#include "app/TestShard.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

// Every test CTest would run in this build, with its properties.
QJsonArray registeredTests()
{
    QProcess ctest;
    ctest.start(QStringLiteral(KV7_TEST_CTEST), {QStringLiteral("--test-dir"), QStringLiteral(KV7_TEST_BUILD_DIR),
                                                 QStringLiteral("--show-only=json-v1")});
    if (!ctest.waitForFinished(60000) || ctest.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(ctest.readAllStandardOutput()).object().value(QStringLiteral("tests")).toArray();
}

QStringList propertyOf(const QJsonObject &test, const QString &name)
{
    for (const QJsonValue &entry : test.value(QStringLiteral("properties")).toArray()) {
        const QJsonObject property = entry.toObject();
        if (property.value(QStringLiteral("name")).toString() == name) {
            QStringList values;
            for (const QJsonValue &value : property.value(QStringLiteral("value")).toArray())
                values.append(value.toString());
            return values;
        }
    }
    return {};
}

// What `variable` holds when CTest starts `test` for a runner whose own value
// is `runner`: ENVIRONMENT applies first, then ENVIRONMENT_MODIFICATION in order.
std::optional<QString> startedWith(const QJsonObject &test, const QString &variable, const QString &runner)
{
    const QString prefix = variable + QLatin1Char('=');
    std::optional<QString> value = runner;
    for (const QString &entry : propertyOf(test, QStringLiteral("ENVIRONMENT"))) {
        if (entry.startsWith(prefix))
            value = entry.mid(prefix.size());
    }
    const std::optional<QString> unmodified = value;
    for (const QString &entry : propertyOf(test, QStringLiteral("ENVIRONMENT_MODIFICATION"))) {
        if (!entry.startsWith(prefix))
            continue;
        const QString change = entry.mid(prefix.size());
        const QString operation = change.section(QLatin1Char(':'), 0, 0);
        const QString operand = change.section(QLatin1Char(':'), 1);
        if (operation == QLatin1String("unset"))
            value.reset();
        else if (operation == QLatin1String("reset"))
            value = unmodified;
        else if (operation == QLatin1String("set"))
            value = operand;
        else
            value = value.value_or(QString()) + operand;  // the appends and prepends
    }
    return value;
}

} // namespace

class TestShardTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_tests = registeredTests();
        QVERIFY(!m_tests.isEmpty());
    }

    // <name>_k runs share k of n, and the shares of <name> are 1/n to n/n, each
    // once: a share handed out twice would leave another's cases unrun while
    // every process passes.
    void registeredSharesEachOnce()
    {
        const QRegularExpression shareEntry(QStringLiteral("^KV7_TEST_SHARD=(\\d+)/(\\d+)$"));
        const QRegularExpression shardName(QStringLiteral("^(.*)_(\\d+)$"));
        QHash<QString, QList<int>> sharesOf;
        QHash<QString, QSet<int>> countsOf;
        for (const QJsonValue &value : std::as_const(m_tests)) {
            const QJsonObject test = value.toObject();
            const QString name = test.value(QStringLiteral("name")).toString();
            for (const QString &entry : propertyOf(test, QStringLiteral("ENVIRONMENT"))) {
                const QRegularExpressionMatch share = shareEntry.match(entry);
                if (!share.hasMatch())
                    continue;
                const QRegularExpressionMatch named = shardName.match(name);
                QVERIFY2(named.hasMatch() && named.captured(2) == share.captured(1),
                         qPrintable(QStringLiteral("%1 runs share %2").arg(name, share.captured(0))));
                sharesOf[named.captured(1)].append(share.captured(1).toInt());
                countsOf[named.captured(1)].insert(share.captured(2).toInt());
            }
        }
        QVERIFY(!sharesOf.isEmpty());
        for (auto it = sharesOf.cbegin(); it != sharesOf.cend(); ++it) {
            const QSet<int> counts = countsOf.value(it.key());
            QVERIFY2(counts.size() == 1, qPrintable(it.key() + QStringLiteral(": shares of different counts")));
            const int count = *counts.cbegin();
            QList<int> shares = it.value();
            std::sort(shares.begin(), shares.end());
            QStringList given;
            QStringList expected;
            for (int k : std::as_const(shares))
                given.append(QString::number(k));
            for (int k = 1; k <= count; ++k)
                expected.append(QString::number(k));
            QVERIFY2(given == expected, qPrintable(QStringLiteral("%1 runs shares %2 of %3")
                                                       .arg(it.key(), given.join(QLatin1Char(','))).arg(count)));
        }
    }

    // A test started behind a dead proxy starts with no proxy exceptions, even
    // for a runner whose own exceptions name 127.0.0.1: otherwise a test that
    // forgets to clear the proxies would pass there, reaching its loopback
    // server anyway.
    void plantedProxyHasNoExceptions()
    {
        const QRegularExpression proxyEntry(QStringLiteral("^(http|https|all)_proxy="),
                                            QRegularExpression::CaseInsensitiveOption);
        QStringList planted;
        for (const QJsonValue &value : std::as_const(m_tests)) {
            const QJsonObject test = value.toObject();
            const QStringList environment = propertyOf(test, QStringLiteral("ENVIRONMENT"));
            if (!std::any_of(environment.cbegin(), environment.cend(),
                             [&](const QString &entry) { return proxyEntry.match(entry).hasMatch(); }))
                continue;
            const QString name = test.value(QStringLiteral("name")).toString();
            planted.append(name);
            for (const QString &variable : {QStringLiteral("no_proxy"), QStringLiteral("NO_PROXY")}) {
                const std::optional<QString> value = startedWith(test, variable, QStringLiteral("127.0.0.1,localhost"));
                QVERIFY2(!value || value->isEmpty(),
                         qPrintable(QStringLiteral("%1 starts with %2=%3").arg(name, variable, value.value_or(QString()))));
            }
        }
        QVERIFY(!planted.isEmpty());
    }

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

private:
    QJsonArray m_tests;
};

QTEST_MAIN(TestShardTest)
#include "tst_test_shard.moc"
