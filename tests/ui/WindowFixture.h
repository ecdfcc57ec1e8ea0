#pragma once
#include "app/Spec.h"
#include "app/Waits.h"
#include "ui/VOZErod.h"

#include <QStackedWidget>
#include <QWidget>

// One main window per test: made through the accessor (which opens it) and
// deleted afterwards without closing, so the test process goes on.
namespace WindowFixture {

inline VOZErod *Open()
{
    // The silent version check at opening must not reach out of the machine.
    qputenv("KV7_UPDATE_HOST", "127.0.0.1:1");
    Waits::ResetForTests();
    Spec::Quitting = false;
    return VOZErod::instance();
}

inline void Close()
{
    delete VOZErod::existing();
    Waits::ResetForTests();
}

// Left/top of a widget in the window's content area, and its size.
inline QRect ContentGeometry(const VOZErod *w, const QWidget *control)
{
    const QWidget *content = w->centralWidget();
    return QRect(control->mapTo(content, QPoint(0, 0)), control->size());
}

} // namespace WindowFixture
