// A disconnect or an unplug that cuts off changes on their way to the unit is
// told once, as a give-up is, also while a change pauses before its totals with
// all it queued answered; one with nothing but reads, an identification or a
// back-light write (the link's probe) on the way, or nothing at all, stays silent.
#include "LayoutWindowFixture.h"

#include "app/Clock.h"
#include "app/Resources.h"
#include "transfer/LayoutFile.h"
#include "transfer/LayoutTransfer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kChangesCutOff =
    QStringLiteral("The display was disconnected; the last changes may not have reached it or been stored in it.");

// A cut with no request to wait for (an empty "at") comes right after the work
// is queued; this one comes while the work pauses before its totals, everything
// it queued so far answered.
const QByteArray kInTotalsPause = QByteArrayLiteral("(totals pause)");

enum class Work { Nothing, Program, Template, Import, Read, Identify, BackLight };
enum class Cut { DisconnectButton, Unplug };
} // namespace
Q_DECLARE_METATYPE(Work)
Q_DECLARE_METATYPE(Cut)

class ChangesCutOffTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(f.open());
        // An import asks whether to erase the page first: no.
        ConfirmWin::SetAnswerForTests([](const QString &) { return false; });
        QVERIFY(f.connectToSim());
        f.messages.clear();
    }
    void cleanup()
    {
        Clock::ResetSource();
        realTime.invalidate();
        heldAt = -1;
        f.close();
    }

    void toldOnceWhenChangesAreCutOff_data()
    {
        QTest::addColumn<Work>("work");
        // The request whose arrival at the unit cuts the link (none: at once).
        QTest::addColumn<QByteArray>("at");
        QTest::addColumn<Cut>("cut");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("told");
        const struct
        {
            const char *name;
            Work work;
            const char *at;
            bool told;
        } rows[] = {
            {"Program, at its odometer", Work::Program, "wo", true},
            {"Program, at its first analog table", Work::Program, "wz", true},
            {"template, at its bracket", Work::Template, "sl", true},
            {"template, at its totals", Work::Template, "ws", true},
            {"import, at its bracket", Work::Import, "sl", true},
            {"import, at its object", Work::Import, "wg", true},
            {"import, inside its totals pause", Work::Import, kInTotalsPause.constData(), true},
            {"back-light, queued", Work::BackLight, "", false},
            {"back-light, at its write", Work::BackLight, "wf", false},
            {"nothing pending", Work::Nothing, "", false},
            {"Read, at its settings", Work::Read, "ri", false},
            {"Read, at its layout", Work::Read, "rg", false},
            {"identification", Work::Identify, "VV", false},
        };
        for (const auto &row : rows) {
            for (const Cut cut : {Cut::DisconnectButton, Cut::Unplug}) {
                for (const int delay : {0, 40}) {
                    QTest::addRow("%s, %s, %d ms", row.name, cut == Cut::Unplug ? "unplugged" : "Disconnect",
                                  delay)
                        << row.work << QByteArray(row.at) << cut << delay << row.told;
                }
            }
        }
    }
    void toldOnceWhenChangesAreCutOff()
    {
        QFETCH(Work, work);
        QFETCH(QByteArray, at);
        QFETCH(Cut, cut);
        QFETCH(int, delayMs);
        QFETCH(bool, told);
        VOZErod *w = f.window;
        f.sim->setFaults({.delayMs = delayMs});
        if (work == Work::Identify) {
            w->ConButton->click();
            QVERIFY(f.waitFor([&] { return !w->Sline->Opened; }));
            QVERIFY(f.settle());
            QVERIFY(f.messages.isEmpty());
        }
        bool cutDone = false;
        const auto cutNow = [&] {
            if (cut == Cut::Unplug)
                f.sim->unplug();
            else
                w->ConButton->click();
            cutDone = true;
        };
        QTimer inPause;
        if (at == kInTotalsPause) {
            // Held, the program's clock keeps the change inside its totals
            // pause until the link has been cut.
            holdClock(true);
            connect(&inPause, &QTimer::timeout, this, [&] {
                if (!cutDone && w->Transfer().ChangeUnderWay() && w->Sline->Packets.isEmpty()
                    && !w->Sline->CurrentPacket)
                    cutNow();
                // An unplug is noticed a moment later: the pause holds until then.
                if (cutDone && !w->Sline->Opened)
                    holdClock(false);
            });
            inPause.start(5);
        } else if (!at.isEmpty()) {
            connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
                if (cutDone || !request.startsWith(at))
                    return;
                // From the event loop, as the user's click or the unplug arrives.
                QTimer::singleShot(0, this, [&] {
                    if (!cutDone)
                        cutNow();
                });
            });
        }

        switch (work) {
        case Work::Nothing: break;
        case Work::Program:
            w->Pages->setCurrentIndex(0);
            w->WriteBtn->click();
            break;
        case Work::Template: w->LoadFile(Resources::BarTachTo9()); break;
        case Work::Import: {
            auto gauge = std::make_shared<Gauge>();
            gauge->x = 50;
            gauge->y = 30;
            gauge->radius = 12;
            auto text = std::make_shared<Txt>();
            text->x = 10;
            text->y = 10;
            w->LoadFile(LayoutFile::Write({gauge, text}));
            break;
        }
        case Work::Read: w->ReadBtn->click(); break;
        case Work::Identify: w->ConButton->click(); break;
        case Work::BackLight: w->BL->setValue(w->BL->value() == 15 ? 14 : 15); break;
        }
        if (at.isEmpty())
            cutNow();
        QVERIFY(f.waitFor([&] { return cutDone && !w->Sline->Opened; }));
        // Whatever was still to be queued meets a closed link; the message is deferred.
        QVERIFY(f.waitFor([&] { return !Spec::WaitR && w->Sline->Packets.isEmpty(); }));
        QVERIFY(f.settle());
        disconnect(f.sim.get(), nullptr, this, nullptr);
        QCOMPARE(f.messages, told ? QStringList{kChangesCutOff} : QStringList{});
        QVERIFY(w->stat->text() == QStringLiteral("Status: Disconnected"));
    }

private:
    // The program's clock stands still while held, and runs on from there.
    void holdClock(bool hold)
    {
        if (!realTime.isValid()) {
            realTime.start();
            clockBase = Clock::Milliseconds();
            Clock::SetSource([this] { return clockBase + (heldAt >= 0 ? heldAt : realTime.elapsed()); });
        }
        heldAt = hold ? realTime.elapsed() : -1;
    }

    LayoutWindowFixture f;
    QElapsedTimer realTime;
    qint64 clockBase = 0;
    qint64 heldAt = -1;
};

QTEST_MAIN(ChangesCutOffTest)
#include "tst_changes_cut_off.moc"
