#pragma once
// A layout canvas with the editor installed over a small stand-in for the main
// window: a real link with no port open, the real layout senders, and a "unit"
// registered as the link's step that takes each waiting request and logs it.
#include "app/Clock.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "editor/EditorHost.h"
#include "editor/LayoutEditor.h"
#include "link/SuperSerial.h"
#include "transfer/LayoutTransfer.h"

#include <QByteArrayList>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace editortest {

// The program's clock, driven by the test: it advances a little at every read,
// so pauses end at once, unless a test freezes it.
struct TestClock
{
    static inline qint64 ms = 1000000;
    static inline bool frozen = false;
    static void install()
    {
        frozen = false;
        Clock::SetSource([] { return frozen ? ms : (ms += 5); });
    }
    static qint64 ticks() { return ms * 60 / 1000; }
};

class FakeHost : public EditorHost
{
public:
    explicit FakeHost(LCD &lcd) : transfer(lcd, link, order)
    {
        transfer.emptyPanel = [this] { ++emptyPanelCalls; };
        transfer.layoutBeingRead = [this] { return reading; };
    }

    SuperSerial &Link() override { return link; }
    QList<DisplayObjectPtr> &Order() override { return order; }
    void SendGauge(const Gauge *obj, bool) override { transfer.Send(obj); }
    void SendTxt(const Txt *obj, bool) override { transfer.Send(obj); }
    void SendBar(const Bar *obj, bool) override { transfer.Send(obj); }
    void SendLight(const Light *obj, bool) override { transfer.Send(obj); }
    void SendGraph(const Graph *obj, bool) override { transfer.Send(obj); }
    void SendAll() override { transfer.SendAll(); }
    void UpdateTotals() override { transfer.UpdateTotals(); }
    void ClearPage(bool sendNow) override { transfer.ClearPage(sendNow); }
    void ShowEmptyPanel() override { ++emptyPanelCalls; }
    void HoldPage(bool hold) override { pageHolds += hold ? 1 : -1; }
    bool LayoutBeingRead() const override { return reading; }
    int LayoutGeneration() const override { return transfer.Generation(); }

    SuperSerial link;
    int pageHolds = 0;     // holds of the page shown still open
    bool reading = false;  // the unit's layout is being read back
    QList<DisplayObjectPtr> order;
    LayoutTransfer transfer;
    int emptyPanelCalls = 0;
};

struct Fixture
{
    Fixture()
    {
        Waits::ResetForTests();
        TestClock::install();
        Spec::WaitR = false;
        Spec::LinkConnected = [this] { return host->link.isConnected; };
        MsgBoxForTests::SetSink([this](const QString &text) { messages << text; });
        lcd = std::make_unique<LCD>();
        lcd->setCurrentPageSource([this] { return page; });
        host = std::make_shared<FakeHost>(*lcd);
        editor = std::make_unique<LayoutEditor>(*lcd, host);
        lcd->setInteraction(editor.get());
        host->transfer.addObject = [this](ObjKind kind) { return editor->Add(kind, false, 0, 0); };
        host->transfer.removeObject = [this](const DisplayObjectPtr &obj) { editor->Remove(obj, false); };
        // The unit: takes what waits, one request per step, and answers "sr" at once.
        Waits::SetLinkStep([this] {
            if (host->link.Packets.isEmpty())
                return;
            const QByteArray bytes = host->link.Packets.takeFirst()->Final;
            sent << bytes;
            if (bytes == "sr")
                Spec::WaitR = false;
            if (onStep)
                onStep(bytes);
        });
        lcd->show();
        lcd->DrawMe();
    }

    ~Fixture()
    {
        lcd->setInteraction(nullptr);
        Waits::SetLinkStep(nullptr);
        MsgBoxForTests::ResetSink();
        Spec::LinkConnected = nullptr;
        Spec::WaitR = false;
        Clock::ResetSource();
    }

    // What the unit received, then what still waits.
    QByteArrayList traffic() const
    {
        QByteArrayList all = sent;
        for (const PacketPtr &p : host->link.Packets)
            all << p->Final;
        return all;
    }
    // The two letters of each request (the bracket and totals need no more).
    QStringList letters() const
    {
        QStringList out;
        for (const QByteArray &b : traffic())
            out << QString::fromLatin1(b.left(2));
        return out;
    }
    void forget()
    {
        sent.clear();
        host->link.Packets.clear();
    }
    // Lets the link's step take every waiting request.
    void drain()
    {
        QVERIFY(Waits::WaitUntil([this] { return host->link.Packets.isEmpty(); }));
    }

    template<typename T>
    std::shared_ptr<T> make(int x, int y, int pg = 2)
    {
        auto obj = std::make_shared<T>();
        obj->x = x;
        obj->y = y;
        obj->page = pg;
        if constexpr (std::is_same_v<T, Gauge>) {
            obj->radius = 20;
            lcd->gauges.append(obj);
        } else if constexpr (std::is_same_v<T, Txt>) {
            lcd->txts.append(obj);
        } else if constexpr (std::is_same_v<T, Bar>) {
            obj->width = 20;
            obj->height = 10;
            lcd->bars.append(obj);
        } else if constexpr (std::is_same_v<T, Light>) {
            obj->radius = 6;
            lcd->lights.append(obj);
        } else {
            obj->width = 20;
            obj->height = 10;
            lcd->Graphs.append(obj);
        }
        if (pg == page) {
            host->order.append(obj);
            obj->pos = static_cast<int>(host->order.size());
        }
        return obj;
    }

    // Mouse on the canvas in screen pixels, through Qt's own event delivery.
    void press(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mousePress(lcd.get(), Qt::LeftButton, m, QPoint(x, y));
    }
    void move(int x, int y) { QTest::mouseMove(lcd.get(), QPoint(x, y)); }
    void release(int x, int y) { QTest::mouseRelease(lcd.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    void key(Qt::Key k) { QTest::keyClick(lcd.get(), k); }

    int page = 2;
    std::unique_ptr<LCD> lcd;
    std::shared_ptr<FakeHost> host;
    std::unique_ptr<LayoutEditor> editor;
    QByteArrayList sent;
    QStringList messages;
    std::function<void(const QByteArray &)> onStep;
};

// A palette drop at canvas screen pixels (x, y), handed to the canvas's drop
// handler, then the event loop for the deferred work.
inline void dropItem(Fixture &f, const QByteArray &item, int x, int y, const QString &type = QStringLiteral("item"))
{
    QMimeData data;
    data.setData(type, item);
    QDragMoveEvent over(QPoint(x, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    f.editor->dragMove(over);
    QDropEvent drop(QPointF(x, y), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    f.editor->drop(drop);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace editortest
