// Program clicked while Read is still filling the Settings page, against a unit
// that answers late: until the last reply of the read is applied Program
// refuses with a message, and the unit keeps what it holds either way. After an
// identification, and after a read cut short by a give-up, Program refuses until
// a read has filled the whole page.
#include "device/CellTyping.h"
#include "device/DeviceUnitFixture.h"
#include "device/KnownUnit.h"

#include "device/SettingsRecord.h"
#include "platform/ToolBar.h"
#include "ui/panels/FormControls.h"

#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kStillReading =
    QStringLiteral("The settings are still being read from the display. Press Program once they are shown.");
const QString kNotAllRead = QStringLiteral(
    "The settings were not all read from the display. Press Read first, then Program once they are shown.");
const QString kGaveUp = QStringLiteral("The display did not answer; the last changes did not reach it.");

// What starts the read batch: the Read button, a connection, or Revert (whose
// restarted unit identifies itself again).
enum class Start { Read, Connection, Revert };
} // namespace
Q_DECLARE_METATYPE(Start)

class ProgramDuringReadTest : public QObject
{
    Q_OBJECT
private slots:
    void programRefusedUntilThePageIsRead_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QByteArray>("at");
        QTest::addColumn<int>("delayMs");
        // Clicked when the unit receives the request: before its reply (late
        // unit), at it, or just after the reply before it was applied.
        for (const char *at : {"rl", "ra", "ri", "rf", "ro", "rz", "sr"}) {
            for (const int delay : {0, 20, 40})
                QTest::addRow("Read, at %s, %d ms", at, delay) << Start::Read << QByteArray(at) << delay;
        }
        // The read an identification starts is held the same way.
        for (const Start start : {Start::Connection, Start::Revert}) {
            for (const char *at : {"rg", "ri", "rz"}) {
                QTest::addRow("%s, at %s", start == Start::Revert ? "Revert" : "connection", at)
                    << start << QByteArray(at) << 40;
            }
        }
    }
    void programRefusedUntilThePageIsRead()
    {
        QFETCH(Start, start);
        QFETCH(QByteArray, at);
        QFETCH(int, delayMs);
        DeviceUnitFixture f;
        QVERIFY(f.open());
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        VOZErod *w = f.w;
        if (start == Start::Connection) {
            w->ConButton_Action();
            QVERIFY(f.waitFor([&] { return !w->Sline->Opened; }));
        }
        w->Pages->setCurrentIndex(0);
        const kv7sim::UnitState before = f.sim->state();

        // The page differs from the unit in each part the read fills: the
        // settings ("i"), the odometer ("o") and an analog table ("z").
        w->ltps->setText(QStringLiteral("0.6"));
        w->baseodo->setText(QStringLiteral("999"));
        QVERIFY(typeIntoCell(w->an1list, 0, 1, QStringLiteral("77")));

        bool analogApplied = false;
        connect(w->Sline, &SuperSerial::PacketSucceeded, this, [&](Packet *p) {
            if (p && p->Type == ReadBack && p->Header == "z")
                analogApplied = true;
        });
        bool clicked = false;
        bool clickedAfterTheRead = false;
        connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
            if (clicked || request != at)
                return;
            clicked = true;
            QTimer::singleShot(0, this, [&] {
                clickedAfterTheRead = analogApplied;
                w->WriteBtn->click();
            });
        });
        f.sim->setFaults({.delayMs = delayMs});
        f.sim->clearLog();
        switch (start) {
        case Start::Read: w->ReadBtn->click(); break;
        case Start::Connection: f.connect(); break;
        case Start::Revert: w->KT1->Button(QStringLiteral("Revert"))->click(); break;
        }
        QVERIFY(f.waitFor([&] { return clicked && f.log().count("sr") >= (clickedAfterTheRead ? 2 : 1); }, 10000));
        QVERIFY(f.waitFor([&] { return f.linkIdle(); }));
        disconnect(f.sim.get(), nullptr, this, nullptr);
        disconnect(w->Sline, nullptr, this, nullptr);

        // The unit keeps what it held: the read replaced the page before any
        // Program went out.
        QVERIFY(f.sim->state().settings == before.settings);
        QCOMPARE(f.sim->state().baseOdometerTenths, before.baseOdometerTenths);
        QVERIFY(f.sim->state().analogTables == before.analogTables);
        if (clickedAfterTheRead) {
            QVERIFY(f.messages.isEmpty());
            QVERIFY(f.log().contains("ss"));
        } else {
            QVERIFY(f.waitFor([&] { return !f.messages.isEmpty(); }));
            QCOMPARE(f.messages, QStringList{kStillReading});
            QVERIFY(!f.log().contains("wi"));
        }
        // The page shows what the unit holds.
        QCOMPARE(SettingsRecord::Read(before.settings)->tpsClosedVolts, Spec::TextToNumber(w->ltps->text()));
    }

    // Settings the unit never sent are never written back: after a read that
    // gave up anywhere in its batch, Program sends nothing and says why, until
    // a read fills the whole page again.
    void programRefusedAfterAReadGaveUp_data()
    {
        QTest::addColumn<QByteArray>("at");
        // The read that gives up follows a complete one (else it is the read
        // the connection starts).
        QTest::addColumn<bool>("readBefore");
        for (const char *at : {"sl", "rg", "ri", "rf", "ro", "ra", "rz"})
            QTest::addRow("connection's read, at %s", at) << QByteArray(at) << false;
        for (const char *at : {"sl", "rg", "rb", "rx", "rt", "rl", "ro"})
            QTest::addRow("Read after a complete one, at %s", at) << QByteArray(at) << true;
    }
    void programRefusedAfterAReadGaveUp()
    {
        QFETCH(QByteArray, at);
        QFETCH(bool, readBefore);
        DeviceUnitFixture f;
        QVERIFY(f.open());
        VOZErod *w = f.w;
        KnownUnit::SetUp(f.sim->state(), 1234567);
        const kv7sim::UnitState unit = f.sim->state();
        if (readBefore) {
            f.connect();
            QVERIFY(f.waitForBatchEnd());
            // Program works after the complete read.
            w->WriteBtn->click();
            QVERIFY(f.waitForSr(2));
            QVERIFY(f.log().contains("ss"));
            QVERIFY(f.messages.isEmpty());
        }

        giveUpAt(f, at, [&] {
            if (readBefore)
                w->ReadBtn->click();
            else
                f.connect();
        });
        if (QTest::currentTestFailed())
            return;

        // Nothing goes to the unit, and the window says why.
        f.messages.clear();
        f.sim->clearLog();
        w->WriteBtn->click();
        QCOMPARE(f.messages, QStringList{kNotAllRead});
        QVERIFY(f.linkIdle());
        QVERIFY(f.log().isEmpty());

        // Read stays available; once it is complete, Program goes through and
        // the unit keeps what it holds.
        f.messages.clear();
        w->ReadBtn->click();
        QVERIFY(f.waitForBatchEnd(10000));
        w->WriteBtn->click();
        QVERIFY(f.waitForSr(2, 10000));
        QVERIFY(f.log().contains("ss"));
        QVERIFY(f.messages.isEmpty());
        KnownUnit::CheckKept(unit, f.sim->state());
    }

    // A write cut short leaves the page as read: Program works again.
    void programKeptAfterAWriteGaveUp()
    {
        DeviceUnitFixture f;
        QVERIFY(f.open());
        VOZErod *w = f.w;
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        giveUpAt(f, "wi", [w] { w->WriteBtn->click(); });
        if (QTest::currentTestFailed())
            return;

        f.messages.clear();
        f.sim->clearLog();
        w->WriteBtn->click();
        QVERIFY(f.messages.isEmpty());
        QVERIFY(f.waitForSr(1, 10000));
        QVERIFY(f.log().contains("ss"));
        QVERIFY(f.messages.isEmpty());
    }

    // Each identification starts over: a unit met with nothing but its
    // identification (here the programming mode Revert passes through) has
    // nothing of its settings on the page. With no unit connected Program
    // reaches nothing and says nothing.
    void identificationStartsOver()
    {
        DeviceUnitFixture f;
        QVERIFY(f.open());
        VOZErod *w = f.w;
        w->WriteBtn_Action();
        QVERIFY(f.waitFor([&] { return f.linkIdle(); }));
        QVERIFY(f.messages.isEmpty());
        QVERIFY(f.log().isEmpty());

        f.connect();
        QVERIFY(f.waitForBatchEnd());
        bool clicked = false;
        connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
            if (clicked || request != "E")
                return;
            clicked = true;
            QTimer::singleShot(0, this, [&] { w->WriteBtn->click(); });
        });
        f.sim->clearLog();
        w->KT1->Button(QStringLiteral("Revert"))->click();
        QVERIFY(f.waitFor([&] { return clicked && f.log().contains("sr") && f.linkIdle(); }, 10000));
        disconnect(f.sim.get(), nullptr, this, nullptr);
        QCOMPARE(f.messages, QStringList{kNotAllRead});
        for (const QByteArray &request : f.log())
            QVERIFY2(!request.startsWith("wi") && request != "ss", request.toHex().constData());

        // Its read is complete: Program goes through again.
        f.messages.clear();
        w->WriteBtn->click();
        QVERIFY(f.waitForSr(2, 10000));
        QVERIFY(f.log().contains("ss"));
        QVERIFY(f.messages.isEmpty());
    }

