#pragma once
// What takes the mouse from a press on the canvas without the canvas seeing the
// release: each runs the way the user meets it and ends with Escape, the
// button having been let go over it.
#include "app/ModalDialogGuard.h"
#include "display/Gauge.h"
#include "editor/EditorGeometry.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace mousetakers {

enum class Taker { Dialog, Menu };

// A modal dialog, or a menu popping up, answered with Escape once it shows.
inline void run(Taker taker)
{
    if (taker == Taker::Dialog) {
        QDialog dialog;
        QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        const ModalDialogGuard::Expected closedHere;
        dialog.exec();
    } else {
        QMenu menu;
        menu.addAction(QStringLiteral("Duplicate"));
        QTimer::singleShot(0, &menu, [&menu] { QTest::keyClick(&menu, Qt::Key_Escape); });
        menu.exec(QPoint(10, 10));
    }
}

// A box that work deferred to the event loop opens by itself; true once it has
// been answered and closed.
inline bool runDeferredBox()
{
    const auto closed = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [closed] {
        run(Taker::Dialog);
        *closed = true;
    });
    return QTest::qWaitFor([closed] { return *closed; });
}

// The canvas screen point over a gauge's handle where it is now, to press on.
inline QPoint handle(const Gauge &g)
{
    using namespace EditorGeometry;
    return {HandleX(g.x, g.radius, g.dragpoint) * kPreviewScale + 1,
            HandleY(g.y, g.radius, g.dragpoint) * kPreviewScale + 1};
}

// A shortcut of the program opening the taker (Ctrl+S, Ctrl+O, Alt+E).
class Shortcut
{
public:
    Shortcut(QWidget *owner, const QKeySequence &keys, Taker taker)
        : m_shortcut(new QShortcut(keys, owner, [taker] { run(taker); }, Qt::ApplicationShortcut))
    {
    }
    ~Shortcut() { delete m_shortcut.data(); }
    Shortcut(const Shortcut &) = delete;
    Shortcut &operator=(const Shortcut &) = delete;

private:
    QPointer<QShortcut> m_shortcut;
};

} // namespace mousetakers
