#include "app/Waits.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

// The program's one wait helper: the link's step runs even while a timer
// handler waits, waits end at shut-down, deferred work stays out of the step and
// the reply parser, and a wait never spins.
class WaitsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stepRunsInsideATimersHandler();
    void stepNeverNests();
    void waitEndsFalseAtShutdown();
    void nothingRunsAfterShutdown();
    void deferredWorkStaysOutOfTheStep();
    void deferredWorkStaysOutOfTheParser();
    void doEventsBlocksBriefly();
};

void WaitsTest::init()
{
    Waits::ResetForTests();
}

void WaitsTest::cleanup()
{
    Waits::ResetForTests();
}

// A pump bounded by real time, so a failure ends the case instead of hanging it.
static bool waitFor(const std::function<bool()> &done, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    Waits::WaitUntil([&] { return done() || clock.elapsed() > ms; });
    return done();
}

void WaitsTest::stepRunsInsideATimersHandler()
{
    int steps = 0;
    Waits::SetLinkStep([&steps] { ++steps; });
    Waits::RunLinkStep();  // as the 10 ms timer does
    QCOMPARE(steps, 1);

    // A handler of a timer waits; the timer cannot fire again meanwhile, so the
    // helper has to run the step itself.
    bool handled = false;
    bool waited = false;
    QTimer handlerTimer;
    handlerTimer.setSingleShot(true);
    connect(&handlerTimer, &QTimer::timeout, this, [&] {
        waited = waitFor([&] { return steps >= 3; });
        handled = true;
    });
    handlerTimer.start(0);
    QTRY_VERIFY_WITH_TIMEOUT(handled, 5000);
    QVERIFY(waited);
}

void WaitsTest::stepNeverNests()
{
    int depth = 0;
    int deepest = 0;
    int steps = 0;
    Waits::SetLinkStep([&] {
        ++depth;
        ++steps;
        deepest = std::max(deepest, depth);
        // A step that pumps (it should not, but the helper must stay safe).
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 25)
            Waits::DoEvents();
        --depth;
    });
    QVERIFY(waitFor([&] { return steps >= 2; }));
    QCOMPARE(deepest, 1);
    QVERIFY(Waits::StepOnStack() == false);
}

void WaitsTest::waitEndsFalseAtShutdown()
{
    QTimer::singleShot(20, [] { Waits::BeginShutdown(); });
    bool asked = false;
    QVERIFY(!Waits::WaitUntil([&asked] {
        asked = true;
        return false;
    }));
    QVERIFY(asked);
    QVERIFY(Waits::ShuttingDown());
    // Once shutting down, a new wait ends at once, without asking.
    bool askedAgain = false;
    QVERIFY(!Waits::WaitUntil([&askedAgain] {
        askedAgain = true;
        return true;
    }));
    QVERIFY(!askedAgain);
}

void WaitsTest::nothingRunsAfterShutdown()
{
    int steps = 0;
    Waits::SetLinkStep([&steps] { ++steps; });
    bool deferredRan = false;
    bool timerRan = false;
    Waits::Defer([&deferredRan] { deferredRan = true; });
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    Waits::BeginShutdown();
    Waits::DoEvents();
    QVERIFY(!timerRan);  // no events handled
    QCOMPARE(steps, 0);
    Waits::RunLinkStep();
    QCOMPARE(steps, 0);
    // The deferred work is dropped even when the loop runs later.
    QCoreApplication::processEvents();
    QVERIFY(timerRan);
    QVERIFY(!deferredRan);
}

void WaitsTest::deferredWorkStaysOutOfTheStep()
{
    bool inStep = false;
    bool ranInsideStep = false;
    int ran = 0;
    bool deferredOnce = false;
    Waits::SetLinkStep([&] {
        inStep = true;
        if (!deferredOnce) {
            deferredOnce = true;
            Waits::Defer([&] {
                ranInsideStep = ranInsideStep || inStep;
                ++ran;
            });
            // Pumping inside the step must not run the work.
            for (int i = 0; i < 5; ++i)
                Waits::DoEvents();
        }
        inStep = false;
    });
    Waits::RunLinkStep();
    QCOMPARE(ran, 0);
    QVERIFY(waitFor([&] { return ran > 0; }));
    QCOMPARE(ran, 1);
    QVERIFY(!ranInsideStep);
}

void WaitsTest::deferredWorkStaysOutOfTheParser()
{
    int ran = 0;
    {
        Waits::ParserScope parser;
        QVERIFY(Waits::ParserOnStack());
        Waits::Defer([&ran] { ++ran; });
        for (int i = 0; i < 5; ++i)
            Waits::DoEvents();
        QCoreApplication::processEvents();
        QCOMPARE(ran, 0);
    }
    QVERIFY(!Waits::ParserOnStack());
    QVERIFY(waitFor([&] { return ran > 0; }));
    QCOMPARE(ran, 1);
}

void WaitsTest::doEventsBlocksBriefly()
{
    // Let start-up events settle first.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QElapsedTimer total;
    total.start();
    qint64 longest = 0;
    constexpr int kCalls = 20;
    for (int i = 0; i < kCalls; ++i) {
        QElapsedTimer one;
        one.start();
        Waits::DoEvents();
        longest = std::max(longest, one.elapsed());
    }
    // Each call returns within a few milliseconds (generous bound for a busy
    // machine)...
    QVERIFY2(longest < 250, qPrintable(QString::number(longest)));
    // ...and waits for its wake-up rather than returning at once (no spinning).
    QVERIFY2(total.elapsed() >= kCalls, qPrintable(QString::number(total.elapsed())));
}

QTEST_MAIN(WaitsTest)
#include "tst_waits.moc"
