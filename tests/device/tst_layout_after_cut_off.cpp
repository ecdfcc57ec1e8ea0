// A firmware upload cut off leaves the unit connected and holding part of an
// image: every change of the layout is refused with one message per action
// (none per key repeat or drag step), the canvas keeps what the unit was last
// given, and nothing reaches the unit. With no unit connected the canvas stays
// free for offline editing.
#include "FirmwareFixture.h"
#include "UnitLayout.h"

#include "app/Resources.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "editor/LayoutEditor.h"
#include "platform/ToolBar.h"
#include "transfer/LayoutFile.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/Palette.h"
#include "ui/panels/SuperPop.h"

#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
const QString kRefused = QStringLiteral(
    "The last firmware upload did not complete, so the display cannot take this now. "
    "Choose Update Firmware to upload the firmware again.");
constexpr int kCutAtBlock = 30;

enum class Action {
    Drop, ArrowKey, HeldArrowKey, Backspace, Drag, PanelField, PanelChooser, ClearPageButton, ClearAllButton,
    Duplicate, ClearScreen, ClearPageMenu, Template, Import
};

// Every object of every kind with every field the unit is sent.
QList<QByteArray> canvasRecords(const LCD &lcd)
{
    QList<QByteArray> out;
    const auto add = [&out](const auto &list) {
        for (qsizetype i = 0; i < list.size(); ++i)
            out << ObjectPacket::For(*list.at(i), int(i) + 1) + char(list.at(i)->page) + char(list.at(i)->pos);
    };
    add(lcd.gauges);
    add(lcd.txts);
    add(lcd.bars);
    add(lcd.lights);
    add(lcd.Graphs);
    return out;
}

// A device point of the page shown where a press hits an object.
std::optional<QPoint> objectPoint(VOZErod &w)
{
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (w.Editor->HitTest(x, y, w.CurrentPage()))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

void dropText(VOZErod &w)
{
    std::unique_ptr<QMimeData> data(Palette::DragData(2));
    QDropEvent drop(QPointF(90, 60), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    w.Editor->drop(drop);
}
} // namespace
Q_DECLARE_METATYPE(Action)

class LayoutAfterCutOffTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        f = std::make_unique<FirmwareFixture>();
        QVERIFY(f->start());
        // The page shown holds objects of every kind.
        UnitLayout::Fill(f->sim.state(), {3, 3, 3, 3, 1}, 1);
        const QByteArray image = TestImage(40 * 256);
        FirmwareFixture::useImage(image);
        f->sim.state().expectedFirmware = image;
        QVERIFY(f->connectAndSettle());
        QVERIFY(f->window->Order.size() >= 5);
        // The unit stops acknowledging blocks: the upload is given up, the link stays open.
        f->sim.state().stopAckFromBlock = kCutAtBlock;
        f->window->StartUpgrade();
        QVERIFY(f->waitFor([this] { return !f->messages.isEmpty(); }, 20000));
        QVERIFY(f->window->Sline->isConnected && f->window->Sline->UploadCutOff() && f->linkIdle());
        f->messages.clear();
    }
    void cleanup() { f.reset(); }

    void everyLayoutChangeRefusedOnce_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("palette drop") << Action::Drop;
        QTest::newRow("arrow key") << Action::ArrowKey;
        QTest::newRow("arrow key held") << Action::HeldArrowKey;
        QTest::newRow("Backspace") << Action::Backspace;
        QTest::newRow("drag") << Action::Drag;
        QTest::newRow("panel field") << Action::PanelField;
        QTest::newRow("panel chooser") << Action::PanelChooser;
        QTest::newRow("Clear Page button") << Action::ClearPageButton;
        QTest::newRow("Clear All button") << Action::ClearAllButton;
        QTest::newRow("Duplicate") << Action::Duplicate;
        QTest::newRow("Clear Screen") << Action::ClearScreen;
        QTest::newRow("Clear Page menu") << Action::ClearPageMenu;
        QTest::newRow("template") << Action::Template;
        QTest::newRow("import") << Action::Import;
    }
    void everyLayoutChangeRefusedOnce()
    {
        QFETCH(Action, action);
        VOZErod &w = *f->window;
        // A gauge selected, as a click selects it (the press itself changes nothing).
        const auto gauge = w.TheLCD->gauges.first();
        QCOMPARE(gauge->page, w.CurrentPage());
        w.Editor->Sel(gauge, false);
        QCOMPARE(w.Info->currentIndex(), int(ObjKind::Gauge));
        const QList<QByteArray> before = canvasRecords(*w.TheLCD);
        const QString segmentsShown = w.gseg->text();
        const qsizetype requests = f->sim.requestLog().size();

        act(action);
        settle();  // a drop's object, and anything deferred, has come by now

        QVERIFY(canvasRecords(*w.TheLCD) == before);
        QCOMPARE(f->sim.requestLog().size(), requests);
        QVERIFY(f->sim.state().programmingMode);
        QVERIFY(w.Sline->isConnected);
        QVERIFY(f->waitFor([this] { return !f->messages.isEmpty(); }));
        settle();
        QCOMPARE(f->messages, QStringList{kRefused});
        // The panel shows the object as it stands.
        if (w.Info->currentIndex() == int(ObjKind::Gauge))
            QCOMPARE(w.gseg->text(), segmentsShown);
    }

    void offlineEditingStaysFree()
    {
        VOZErod &w = *f->window;
        w.ConButton->click();
        QVERIFY(f->waitFor([&] { return !w.Sline->Opened; }));
        QVERIFY(w.Sline->UploadCutOff());
        f->messages.clear();
        const qsizetype texts = w.TheLCD->txts.size();
        dropText(w);
        QVERIFY(f->waitFor([&] { return w.TheLCD->txts.size() == texts + 1; }));
        w.Editor->Sel(w.TheLCD->txts.last(), false);
        const int x = w.TheLCD->txts.last()->x;
        QTest::keyClick(w.TheLCD, Qt::Key_Right);
        QCOMPARE(w.TheLCD->txts.last()->x, x + 1);
        settle();
        QVERIFY(f->messages.isEmpty());
    }

