// The layout toolbar against the simulated unit: its four buttons and the page
// selector, what each button puts on the wire, Revert bringing back the unit's
// stored layout, Clear All, and Duplicate's enabling following the selection
// whatever empties it.
#include "LayoutWindowFixture.h"
#include "WindowFixture.h"

#include "app/MenuBar1.h"
#include "app/Resources.h"
#include "link/RequestLogMatch.h"
#include "transfer/LayoutFile.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/Palette.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
using kv7sim::ObjectKind;
const QByteArray kEscapes("\x1b\x1b");

// The layout changes that send their objects, pause, then send their totals.
enum class Change { Template, Import, ClearPage, ClearAll, ClearScreen, Duplicate, Drop };
} // namespace
Q_DECLARE_METATYPE(Change)

class LayoutToolbarTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        MenuBar1::instance();
        QVERIFY(f.open());
        QVERIFY(f.connectToSim());
    }
    void cleanup() { f.close(); }

    void buttonsAndPageSelector()
    {
        KillerToolBar *bar = f.window->KT1;
        QCOMPARE(bar->ButtonNames(), (QStringList{"Save", "Revert", "ClearP", "ClearA"}));
        const QStringList captions{"Save Layout", "Revert", "Clear Page", "Clear All"};
        QToolButton *last = nullptr;
        for (int i = 0; i < 4; ++i) {
            QToolButton *button = bar->Button(bar->ButtonNames().at(i));
            QVERIFY(button);
            QCOMPARE(button->text(), captions.at(i));
            QCOMPARE(button->toolTip(), captions.at(i));
            QVERIFY2(!button->icon().isNull(), qPrintable(captions.at(i)));
            QVERIFY(button->isEnabled() && button->isVisible());
            if (last)
                QVERIFY(button->x() > last->x());
            last = button;
        }
        QCOMPARE(bar->IconSize(), 32);
        QVERIFY(bar->NoCustomize);
        QVERIFY(!bar->Vertical());
        QVERIFY(!bar->IsPreference());
        QCOMPARE(WindowFixture::ContentGeometry(f.window, bar), QRect(114, 18, 717, 50));
        // The page selector is the last item, after a gap, at the right end.
        QCOMPARE(f.window->Page->parentWidget(), static_cast<QWidget *>(bar));
        QVERIFY(f.window->Page->isVisible());
        QVERIFY(f.window->Page->x() > last->geometry().right() + 20);
        QVERIFY(f.window->Page->geometry().right() >= bar->width() - 12);
        QCOMPARE(f.window->Page->count(), 5);
        QCOMPARE(f.window->Page->currentIndex(), 0);
    }

    void buttonRequestsOnTheWire_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("first");  // how many requests are compared
        QTest::addColumn<QList<QByteArray>>("requests");
        // A gauge on page "1" (shown) and a bar on page "2".
        Bar bar;
        bar.x = 100;
        bar.y = 40;
        bar.width = 20;
        bar.height = 10;
        bar.col = 1;
        bar.page = 3;
        bar.pos = 1;
        const QByteArray barPacket = ObjectPacket::For(bar, 1);
        QTest::newRow("Save") << "Save" << 1 << QList<QByteArray>{"sg"};
        QTest::newRow("Revert") << "Revert" << 4 << QList<QByteArray>{kEscapes, "V", "E", "VV"};
        QTest::newRow("ClearP") << "ClearP" << 5
                                << QList<QByteArray>{"sl", barPacket, totalsRequest(0, 0, 1, 0, 0),
                                                     totalsRequest(0, 0, 1, 0, 0), "sr"};
        QTest::newRow("ClearA") << "ClearA" << 1 << QList<QByteArray>{totalsRequest(0, 0, 0, 0, 0)};
    }
    void buttonRequestsOnTheWire()
    {
        QFETCH(QString, button);
        QFETCH(int, first);
        QFETCH(QList<QByteArray>, requests);
        f.choosePage(1);
        QVERIFY(f.add(ObjKind::Bar, 100, 40));
        f.choosePage(0);
        QVERIFY(f.add(ObjKind::Gauge, 40, 40));
        QVERIFY(f.waitIdle());
        f.sim->clearLog();

        f.window->KT1->Button(button)->click();
        QVERIFY(f.waitIdle());
        QVERIFY(f.settle());
        QVERIFY(f.waitIdle());
        const QList<QByteArray> log = f.requests();
        const QList<QByteArray> retried = f.window->Sline->retriedRequests();
        if (first == requests.size() && button != QLatin1String("Revert"))
            COMPARE_REQUESTS(log, requests, retried);
        else
            QCOMPARE(RequestLogMatch::withoutRetries(log, retried).mid(0, first), requests);
        QVERIFY(f.messages.isEmpty());
    }

    void saveStoresTheLayoutOnTheUnit()
    {
        QVERIFY(f.add(ObjKind::Gauge, 40, 40));
        QVERIFY(f.waitIdle());
        f.window->KT1_Action(QStringLiteral("save"), QStringLiteral("Save Layout"));
        QVERIFY(f.waitIdle());
        QCOMPARE(f.sim->state().layoutSaves, 1);
        QVERIFY(f.sim->state().savedLayout.has_value());
        QCOMPARE(f.sim->state().savedLayout->gauges.count, 1);
    }

    // "Save Layout" clicked while a change has sent part of itself: the unit
    // must not store a layout whose objects and totals disagree. The click is
    // refused with a message; once the change's totals are queued it stores.
    void saveDuringALayoutChange_data()
    {
        QTest::addColumn<Change>("change");
        // true: clicked as the change's first pause begins; false: as the unit
        // receives the change's first totals (a later pause may still run).
        QTest::addColumn<bool>("atFirstPause");
        const struct
        {
            const char *name;
            Change change;
        } changes[] = {
            {"template", Change::Template},     {"import", Change::Import},
            {"Clear Page", Change::ClearPage},  {"Clear All", Change::ClearAll},
            {"Clear Screen", Change::ClearScreen}, {"Duplicate", Change::Duplicate},
            {"palette drop", Change::Drop},
        };
        for (const auto &c : changes) {
            QTest::addRow("%s, first pause", c.name) << c.change << true;
            QTest::addRow("%s, first totals", c.name) << c.change << false;
        }
    }
    void saveDuringALayoutChange()
    {
        QFETCH(Change, change);
        QFETCH(bool, atFirstPause);
        ConfirmWin::SetAnswerForTests([](const QString &) { return true; });
        // A gauge and a light on page "1" (shown), selected, and a bar on page "2".
        f.choosePage(1);
        QVERIFY(f.add(ObjKind::Bar, 100, 40));
        f.choosePage(0);
        auto gauge = f.add(ObjKind::Gauge, 40, 40);
        auto light = f.add(ObjKind::Light, 150, 20);
        f.window->Editor->Sel(gauge, false);
        f.window->Editor->Sel(light, true);
        QVERIFY(f.waitIdle());
        f.sim->clearLog();

        QToolButton *save = f.window->KT1->Button(QStringLiteral("Save"));
        bool clicked = false;
        const auto clickSave = [&] {
            if (clicked)
                return;
            clicked = true;
            QTimer::singleShot(0, save, [save] { save->click(); });
        };
        // A drop's object is made from the event loop once the drop returns: its
        // click is posted behind it, below.
        if (atFirstPause && change != Change::Drop)
            clickSave();
        else if (!atFirstPause)
            connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, this, [&](const QByteArray &request) {
                if (request.startsWith("ws"))
                    clickSave();
            });

        // Each change runs to its end here; the click comes from inside it.
        switch (change) {
        case Change::Template: f.window->LoadFile(Resources::BarTachTo9()); break;
        case Change::Import: {
            auto bar = std::make_shared<Bar>();
            bar->x = 10;
            bar->y = 50;
            bar->width = 30;
            bar->height = 8;
            QByteArray image = LayoutFile::Write({bar});
            image[1] = 0;  // no erase question: added to the page
            f.window->LoadFile(image);
            break;
        }
        case Change::ClearPage: f.window->KT1->Button(QStringLiteral("ClearP"))->click(); break;
        case Change::ClearAll: f.window->KT1->Button(QStringLiteral("ClearA"))->click(); break;
        case Change::ClearScreen: QVERIFY(f.window->TheLCD->EditClear_Action()); break;
        case Change::Duplicate: QVERIFY(f.window->TheLCD->EditDuplicate_Action()); break;
        case Change::Drop: {
            std::unique_ptr<QMimeData> data(Palette::DragData(2));
            QDropEvent drop(QPointF(90, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            f.window->Editor->drop(drop);
            if (atFirstPause)
                clickSave();
            break;
        }
        }
        QVERIFY(f.waitFor([&] { return clicked && f.linkIdle(); }));
        QVERIFY(f.waitIdle());
        QVERIFY(f.settle());
        QVERIFY(f.waitIdle());
        disconnect(f.sim.get(), nullptr, this, nullptr);

        const bool stored = f.requests().contains("sg");
        if (atFirstPause)
            QVERIFY2(!stored, "stored while the change was partly sent");
        if (stored) {
            // After the change's last totals: what it stored is what it shows.
            QCOMPARE(f.sim->state().layoutSaves, 1);
            QVERIFY(*f.sim->state().savedLayout == f.sim->state().layout);
            QVERIFY(f.messages.isEmpty());
        } else {
            QCOMPARE(f.sim->state().layoutSaves, 0);
            QCOMPARE(f.messages.size(), 1);
            QVERIFY(f.messages.first().contains(QStringLiteral("not saved")));
        }
        // The change itself went through whole.
        QCOMPARE(f.sim->state().layout.gauges.count, int(f.window->TheLCD->gauges.size()));
        QCOMPARE(f.sim->state().layout.bars.count, int(f.window->TheLCD->bars.size()));
        QCOMPARE(f.sim->state().layout.lights.count, int(f.window->TheLCD->lights.size()));
        QCOMPARE(f.sim->state().layout.texts.count, int(f.window->TheLCD->txts.size()));

        // Clicked again once it is sent, it stores.
        f.messages.clear();
        save->click();
        QVERIFY(f.waitIdle());
        QVERIFY(*f.sim->state().savedLayout == f.sim->state().layout);
        QVERIFY(f.messages.isEmpty());
    }

    void revertShowsTheUnitsLayout()
    {
        // The unit stores a gauge on page "1" and a bar on page "2".
        auto gauge = std::static_pointer_cast<Gauge>(f.add(ObjKind::Gauge, 40, 40));
        f.choosePage(1);
        QVERIFY(f.add(ObjKind::Bar, 100, 40));
        QVERIFY(f.waitIdle());
        f.window->KT1->Button(QStringLiteral("Save"))->click();
        QVERIFY(f.waitIdle());
        // Local edits after it: a new text, the gauge moved, page "2" shown with
        // the text selected.
        auto text = f.add(ObjKind::Txt, 150, 80);
        gauge->x = 60;
        f.window->SendGauge(gauge.get(), true);
        f.window->Editor->Sel(text, false);
        QVERIFY(f.waitIdle());
        QCOMPARE(f.window->Order.size(), 2);
        const kv7sim::Layout stored = *f.sim->state().savedLayout;
        QVERIFY(!(f.sim->state().layout == stored));

        f.window->KT1->Button(QStringLiteral("Revert"))->click();
        QVERIFY(f.waitFor([this] {
            return f.window->TheLCD->txts.isEmpty() && f.window->TheLCD->gauges.size() == 1 && f.linkIdle();
        }));
        QVERIFY(f.waitIdle());
        // The unit restarted with its stored layout, and the canvas shows it.
        QVERIFY(f.sim->state().layout == stored);
        QCOMPARE(f.window->TheLCD->gauges.size(), 1);
        QCOMPARE(f.window->TheLCD->gauges.first()->x, 40);
        QCOMPARE(f.window->TheLCD->gauges.first()->page, 2);
        QCOMPARE(f.window->TheLCD->bars.size(), 1);
        QCOMPARE(f.window->TheLCD->bars.first()->page, 3);
        QVERIFY(f.window->TheLCD->txts.isEmpty());
        // The page chosen stays, with its drawing order; nothing stays selected.
        QCOMPARE(f.window->Page->currentIndex(), 1);
        QCOMPARE(f.window->Order.size(), 1);
        QCOMPARE(f.window->Order.first()->Kind(), ObjKind::Bar);
        QVERIFY(f.window->TheLCD->SelObj.isEmpty());
        QCOMPARE(f.window->Info->currentIndex(), 0);
        QVERIFY(!MenuBar1::EditDuplicate()->isEnabled());
        QVERIFY(f.inkIn(QRect(98, 38, 24, 14)) > 0);
        QVERIFY(f.messages.isEmpty());
    }

    void clearAllTwiceSendsZeroTotalsEachTime()
    {
        QVERIFY(f.add(ObjKind::Gauge, 40, 40));
        f.choosePage(2);
        auto light = f.add(ObjKind::Light, 20, 20);
        f.window->Editor->Sel(light, false);
        QVERIFY(f.waitIdle());
        f.sim->clearLog();

        QToolButton *clearAll = f.window->KT1->Button(QStringLiteral("ClearA"));
        // The second click lands while the first still pauses before its totals.
        QTimer::singleShot(0, clearAll, [clearAll] { clearAll->click(); });
        clearAll->click();
        QVERIFY(f.waitIdle());
        QVERIFY(f.settle());
        QVERIFY(f.waitIdle());
        const QByteArray zeros = totalsRequest(0, 0, 0, 0, 0);
        COMPARE_REQUESTS(f.requests(), (QList<QByteArray>{zeros, zeros}), f.window->Sline->retriedRequests());
        QCOMPARE(f.sim->state().layout.gauges.count, 0);
        QCOMPARE(f.sim->state().layout.lights.count, 0);
        QVERIFY(f.window->TheLCD->gauges.isEmpty() && f.window->TheLCD->lights.isEmpty());
        QVERIFY(f.window->Order.isEmpty());
        QVERIFY(f.window->TheLCD->SelObj.isEmpty());
        QCOMPARE(f.window->Info->currentIndex(), 0);
        QVERIFY(!MenuBar1::EditDuplicate()->isEnabled());
        QVERIFY(f.window->Page->isEnabled());
        QCOMPARE(f.window->Page->currentIndex(), 2);

        // Clicked again on an empty layout: zeros once more.
        f.sim->clearLog();
        clearAll->click();
        QVERIFY(f.waitIdle());
        COMPARE_REQUESTS(f.requests(), QList<QByteArray>{zeros}, f.window->Sline->retriedRequests());
    }

    void duplicateFollowsEveryChangeOfSelection_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("Clear Page button") << "ClearP";
        QTest::newRow("import of an empty layout") << "import";
        QTest::newRow("read back") << "read";
    }
    void duplicateFollowsEveryChangeOfSelection()
    {
        QFETCH(QString, change);
        QAction *duplicate = MenuBar1::EditDuplicate();
        QVERIFY(duplicate);
        auto gauge = f.add(ObjKind::Gauge, 40, 40);
        QVERIFY(f.waitIdle());
        f.window->Editor->Sel(gauge, false);
        QVERIFY(duplicate->isEnabled());

        if (change == QLatin1String("ClearP")) {
            f.window->KT1->Button(QStringLiteral("ClearP"))->click();
        } else if (change == QLatin1String("import")) {
            // No question, no records: the import only replaces the selection.
            f.window->LoadFile(QByteArray::fromHex("020000"));
        } else {
            f.window->ReadBtn_Action();
            QVERIFY(f.waitFor([this] { return f.window->TheLCD->SelObj.isEmpty(); }));
        }
        QVERIFY(f.waitIdle());
        QVERIFY(f.window->TheLCD->SelObj.isEmpty());
        QVERIFY(!duplicate->isEnabled());
        QVERIFY(f.messages.isEmpty());
    }

private:
    LayoutWindowFixture f;
};

QTEST_MAIN(LayoutToolbarTest)
#include "tst_layout_toolbar.moc"
