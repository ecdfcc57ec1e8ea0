#pragma once
#include "app/Clock.h"
#include "app/ConfirmWin.h"
#include "app/MsgBox.h"
#include "app/Spec.h"
#include "app/Waits.h"
#include "display/LCD.h"
#include "platform/SerialPortList.h"
#include "ui/VOZErod.h"
#include "ui/WaitWin.h"

#include <QApplication>
#include <QStackedWidget>
#include <QWidget>

// One main window per test: made through the accessor (which opens it) and
// deleted afterwards without closing, so the test process goes on.
namespace WindowFixture {

// What every test window starts from.
inline void Prepare()
{
    // The silent version check at opening must not reach out of the machine.
    qputenv("KV7_UPDATE_HOST", "127.0.0.1:1");
    Waits::ResetForTests();
    Spec::Quitting = false;
}

inline VOZErod *Open()
{
    Prepare();
    return VOZErod::instance();
}

// Before a window that talks to the simulated unit: no reply awaited, no port
// remembered from an earlier case, and only the ports the test adds offered.
inline void PrepareForUnit()
{
    Prepare();
    Spec::WaitR = false;
    Spec::DataPort.clear();
    SerialPorts::SetSourceForTests([] { return SerialPorts::ExtraPorts(); });
}

inline void Close()
{
    delete VOZErod::existing();
    Waits::ResetForTests();
}

// After a window that talked to the simulated unit: the window and its busy
// notice go, and every source, sink and answer a test may have replaced is put
// back. The caller stops its simulated unit afterwards.
inline void CloseAfterUnit()
{
    delete VOZErod::existing();
    if (WaitWin *notice = WaitWin::existing())
        delete notice;
    SerialPorts::ResetSource();
    qunsetenv("KV7_EXTRA_PORTS");
    MsgBoxForTests::ResetSink();
    ConfirmWin::ResetAnswerForTests();
    Clock::ResetSource();
    Waits::ResetForTests();
    Spec::WaitR = false;
    Spec::WaitWinOpen = false;
}

// The keyboard is on no control: nowhere, or on a container that answers no key
// (the canvas takes no focus of its own but answers the arrow keys).
inline bool KeyboardOnNoControl()
{
    const QWidget *focus = QApplication::focusWidget();
    const VOZErod *w = VOZErod::existing();
    return !focus || (focus->focusPolicy() == Qt::NoFocus && !(w && focus == w->TheLCD));
}

// Left/top of a widget in the window's content area, and its size.
inline QRect ContentGeometry(const VOZErod *w, const QWidget *control)
{
    const QWidget *content = w->centralWidget();
    return QRect(control->mapTo(content, QPoint(0, 0)), control->size());
}

} // namespace WindowFixture
