// The page selector: choosing a page shows it and makes it the page that every
// page-wide action works on (drawing order, Clear Page, saving, drops, imports),
// while the selection and the property panel stay; work on the page that waits
// keeps the selector from changing the page under it.
#include "LayoutWindowFixture.h"

#include "transfer/LayoutFile.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/Palette.h"

#include <QFile>
#include <QMimeData>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
using kv7sim::ObjectKind;

// Each of the first three pages holds one object in its own part of the screen.
const QRect kGaugeArea(12, 38, 48, 46);  // gauge at (35, 60), radius 20, page "1"
const QRect kBarArea(98, 38, 24, 14);    // bar at (100, 40), page "2"
const QRect kTextArea(186, 56, 44, 26);  // text at (190, 60), page "3"

// Pages of the objects the unit holds of a kind.
QList<int> unitPages(kv7sim::SimUnit &sim, ObjectKind unitKind, ObjKind kind)
{
    QList<int> pages;
    for (const QByteArray &record : sim.state().objects(unitKind)) {
        const DisplayObjectPtr obj = ObjectRecord::Read(kind, record);
        pages.append(obj ? obj->page : -1);
    }
    return pages;
}
// Notes each change of a control's enabled state, with what the callback saw then.
class EnabledWatch : public QObject
{
public:
    EnabledWatch(QWidget *control, std::function<QString()> seen) : m_seen(std::move(seen))
    {
        control->installEventFilter(this);
    }
    QStringList changes;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            changes << QStringLiteral("%1 %2")
                           .arg(static_cast<QWidget *>(watched)->isEnabled() ? "enabled" : "disabled", m_seen());
        return false;
    }

private:
    std::function<QString()> m_seen;
};
} // namespace

class PageSelectorTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(f.open());
        QVERIFY(f.connectToSim());
        f.choosePage(0);
        gauge = f.add(ObjKind::Gauge, 35, 60);
        f.choosePage(1);
        bar = f.add(ObjKind::Bar, 100, 40);
        f.choosePage(2);
        text = f.add(ObjKind::Txt, 190, 60);
        QVERIFY(gauge && bar && text);
        QVERIFY(f.waitIdle());
        QCOMPARE(gauge->page, 2);
        QCOMPARE(bar->page, 3);
        QCOMPARE(text->page, 4);
        f.sim->clearLog();
    }
    void cleanup()
    {
        gauge.reset();
        bar.reset();
        text.reset();
        f.close();
    }

    void eachPageIsShownAndSavedAlone_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("page 1") << 0;
        QTest::newRow("page 2") << 1;
        QTest::newRow("page 3") << 2;
    }
    void eachPageIsShownAndSavedAlone()
    {
        QFETCH(int, row);
        const DisplayObjectPtr shown[] = {gauge, bar, text};
        const QRect areas[] = {kGaugeArea, kBarArea, kTextArea};
        // Come to the page from another one.
        f.choosePage(row == 0 ? 1 : 0);
        f.choosePage(row);

        QCOMPARE(f.window->Order, QList<DisplayObjectPtr>{shown[row]});
        for (int i = 0; i < 3; ++i) {
            if (i == row)
                QVERIFY2(f.inkIn(areas[i]) > 0, "the page's object is drawn");
            else
                QCOMPARE(f.inkIn(areas[i]), 0);
        }
        // Numbered 1 on every page already: choosing a page sends nothing.
        QVERIFY(f.waitIdle());
        QCOMPARE(f.requests(), QList<QByteArray>{});

        const QString path = f.dir.filePath(QStringLiteral("page.kv7"));
        QVERIFY(f.window->SaveLayoutTo(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<LayoutFile> saved = LayoutFile::Read(file.readAll());
        QVERIFY(saved);
        QCOMPARE(saved->records.size(), 1);
        QCOMPARE(saved->records.first()->Kind(), shown[row]->Kind());
    }

    void dropAndClearPageActOnThePageShown()
    {
        f.choosePage(0);
        f.choosePage(1);
        // A light dropped from the palette lands on the page shown, behind the bar.
        std::unique_ptr<QMimeData> data(Palette::DragData(4));
        QDropEvent drop(QPointF(150, 90), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        f.window->Editor->drop(drop);
        QVERIFY(f.waitFor([this] { return f.window->TheLCD->lights.size() == 1; }));
        QVERIFY(f.waitIdle());
        const DisplayObjectPtr light = f.window->TheLCD->lights.first();
        QCOMPARE(light->page, 3);
        QCOMPARE(light->pos, 2);
        QCOMPARE(f.window->Order, (QList<DisplayObjectPtr>{bar, light}));

        f.window->KT1->Button(QStringLiteral("ClearP"))->click();
        QVERIFY(f.waitIdle());
        // Pages 1 and 3 stay, on the canvas and on the unit.
        QVERIFY(f.window->Order.isEmpty());
        QCOMPARE(f.window->TheLCD->gauges.size(), 1);
        QCOMPARE(f.window->TheLCD->txts.size(), 1);
        QVERIFY(f.window->TheLCD->bars.isEmpty());
        QVERIFY(f.window->TheLCD->lights.isEmpty());
        QCOMPARE(gauge->pos, 1);
        QCOMPARE(text->pos, 1);
        QCOMPARE(unitPages(*f.sim, ObjectKind::Gauge, ObjKind::Gauge), QList<int>{2});
        QCOMPARE(unitPages(*f.sim, ObjectKind::Text, ObjKind::Txt), QList<int>{4});
        QCOMPARE(unitPages(*f.sim, ObjectKind::Bar, ObjKind::Bar), QList<int>{});
        QCOMPARE(unitPages(*f.sim, ObjectKind::Light, ObjKind::Light), QList<int>{});

        f.choosePage(0);
        QCOMPARE(f.window->Order, QList<DisplayObjectPtr>{gauge});
        QVERIFY(f.inkIn(kGaugeArea) > 0);
        f.choosePage(2);
        QCOMPARE(f.window->Order, QList<DisplayObjectPtr>{text});
        QVERIFY(f.messages.isEmpty());
    }

    void clicksAndDuplicateActOnThePageShown()
    {
        f.choosePage(0);
        f.choosePage(1);
        auto press = [this](int X, int Y) {
            const QPoint at(X * 3 + 1, Y * 3 + 1);
            QTest::mousePress(f.window->TheLCD, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(f.window->TheLCD, Qt::LeftButton, Qt::NoModifier, at);
        };
        // The text of page "3" is not hit from page "2"; the bar of page "2" is.
        press(193, 63);
        QVERIFY(f.window->TheLCD->SelObj.isEmpty());
        press(110, 45);
        QCOMPARE(f.window->TheLCD->SelObj, QList<DisplayObjectPtr>{bar});
        f.choosePage(2);
        press(193, 63);
        QCOMPARE(f.window->TheLCD->SelObj, QList<DisplayObjectPtr>{text});

        // A copy of the gauge of page "1", made while page "2" is shown, lands on page "2".
        f.choosePage(0);
        f.window->Editor->Sel(gauge, false);
        f.choosePage(1);
        QVERIFY(f.window->TheLCD->EditDuplicate_Action());
        QVERIFY(f.waitIdle());
        QCOMPARE(f.window->TheLCD->gauges.size(), 2);
        const DisplayObjectPtr copy = f.window->TheLCD->gauges.last();
        QCOMPARE(copy->page, 3);
        QCOMPARE(f.window->Order, (QList<DisplayObjectPtr>{bar, copy}));
        QCOMPARE(copy->pos, 2);
        QCOMPARE(unitPages(*f.sim, ObjectKind::Gauge, ObjKind::Gauge), (QList<int>{2, 3}));
        QVERIFY(f.inkIn(kGaugeArea) > 0);
    }

    void selectionAndPanelStay()
    {
        f.choosePage(0);
        f.window->Editor->Sel(gauge, false);
        QCOMPARE(f.window->Info->currentIndex(), int(ObjKind::Gauge));
        f.choosePage(1);
        QCOMPARE(f.window->TheLCD->SelObj, QList<DisplayObjectPtr>{gauge});
        QVERIFY(gauge->isSelected());
        QCOMPARE(f.window->Info->currentIndex(), int(ObjKind::Gauge));
        // The panel goes on editing the object of the hidden page.
        f.window->gseg->setText(QStringLiteral("7"));
        QCOMPARE(std::static_pointer_cast<Gauge>(gauge)->segments, 7);
        QCOMPARE(gauge->page, 2);
    }

    void renumberedPageIsDrawnBeforeItIsSent()
    {
        // Page "2" gets two more objects whose drawing positions leave gaps.
        auto gauge2 = std::make_shared<Gauge>();
        gauge2->page = 3;
        gauge2->pos = 9;
        gauge2->x = 170;
        gauge2->y = 100;
        gauge2->radius = 10;
        f.window->TheLCD->gauges.append(gauge2);
        bar->pos = 5;
        f.choosePage(0);

        // What the canvas shows when the selector is held and released.
        EnabledWatch watch(f.window->Page, [this] {
            return QStringLiteral("page %1 drawn, %2 queued")
                .arg(f.inkIn(kBarArea) > 0 && f.inkIn(kGaugeArea) == 0 ? "2" : "1")
                .arg(f.window->Sline->Packets.size() + (f.window->Sline->CurrentPacket ? 1 : 0));
        });
        f.choosePage(1);
        // The order is rebuilt and numbered at once.
        QCOMPARE(f.window->Order, (QList<DisplayObjectPtr>{bar, gauge2}));
        QCOMPARE(bar->pos, 1);
        QCOMPARE(gauge2->pos, 2);
        QVERIFY(f.waitIdle());
        // Held from before the re-send was queued until the totals were: the page
        // shown was drawn first.
        QCOMPARE(watch.changes.size(), 2);
        QCOMPARE(watch.changes.at(0), QStringLiteral("disabled page 2 drawn, 0 queued"));
        QVERIFY(watch.changes.at(1).startsWith(QStringLiteral("enabled page 2 drawn")));
        QVERIFY(f.window->Page->isEnabled());
        // The whole layout went again, without a bracket, then its totals.
        const QList<QByteArray> log = f.requests();
        QVERIFY(!log.contains("sl"));
        QCOMPARE(log.last(), totalsRequest(2, 1, 1, 0, 0));
        QCOMPARE(unitPages(*f.sim, ObjectKind::Gauge, ObjKind::Gauge), (QList<int>{2, 3}));
        QCOMPARE(gauge->pos, 1);
        QCOMPARE(text->pos, 1);
    }

    // Work on the page shown that waits holds the selector until it is done.
    void pageWorkHoldsTheSelector_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("Backspace") << "Backspace";
        QTest::newRow("Edit Clear Screen") << "EditClear";
        QTest::newRow("Clear Page button") << "ClearP";
        QTest::newRow("Clear All button") << "ClearA";
        QTest::newRow("import") << "import";
    }
    void pageWorkHoldsTheSelector()
    {
        QFETCH(QString, work);
        f.choosePage(0);
        f.choosePage(1);
        f.window->Editor->Sel(bar, false);
        EnabledWatch watch(f.window->Page, [] { return QString(); });
        if (work == QLatin1String("Backspace")) {
            f.window->Editor->Event_KeyDown(Qt::Key_Backspace);
        } else if (work == QLatin1String("EditClear")) {
            QVERIFY(f.window->TheLCD->EditClear_Action());
        } else if (work == QLatin1String("import")) {
            ConfirmWin::SetAnswerForTests([](const QString &) { return true; });
            f.window->LoadFile(LayoutFile::Write({bar}));
        } else {
            f.window->KT1->Button(work)->click();
        }
        QCOMPARE(watch.changes, (QStringList{"disabled ", "enabled "}));
        QVERIFY(f.waitIdle());
        QCOMPARE(f.window->Page->currentIndex(), 1);
    }

    void importEraseKeepsThePageItErased()
    {
        f.choosePage(0);
        f.choosePage(1);
        ConfirmWin::SetAnswerForTests([](const QString &) { return true; });
        // While the erase runs, the user tries to choose the next page.
        bool triedDuringErase = false;
        bool heldDuringErase = false;
        QObject::connect(f.sim.get(), &kv7sim::SimUnit::requestReceived, f.sim.get(),
                         [&](const QByteArray &request) {
                             if (request != "sl" || triedDuringErase)
                                 return;
                             triedDuringErase = true;
                             heldDuringErase = !f.window->Page->isEnabled();
                             QTest::keyClick(f.window->Page, Qt::Key_Down);
                         });
        auto light = std::make_shared<Light>();
        light->x = 60;
        light->y = 20;
        light->radius = 4;
        f.window->LoadFile(LayoutFile::Write({light}));
        QVERIFY(f.waitIdle());
        QVERIFY(triedDuringErase);

        // Page "2" holds the imported light alone; pages "1" and "3" are untouched.
        QVERIFY(f.window->TheLCD->bars.isEmpty());
        QCOMPARE(f.window->TheLCD->lights.size(), 1);
        const DisplayObjectPtr imported = f.window->TheLCD->lights.first();
        QCOMPARE(imported->page, 3);
        QCOMPARE(f.window->Order, QList<DisplayObjectPtr>{imported});
        QCOMPARE(f.window->TheLCD->gauges, QList<std::shared_ptr<Gauge>>{std::static_pointer_cast<Gauge>(gauge)});
        QCOMPARE(f.window->TheLCD->txts, QList<std::shared_ptr<Txt>>{std::static_pointer_cast<Txt>(text)});
        QCOMPARE(gauge->page, 2);
        QCOMPARE(gauge->pos, 1);
        QCOMPARE(text->page, 4);
        QCOMPARE(text->pos, 1);
        QCOMPARE(unitPages(*f.sim, ObjectKind::Gauge, ObjKind::Gauge), QList<int>{2});
        QCOMPARE(unitPages(*f.sim, ObjectKind::Text, ObjKind::Txt), QList<int>{4});
        QCOMPARE(unitPages(*f.sim, ObjectKind::Light, ObjKind::Light), QList<int>{3});
        QCOMPARE(unitPages(*f.sim, ObjectKind::Bar, ObjKind::Bar), QList<int>{});
        QVERIFY(heldDuringErase);
        QCOMPARE(f.window->Page->currentIndex(), 1);
        QVERIFY(f.window->Page->isEnabled());
    }

private:
    LayoutWindowFixture f;
    DisplayObjectPtr gauge, bar, text;
};

QTEST_MAIN(PageSelectorTest)
#include "tst_page_selector.moc"
