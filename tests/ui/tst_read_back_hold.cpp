// The read batch holds the editor: whatever the user does while the unit's
// layout is being read back into the canvas, against a unit that answers late,
// the unit ends holding every object of every page and the canvas shows them.
// A read cut off by a give-up or a disconnect frees the editor at once.
#include "LayoutWindowFixture.h"
#include "app/TestShard.h"

#include "app/ConfirmWin.h"
#include "app/MenuBar1.h"
#include "device/UnitLayout.h"
#include "link/Packet.h"
#include "link/RequestLogMatch.h"
#include "transfer/LayoutFile.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/Palette.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
enum class Start { Revert, Read, Connect };
// How a read is cut short: the unit stops answering, or the user disconnects.
enum class Cut { GiveUp, Disconnect };
enum class Action { ArrowKey, ArrowKeySelected, PaletteDrop, ClearAll, ClearPage, PageChange, Import };
// When the action fires around the unit's identification: once "VV" is queued,
// as the unit receives it, or as the unit receives the request after it.
enum class Moment { Before, At, After };
} // namespace
Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Moment)
Q_DECLARE_METATYPE(Cut)

class ReadBackHoldTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        if (TestShard::CaseRunsElsewhere())
            QSKIP("This case runs in another process of this test.");
        MenuBar1::instance();
        f.messages.clear();
        QVERIFY(f.open());
        ConfirmWin::SetAnswerForTests([](const QString &) { return false; });
        QVERIFY(f.connectToSim());
        // The unit holds objects of every kind on three pages, and has stored them.
        UnitLayout::Fill(f.sim->state(), {3, 4, 3, 3, 1}, 3);
        f.sim->state().savedLayout = f.sim->state().layout;
        stored = f.sim->state().layout;
    }
    void cleanup() { f.close(); }

    void actionDuringTheReadLosesNothing_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<Action>("action");
        // The request whose arrival starts the action: before any kind is read,
        // or (for the page change, which needs objects to renumber) half-way.
        QTest::addColumn<QByteArray>("during");
        QTest::addColumn<int>("delayMs");
        const struct
        {
            const char *name;
            Action action;
            const char *during;
        } actions[] = {
            {"arrow key", Action::ArrowKey, "rg"},   {"palette drop", Action::PaletteDrop, "rg"},
            {"Clear All", Action::ClearAll, "rg"},   {"Clear Page", Action::ClearPage, "rg"},
            {"page change", Action::PageChange, "rx"}, {"import", Action::Import, "rg"},
        };
        for (const Start start : {Start::Revert, Start::Read}) {
            for (const auto &a : actions) {
                for (const int delay : {0, 20, 40}) {
                    QTest::addRow("%s, %s, %d ms", start == Start::Revert ? "Revert" : "Read", a.name, delay)
                        << start << a.action << QByteArray(a.during) << delay;
                }
            }
        }
    }
    void actionDuringTheReadLosesNothing()
    {
        QFETCH(Start, start);
        QFETCH(Action, action);
        QFETCH(QByteArray, during);
        QFETCH(int, delayMs);
        f.sim->setFaults({.delayMs = delayMs});
        bool fired = false;
        bool done = false;
        connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
            if (fired || request != during)
                return;
            fired = true;
            // From the event loop, as the user's own input arrives.
            QTimer::singleShot(0, this, [&] {
                act(action);
                done = true;
            });
        });

        if (start == Start::Revert)
            f.window->KT1->Button(QStringLiteral("Revert"))->click();
        else
            f.window->ReadBtn->click();
        QVERIFY(f.waitFor([&] { return done; }));
        QVERIFY(f.waitFor([&] { return !f.window->LayoutBeingRead(); }));
        QVERIFY(f.waitIdle());
        QVERIFY(f.settle());
        QVERIFY(f.waitIdle());
        disconnect(f.sim.get(), nullptr, this, nullptr);

        QCOMPARE(f.window->Page->currentIndex(), 0);
        checkNothingLost();
    }

    // Revert, and a connection made again, each end with the unit identifying
    // itself and its layout read back. A key or Clear All begun around that
    // identification pauses before its totals; the pause must not end by
    // counting the lists the identification emptied, and nothing the canvas
    // queued meanwhile may reach the unit ahead of its read batch.
    void actionAroundTheIdentificationLosesNothing_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<Action>("action");
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<int>("delayMs");
        const struct
        {
            const char *name;
            Action action;
        } actions[] = {
            {"arrow key", Action::ArrowKey},
            {"arrow key on a selection", Action::ArrowKeySelected},
            {"Clear All", Action::ClearAll},
        };
        const struct
        {
            const char *name;
            Moment moment;
        } moments[] = {{"before", Moment::Before}, {"at", Moment::At}, {"after", Moment::After}};
        for (const Start start : {Start::Revert, Start::Connect}) {
            for (const auto &a : actions) {
                for (const auto &m : moments) {
                    for (const int delay : {0, 20, 40}) {
                        QTest::addRow("%s, %s %s \"VV\", %d ms", start == Start::Revert ? "Revert" : "connection",
                                      a.name, m.name, delay)
                            << start << a.action << m.moment << delay;
                    }
                }
            }
        }
    }
    void actionAroundTheIdentificationLosesNothing()
    {
        QFETCH(Start, start);
        QFETCH(Action, action);
        QFETCH(Moment, moment);
        QFETCH(int, delayMs);
        // The canvas shows what the unit holds, as after any earlier connection.
        f.window->ReadBtn->click();
        QVERIFY(f.waitFor([this] { return !f.window->LayoutBeingRead(); }));
        QVERIFY(f.waitIdle());
        QCOMPARE(f.window->Order.size(), 4);
        if (action == Action::ArrowKeySelected) {
            f.window->Editor->Sel(f.window->Order.first(), false);
            QCOMPARE(f.window->TheLCD->SelObj.size(), 1);
            // The panel's fill sends the object again; a disconnect before its
            // answer would rightly warn of a change cut off.
            QVERIFY(f.waitIdle());
        }
        if (start == Start::Connect) {
            f.window->ConButton_Action();
            QVERIFY(f.waitFor([this] { return !f.window->Sline->Opened; }));
        }
        f.sim->setFaults({.delayMs = delayMs});
        bool fired = false;
        bool done = false;
        bool identifying = false;
        const auto fire = [&] {
            if (fired)
                return;
            fired = true;
            // From the event loop, as the user's own input arrives.
            QTimer::singleShot(0, this, [&] {
                act(action);
                done = true;
            });
        };
        if (moment == Moment::Before) {
            // Just after "VV" is queued, before the unit has it.
            connect(f.window->Sline, &SuperSerial::Connecting, this, fire);
            connect(f.window->Sline, &SuperSerial::PacketSucceeded, this, [&](Packet *p) {
                if (p && p->Type == AckCR && p->Final == "E")
                    fire();
            });
        }
        connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
            if (moment == Moment::At && request == "VV")
                fire();
            else if (moment == Moment::After && identifying)
                fire();
            identifying = request == "VV";
        });

        if (start == Start::Revert)
            f.window->KT1->Button(QStringLiteral("Revert"))->click();
        else
            f.window->ConButton_Action();
        QVERIFY(f.waitFor([&] { return done; }));
        QVERIFY(f.waitFor([&] { return f.window->Sline->isConnected && !f.window->LayoutBeingRead(); }));
        QVERIFY(f.waitIdle());
        QVERIFY(f.settle());
        QVERIFY(f.waitIdle());
        disconnect(f.sim.get(), nullptr, this, nullptr);
        disconnect(f.window->Sline, nullptr, this, nullptr);

        checkNothingLost();
    }

    void holdCoversTheReadAndEndsWithIt()
    {
        f.sim->setFaults({.delayMs = 20});
        // Sampled whenever the unit is asked for something.
        QList<QPair<QByteArray, bool>> held;
        connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
            held.append({request.left(2), f.window->LayoutBeingRead() && !f.window->Page->isEnabled()});
            // Save and Revert are refused as well, and wait for nothing.
            if (request == "rb") {
                QTimer::singleShot(0, this, [this] {
                    f.window->KT1->Button(QStringLiteral("Save"))->click();
                    f.window->KT1->Button(QStringLiteral("Revert"))->click();
                });
            }
        });
        f.sim->clearLog();
        f.window->ReadBtn->click();
        QVERIFY(f.window->LayoutBeingRead());
        QVERIFY(f.waitFor([&] { return !f.window->LayoutBeingRead(); }));
        QVERIFY(f.waitIdle());
        disconnect(f.sim.get(), nullptr, this, nullptr);
        // Only the read batch went out (a request the link tried again may show twice).
        for (const QByteArray &request : f.requests())
            QVERIFY2(request == "sl" || request == "sr" || request.startsWith('r'), request.toHex().constData());
        // Held from the first read to the last layout reply; free once it is applied.
        for (int i = 0; i < 6; ++i)
            QVERIFY2(held.at(i).second, held.at(i).first.constData());
        QVERIFY(f.window->Page->isEnabled());
        // Neither the read nor its hold set the busy flag.
        QVERIFY(!Spec::WaitR);

        // Free again: Clear All acts.
        f.window->KT1->Button(QStringLiteral("ClearA"))->click();
        QVERIFY(f.waitIdle());
        QCOMPARE(f.sim->state().layout.gauges.count, 0);
        QVERIFY(f.window->TheLCD->gauges.isEmpty());
    }

    // A page read back with two objects at one drawing place is renumbered and
    // the layout re-sent behind the read batch, while the hold is still on: the
    // objects go, the totals do not (the lists hold the unit's own counts).
    void renumberedReadBackKeepsTheUnitsTotals()
    {
        Gauge gauge;
        gauge.x = 40;
        gauge.y = 30;
        gauge.radius = 12;
        gauge.page = 2;
        gauge.pos = 1;
        Txt text;
        text.text = "RPM";
        text.x = 100;
        text.y = 10;
        text.page = 2;
        text.pos = 1;
        kv7sim::Layout &layout = f.sim->state().layout;
        layout = {};
        layout.gauges.records = {ObjectRecord::ForGauge(gauge, 1)};
        layout.gauges.count = 1;
        layout.texts.records = {ObjectRecord::ForTxt(text, 1)};
        layout.texts.count = 1;
        f.sim->clearLog();

        f.window->ReadBtn->click();
        QVERIFY(f.waitFor([this] { return !f.window->LayoutBeingRead(); }));
        QVERIFY(f.waitIdle());
        const QList<QByteArray> log =
            RequestLogMatch::withoutRetries(f.requests(), f.window->Sline->retriedRequests());
        const qsizetype end = log.lastIndexOf("sr");
        QVERIFY(end > 0);
        QList<QByteArray> after;
        for (const QByteArray &request : log.mid(end + 1))
            after.append(request.left(2));
        QCOMPARE(after, (QList<QByteArray>{"wg", "wt"}));
        QCOMPARE(f.sim->state().layout.gauges.count, 1);
        QCOMPARE(f.sim->state().layout.texts.count, 1);
        QCOMPARE(f.window->TheLCD->gauges.first()->pos, 1);
        QCOMPARE(f.window->TheLCD->txts.first()->pos, 2);
        QCOMPARE(f.sim->state().layout.texts.records.first(), ObjectRecord::ForTxt(*f.window->TheLCD->txts.first(), 1));
    }

    void readCutShortLeavesTheEditorUsable_data()
    {
        QTest::addColumn<Cut>("cut");
        QTest::newRow("give-up") << Cut::GiveUp;
        QTest::newRow("Disconnect") << Cut::Disconnect;
    }
    void readCutShortLeavesTheEditorUsable()
    {
        QFETCH(Cut, cut);
        // At the texts the unit stops answering (the link tries again, then
        // gives the request up and drops the rest of the batch), or the user
        // disconnects.
        bool reached = false;
        connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
            if (reached || request != "rt")
                return;
            reached = true;
            if (cut == Cut::GiveUp)
                f.sim->setFaults({.silent = true});
            else
                QTimer::singleShot(0, this, [this] { f.window->ConButton_Action(); });
        });
        f.window->KT1->Button(QStringLiteral("Revert"))->click();
        QVERIFY(f.waitFor([&] { return reached; }));
        if (cut == Cut::GiveUp) {
            QVERIFY(f.window->LayoutBeingRead());
            QVERIFY(!f.window->Page->isEnabled());
            QVERIFY(f.waitFor([this] { return !f.messages.isEmpty(); }, 60000));
        } else {
            QVERIFY(f.waitFor([this] { return !f.window->Sline->Opened; }));
        }
        disconnect(f.sim.get(), nullptr, this, nullptr);
        f.sim->setFaults({});
        QVERIFY(f.waitIdle());
        // Free at once, connected or not.
        QVERIFY(!f.window->LayoutBeingRead());
        QVERIFY(f.window->Page->isEnabled());
        if (cut == Cut::Disconnect) {
            QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('|')));
            // Connected again, the unit's own read ends whatever the cut-off one held.
            QVERIFY(f.connectToSim());
            QVERIFY(!f.window->LayoutBeingRead());
        }
        QVERIFY(f.window->Sline->isConnected);

        // The canvas takes a drop again, and the unit gets the new text.
        const qsizetype texts = f.window->TheLCD->txts.size();
        std::unique_ptr<QMimeData> data(Palette::DragData(2));
        QDropEvent drop(QPointF(90, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        f.window->Editor->drop(drop);
        QVERIFY(f.waitFor([&] { return f.window->TheLCD->txts.size() == texts + 1; }));
        QVERIFY(f.waitIdle());
        QCOMPARE(f.sim->state().layout.texts.count, int(texts + 1));
        // The page selector changes the page shown again.
        f.choosePage(0);
        QTest::keyClick(f.window->Page, Qt::Key_Down);
        QCOMPARE(f.window->Page->currentIndex(), 1);
        // The layout toolbar acts again: Save Layout reaches the unit.
        f.sim->clearLog();
        f.window->KT1->Button(QStringLiteral("Save"))->click();
        QVERIFY(f.waitIdle());
        QVERIFY(f.requests().contains("sg"));
        if (cut == Cut::Disconnect) {
            // So does Program, once the new connection's read is complete.
            f.window->WriteBtn->click();
            QVERIFY(f.waitFor([this] { return f.requests().contains("ss"); }));
            QVERIFY(f.waitIdle());
            QVERIFY(f.messages.isEmpty());
        }
    }

private:
    // Every object of every page is still on the unit, in its place, and on the
    // canvas; the page shown is drawn from them (a text, a gauge, a bar and a
    // light); the editor is free again, and nothing was reported.
    void checkNothingLost()
    {
        QVERIFY(f.sim->state().layout == stored);
        QCOMPARE(f.window->TheLCD->gauges.size(), stored.gauges.count);
        QCOMPARE(f.window->TheLCD->txts.size(), stored.texts.count);
        QCOMPARE(f.window->TheLCD->bars.size(), stored.bars.count);
        QCOMPARE(f.window->TheLCD->lights.size(), stored.lights.count);
        QCOMPARE(f.window->TheLCD->Graphs.size(), stored.graphs.count);
        QCOMPARE(f.window->Order.size(), 4);
        QVERIFY(f.window->Page->isEnabled());
        QVERIFY(f.messages.isEmpty());
    }

    void act(Action action)
    {
        VOZErod *w = f.window;
        switch (action) {
        case Action::ArrowKey:
        case Action::ArrowKeySelected:
            // Held down: the repeat arrives while the first press still pauses.
            QTimer::singleShot(0, w->TheLCD, [w] { QTest::keyClick(w->TheLCD, Qt::Key_Left); });
            QTest::keyClick(w->TheLCD, Qt::Key_Left);
            break;
        case Action::PaletteDrop: {
            std::unique_ptr<QMimeData> data(Palette::DragData(2));
            QDropEvent drop(QPointF(90, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            w->Editor->drop(drop);
            // The drop's object is made from the event loop, after the drop returns.
            f.settle();
            break;
        }
        case Action::ClearAll: w->KT1->Button(QStringLiteral("ClearA"))->click(); break;
        case Action::ClearPage: w->KT1->Button(QStringLiteral("ClearP"))->click(); break;
        case Action::PageChange: QTest::keyClick(w->Page, Qt::Key_Down); break;
        case Action::Import: {
            auto gauge = std::make_shared<Gauge>();
            gauge->x = 50;
            gauge->y = 30;
            gauge->radius = 12;
            w->LoadFile(LayoutFile::Write({gauge}));
            break;
        }
        }
    }

    LayoutWindowFixture f;
    kv7sim::Layout stored;
};

QTEST_MAIN(ReadBackHoldTest)
#include "tst_read_back_hold.moc"