private:
    static void settle()
    {
        const QDeadlineTimer deadline(150);
        Waits::WaitUntil([&] { return deadline.hasExpired(); });
    }

    void act(Action action)
    {
        VOZErod &w = *f->window;
        switch (action) {
        case Action::Drop: dropText(w); break;
        case Action::ArrowKey: QTest::keyClick(w.TheLCD, Qt::Key_Left); break;
        case Action::HeldArrowKey:
            QTest::keyPress(w.TheLCD, Qt::Key_Down);
            for (int i = 0; i < 5; ++i) {
                settle();  // the first press's message has come by now
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
                QCoreApplication::sendEvent(w.TheLCD, &repeat);
            }
            QTest::keyRelease(w.TheLCD, Qt::Key_Down);
            break;
        case Action::Backspace: QTest::keyClick(w.TheLCD, Qt::Key_Backspace); break;
        case Action::Drag: {
            const std::optional<QPoint> at = objectPoint(w);
            QVERIFY(at);
            const QPoint screen = *at * 3 + QPoint(1, 1);
            QTest::mousePress(w.TheLCD, Qt::LeftButton, Qt::NoModifier, screen);
            for (int step = 1; step <= 5; ++step) {
                QTest::mouseMove(w.TheLCD, screen + QPoint(6 * step, 3 * step));
                settle();  // steps spread out: the first step's message has come
            }
            QTest::mouseRelease(w.TheLCD, Qt::LeftButton, Qt::NoModifier, screen + QPoint(30, 15));
            break;
        }
        case Action::PanelField:
            w.gseg->setFocus();
            w.gseg->selectAll();
            QTest::keyClicks(w.gseg, QStringLiteral("27"));
            break;
        case Action::PanelChooser: w.gstyle->setCurrentIndex(w.gstyle->currentIndex() == 1 ? 2 : 1); break;
        case Action::ClearPageButton: w.KT1->Button(QStringLiteral("ClearP"))->click(); break;
        case Action::ClearAllButton: w.KT1->Button(QStringLiteral("ClearA"))->click(); break;
        case Action::Duplicate: w.Editor->_EditDuplicate_Action(); break;
        case Action::ClearScreen: w.Editor->_EditClear_Action(); break;
        case Action::ClearPageMenu: w.Editor->_EditClearPage_Action(); break;
        case Action::Template: w.LoadFile(Resources::BarTachTo9()); break;
        case Action::Import: {
            auto light = std::make_shared<Light>();
            light->x = 40;
            light->y = 20;
            light->radius = 6;
            w.LoadFile(LayoutFile::Write({light}));
            break;
        }
        }
    }

    std::unique_ptr<FirmwareFixture> f;
};

QTEST_MAIN(LayoutAfterCutOffTest)
#include "tst_layout_after_cut_off.moc"
