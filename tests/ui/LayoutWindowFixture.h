#pragma once
// The program's own main window connected to the simulated unit over a
// pseudo-terminal, for the layout toolbar, the page selector and the palette.
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "device/UnitLayout.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "editor/LayoutEditor.h"
#include "link/SuperSerial.h"
#include "platform/SerialPortList.h"
#include "platform/ToolBar.h"
#include "sim/SimUnit.h"
#include "ui/VOZErod.h"
#include "ui/WindowFixture.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QRect>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct LayoutWindowFixture
{
    QTemporaryDir dir;
    std::unique_ptr<kv7sim::SimUnit> sim;
    VOZErod *window = nullptr;
    QStringList messages;

    bool open()
    {
        qputenv("KV7_UPDATE_HOST", "127.0.0.1:1"); // the version check stays on this machine
        Waits::ResetForTests();
        Spec::Quitting = false;
        Spec::WaitR = false;
        Spec::DataPort.clear();
        MsgBoxForTests::SetSink([this](const QString &text) { messages.append(text); });
        SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
        sim = std::make_unique<kv7sim::SimUnit>();
        if (!sim->start(dir.path()))
            return false;
        qputenv("KV7_EXTRA_PORTS", sim->linkPath().toLocal8Bit());
        window = VOZErod::instance();
        if (window)  // the link's retries from before a cleared log excuse no repeat after it
            QObject::connect(sim.get(), &kv7sim::SimUnit::logCleared, window->Sline, &SuperSerial::clearRetriedRequests);
        return window && window->Editor && window->Page && window->KT1;
    }

    void close()
    {
        WindowFixture::CloseAfterUnit();
        window = nullptr;
        sim.reset();
    }

    static bool waitFor(const std::function<bool()> &done, int ms = 10000)
    {
        const QDeadlineTimer deadline(ms);
        Waits::WaitUntil([&] { return done() || deadline.hasExpired(); });
        return done();
    }

    // Nothing queued, nothing awaited and no batch open.
    bool linkIdle() const
    {
        return window->Sline->Packets.isEmpty() && !window->Sline->CurrentPacket && !Spec::WaitR;
    }

    bool waitIdle(int ms = 10000)
    {
        // Deferred work (a rebuild after a read-back) may queue more: idle twice.
        return waitFor([this] { return linkIdle(); }, ms) && settle() && waitFor([this] { return linkIdle(); }, ms);
    }

    // Lets the event loop run a little (deferred work, timers).
    static bool settle()
    {
        const QDeadlineTimer deadline(60);
        Waits::WaitUntil([&] { return deadline.hasExpired(); });
        return true;
    }

    // Connects to the simulated unit and waits until its read-back is over.
    bool connectToSim()
    {
        Spec::DataPort = QString::fromLatin1(kv7sim::SimUnit::LinkName);
        window->ConButton_Action();
        return waitFor([this] { return window->Sline->isConnected; }) && waitIdle();
    }

    // Chooses a page as the user does (the selector's change event follows).
    void choosePage(int row) { window->Page->setCurrentIndex(row); }

    // A new object on the page shown, sent to the unit at once as a drop does.
    DisplayObjectPtr add(ObjKind kind, int x, int y)
    {
        return window->Editor->Add(kind, true, x, y);
    }

    // Dark preview pixels inside a rectangle of device pixels.
    int inkIn(const QRect &device) const
    {
        const QImage image = window->TheLCD->FinalPic->image();
        int ink = 0;
        for (int y = device.top() * 3; y <= device.bottom() * 3 + 2 && y < image.height(); ++y) {
            for (int x = device.left() * 3; x <= device.right() * 3 + 2 && x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128)
                    ++ink;
            }
        }
        return ink;
    }

    // The unit's requests since its log was last cleared.
    QList<QByteArray> requests() const { return sim->requestLog(); }

    // The unit holds every canvas object as the canvas has it.
    bool unitHoldsTheCanvas() const
    {
        using kv7sim::ObjectKind;
        const kv7sim::UnitState &unit = sim->state();
        const LCD &lcd = *window->TheLCD;
        return unit.objects(ObjectKind::Gauge) == UnitLayout::Records(lcd.gauges, ObjectRecord::ForGauge)
               && unit.objects(ObjectKind::Text) == UnitLayout::Records(lcd.txts, ObjectRecord::ForTxt)
               && unit.objects(ObjectKind::Bar) == UnitLayout::Records(lcd.bars, ObjectRecord::ForBar)
               && unit.objects(ObjectKind::Light) == UnitLayout::Records(lcd.lights, ObjectRecord::ForLight)
               && unit.objects(ObjectKind::Graph) == UnitLayout::Records(lcd.Graphs, ObjectRecord::ForGraph);
    }
};

// The totals packet as the unit receives it.
inline QByteArray totalsRequest(int g, int t, int b, int l, int x)
{
    QByteArray out("ws");
    for (int c : {g, t, b, l, x})
        out.append(static_cast<char>(c));
    return out + 'O';
}