private:
    // From the first request beginning at on, the unit answers nothing; the window's
    // clock jumps past the time-out of every try, so the link gives up at once.
    void stopAnsweringAt(DeviceUnitFixture &f, const QByteArray &at)
    {
        realTime.start();
        skipped = 0;
        clockBase = Clock::Milliseconds();
        Clock::SetSource([this] { return clockBase + realTime.elapsed() + skipped; });
        connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [this, &f, at](const QByteArray &request) {
            if (!request.startsWith(at))
                return;
            f.sim->setFaults({.silent = true});
            QTimer::singleShot(0, this, [this] { skipped += 1000; });  // past its time-out
        });
    }

    // What start begins gives up at the first request beginning at: the window
    // says the display did not answer, and the link stays connected.
    void giveUpAt(DeviceUnitFixture &f, const QByteArray &at, const std::function<void()> &start)
    {
        stopAnsweringAt(f, at);
        start();
        QVERIFY(f.waitFor([&] { return !f.messages.isEmpty(); }, 20000));
        disconnect(f.sim.get(), nullptr, this, nullptr);
        f.sim->setFaults({});
        QCOMPARE(f.messages, QStringList{kGaveUp});
        QVERIFY(f.w->Sline->isConnected);
    }


    QElapsedTimer realTime;
    qint64 clockBase = 0;
    qint64 skipped = 0;
};

QTEST_MAIN(ProgramDuringReadTest)
#include "tst_program_during_read.moc"
