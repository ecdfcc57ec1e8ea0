// Program clicked while Read is still filling the Settings page, against a unit
// that answers late: until the last reply of the read is applied Program
// refuses with a message, and the unit keeps what it holds either way.
#include "device/CellTyping.h"
#include "device/DeviceUnitFixture.h"

#include "device/SettingsRecord.h"
#include "ui/panels/FormControls.h"

#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kStillReading =
    QStringLiteral("The settings are still being read from the display. Press Program once they are shown.");
} // namespace

class ProgramDuringReadTest : public QObject
{
    Q_OBJECT
private slots:
    void programRefusedUntilThePageIsRead_data()
    {
        QTest::addColumn<QByteArray>("at");
        QTest::addColumn<int>("delayMs");
        // Clicked when the unit receives the request: before its reply (late
        // unit), at it, or just after the reply before it was applied.
        for (const char *at : {"rl", "ra", "ri", "rf", "ro", "rz", "sr"}) {
            for (const int delay : {0, 20, 40})
                QTest::addRow("at %s, %d ms", at, delay) << QByteArray(at) << delay;
        }
    }
    void programRefusedUntilThePageIsRead()
    {
        QFETCH(QByteArray, at);
        QFETCH(int, delayMs);
        DeviceUnitFixture f;
        QVERIFY(f.open());
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        VOZErod *w = f.w;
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
        w->ReadBtn->click();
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

    void programFreeAgainAfterAGiveUp()
    {
        // The unit stops answering at the odometer; the link gives the read up,
        // and Program is no longer held back.
        DeviceUnitFixture f;
        QVERIFY(f.open());
        f.connect();
        QVERIFY(f.waitForBatchEnd());
        // The window's clock jumps past the time-out of every unanswered "ro".
        realTime.start();
        clockBase = Clock::Milliseconds();
        Clock::SetSource([this] { return clockBase + realTime.elapsed() + skipped; });
        connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
            if (request == "ro") {
                f.sim->setFaults({.silent = true});
                QTimer::singleShot(0, this, [this] { skipped += 1000; });  // past its time-out
            }
        });
        f.w->ReadBtn->click();
        QVERIFY(f.waitFor([&] { return !f.messages.isEmpty(); }, 20000));
        disconnect(f.sim.get(), nullptr, this, nullptr);
        f.sim->setFaults({});
        QVERIFY(!f.w->SettingsBeingRead());
        f.messages.clear();
        f.sim->clearLog();
        f.w->WriteBtn->click();
        QVERIFY(f.waitForSr(1));
        QVERIFY(f.log().contains("ss"));
        QVERIFY(f.messages.isEmpty());
    }

private:
    QElapsedTimer realTime;
    qint64 clockBase = 0;
    qint64 skipped = 0;
};

QTEST_MAIN(ProgramDuringReadTest)
#include "tst_program_during_read.moc"
