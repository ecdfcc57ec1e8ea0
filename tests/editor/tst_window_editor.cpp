// The editor installed on the real main window: its adapter reaches the
// window's link, drawing order, senders and property panel.
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "editor/LayoutEditor.h"
#include "link/SuperSerial.h"
#include "ui/VOZErod.h"

#include <QComboBox>
#include <QMimeData>
#include <QStackedWidget>
#include <QtTest>

class WindowEditorTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Set before the window is created, so that the address is already in place if building it
        // starts the check.
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1"); // the version check stays on this machine
        Waits::ResetForTests();
        Spec::WaitR = false;
        messages.clear();
        // The sink captures this test object, so cleanup has to remove it again.
        MsgBoxForTests::SetSink([this](const QString &text) { messages.append(text); });
        window = VOZErod::instance();
        QVERIFY(window->TheLCD && window->Sline);
        window->InstallEditor();
        QVERIFY(window->Editor);
        QCOMPARE(window->TheLCD->interaction(), static_cast<CanvasInteraction *>(window->Editor));
    }
    void cleanup()
    {
        // The window goes first, while the sink is still in place to catch a message raised during
        // its destruction.
        delete VOZErod::existing();
        window = nullptr;
        MsgBoxForTests::ResetSink();
        Waits::ResetForTests();
    }

    void canvasShowsThePageFromTheStart()
    {
        // The window installed its editor while building: the empty page is
        // already drawn, white, before anything is added.
        QVERIFY(window->TheLCD->FinalPic);
        QCOMPARE(window->TheLCD->FinalPic->image().pixelColor(10, 10), QColor(Qt::white));
    }

    void dropPressAndBackspace()
    {
        QMimeData data;
        data.setData(QStringLiteral("item"), "Bar");
        QDropEvent drop(QPointF(60, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        window->Editor->drop(drop);
        // Added from the event loop; the link, with no unit, drops the batch.
        QTRY_COMPARE(window->Order.size(), 1);
        QCOMPARE(window->TheLCD->bars.size(), 1);
        const auto bar = window->TheLCD->bars.first();
        // The canvas draws three device pixels per unit, so the drop at (60, 30) lands at 60 / 3 =
        // 20 and 30 / 3 = 10.
        QCOMPARE(bar->x, 20);
        QCOMPARE(bar->y, 10);
        QCOMPARE(bar->page, window->CurrentPage());

        // Five pixels inside the bar's corner at (60, 30); releasing at the same point makes this
        // a selection, not a drag.
        QTest::mousePress(window->TheLCD, Qt::LeftButton, Qt::NoModifier, QPoint(65, 35));
        QTest::mouseRelease(window->TheLCD, Qt::LeftButton, Qt::NoModifier, QPoint(65, 35));
        QCOMPARE(window->TheLCD->SelObj, QList<DisplayObjectPtr>{bar});

        QTest::keyClick(window->TheLCD, Qt::Key_Backspace);
        QVERIFY(window->TheLCD->bars.isEmpty());
        QVERIFY(window->Order.isEmpty());
        QVERIFY(window->TheLCD->SelObj.isEmpty());
        // With nothing selected, the panel must be back on its first page.
        QCOMPARE(window->Info->currentIndex(), 0);
        QVERIFY(messages.isEmpty());
    }

    void pageClearingRemovesThroughTheEditor()
    {
        LayoutEditor &editor = *window->Editor;
        auto a = editor.AddGauge(false, 30, 30);
        auto b = editor.AddText(false, 5, 5);
        window->Page->setCurrentIndex(1);
        window->AddObjects();
        auto c = editor.AddLight(false, 9, 9);
        // The page number is not the selector's index: index 1 gives page 3.
        QCOMPARE(c->page, 3);
        // Positions count per page, so the light gets 1 although two objects already exist on the
        // other page.
        QCOMPARE(c->pos, 1);
        window->Page->setCurrentIndex(0);
        window->AddObjects();
        // Order holds the chosen page's objects only: the gauge and the text, without the light.
        QCOMPARE(window->Order.size(), 2);
        window->TheLCD->EditClearPage_Action();
        QVERIFY(window->TheLCD->gauges.isEmpty());
        QVERIFY(window->TheLCD->txts.isEmpty());
        QCOMPARE(window->TheLCD->lights.size(), 1);
        // Clearing the current page must neither remove nor renumber objects on another.
        QCOMPARE(c->pos, 1);
    }

private:
    VOZErod *window = nullptr;
    QStringList messages;
};

QTEST_MAIN(WindowEditorTest)
#include "tst_window_editor.moc"
