// The whole window against the simulated unit: two gauges dragged while a box
// or the Edit menu takes the mouse reach the unit as one batch, where the
// screen shows them, and the canvas takes the next click.
#include "MouseTakers.h"
#include "ui/LayoutWindowFixture.h"

#include "link/RequestLogMatch.h"
#include "transfer/ObjectPacket.h"

#include <QStackedWidget>

using kv7sim::ObjectKind;
using mousetakers::handle;

class WindowLostReleaseTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void groupReachesTheUnit_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("box opened by deferred work") << false;
        QTest::newRow("Edit menu, Alt+E") << true;
    }
    void groupReachesTheUnit()
    {
        QFETCH(bool, menu);
        QVERIFY(f.connectToSim());
        f.window->Pages->setCurrentIndex(1);
        f.choosePage(0);
        const auto a = std::dynamic_pointer_cast<Gauge>(f.add(ObjKind::Gauge, 60, 40));
        const auto b = std::dynamic_pointer_cast<Gauge>(f.add(ObjKind::Gauge, 150, 40));
        QVERIFY(a && b);
        QVERIFY(f.waitIdle());
        f.window->Editor->Sel(a, false);
        f.window->Editor->Sel(b, true);
        QVERIFY(f.waitIdle()); // the panel, filled for the first, may have re-sent it
        f.sim->clearLog();

        LCD *lcd = f.window->TheLCD;
        const QPoint start = handle(*a);
        QTest::mousePress(lcd, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(lcd, start + QPoint(9, 3));
        QTest::mouseMove(lcd, start + QPoint(18, 6)); // six device pixels right, two down
        if (menu) {
            f.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.window));
            QTest::keyClick(f.window, Qt::Key_E, Qt::AltModifier);
            QVERIFY(QApplication::activePopupWidget());
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        } else {
            QVERIFY(mousetakers::runDeferredBox());
        }
        // Still held after Escape, moved and let go over the canvas: nothing more.
        QTest::mouseMove(lcd, start + QPoint(60, 30));
        QTest::mouseRelease(lcd, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 30));
        QVERIFY(f.waitIdle());

        QCOMPARE(QPoint(a->x, a->y), QPoint(66, 42));
        QCOMPARE(QPoint(b->x, b->y), QPoint(156, 42));
        COMPARE_REQUESTS(f.requests(),
                         (QList<QByteArray>{"sl", ObjectPacket::For(*a, 1), ObjectPacket::For(*b, 2), "sr"}),
                         f.window->Sline->retriedRequests());
        const QList<QByteArray> held = f.sim->state().objects(ObjectKind::Gauge);
        QCOMPARE(held.size(), 2);
        QCOMPARE(held.at(0), ObjectRecord::ForGauge(*a, 1));
        QCOMPARE(held.at(1), ObjectRecord::ForGauge(*b, 2));

        // The next clicks select: nothing, then the second gauge alone.
        QTest::mouseClick(lcd, Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
        QVERIFY(lcd->SelObj.isEmpty());
        QTest::mouseClick(lcd, Qt::LeftButton, Qt::NoModifier, handle(*b));
        QCOMPARE(lcd->SelObj, QList<DisplayObjectPtr>{b});
        QVERIFY(f.messages.isEmpty());
    }

private:
    LayoutWindowFixture f;
};

QTEST_MAIN(WindowLostReleaseTest)
#include "tst_window_lost_release.moc"
