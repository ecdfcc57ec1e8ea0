// The main window's layout files: saving the page on screen, a failed save, and
// loading a damaged or a good image through the window's entry points.
#include "app/ConfirmWin.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "link/SuperSerial.h"
#include "transfer/LayoutFile.h"
#include "ui/VOZErod.h"

#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

class WindowFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1"); // the version check stays on this machine
        Waits::ResetForTests();
        Spec::WaitR = false;
        messages.clear();
        questions.clear();
        MsgBoxForTests::SetSink([this](const QString &text) { messages.append(text); });
        ConfirmWin::SetAnswerForTests([this](const QString &message) {
            questions.append(message);
            return true;
        });
        window = VOZErod::instance();
        QVERIFY(window->TheLCD && window->Sline);
    }
    void cleanup()
    {
        delete VOZErod::existing();
        window = nullptr;
        MsgBoxForTests::ResetSink();
        ConfirmWin::ResetAnswerForTests();
        Waits::ResetForTests();
    }

    void savesThePageInDrawingOrder()
    {
        auto light = std::make_shared<Light>();
        light->x = 10; light->y = 20; light->radius = 3; light->txt = 1; light->type = 1;
        light->page = 2; light->pos = 1;
        auto elsewhere = std::make_shared<Gauge>();
        elsewhere->page = 3;
        window->TheLCD->lights.append(light);
        window->TheLCD->gauges.append(elsewhere);
        window->AddObjects();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KV7 Layout.kv7"));
        QVERIFY(window->SaveLayoutTo(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray::fromHex("020101 040A14030101 02"));
        QVERIFY(messages.isEmpty());
    }

    void failedSaveIsTold()
    {
        QTemporaryDir dir;
        QVERIFY(!window->SaveLayoutTo(dir.filePath(QStringLiteral("missing/folder/page.kv7"))));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(QStringLiteral("page.kv7")));
    }

    void damagedImageIsToldAndChangesNothing()
    {
        auto bar = std::make_shared<Bar>();
        bar->page = 2;
        window->TheLCD->bars.append(bar);
        window->AddObjects();
        window->Sline->Packets.clear();
        window->LoadFile(QByteArray::fromHex("020103 04"));
        QCOMPARE(messages.size(), 1);
        QVERIFY(questions.isEmpty());
        QVERIFY(window->Sline->Packets.isEmpty());
        QCOMPARE(window->Order, QList<DisplayObjectPtr>{bar});
    }

    void loadAsksAndReplacesThePage()
    {
        auto bar = std::make_shared<Bar>();
        bar->page = 2;
        window->TheLCD->bars.append(bar);
        window->AddObjects();
        window->LoadFile(QByteArray::fromHex("020102 040A14030101 02 040B15030101 02"));
        QCOMPARE(questions, QStringList{QStringLiteral(
                                "Would you like to erase the current page and then import the layout you've selected?")});
        QVERIFY(messages.isEmpty());
        QVERIFY(window->TheLCD->bars.isEmpty());
        QCOMPARE(window->Order.size(), 2);
        QCOMPARE(window->TheLCD->SelObj.size(), 2);
        QCOMPARE(window->Info->currentIndex(), 0);
    }

private:
    VOZErod *window = nullptr;
    QStringList messages;
    QStringList questions;
};

QTEST_MAIN(WindowFilesTest)
#include "tst_WindowFiles.moc"
