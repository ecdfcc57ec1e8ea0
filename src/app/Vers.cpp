/*
 * Builds the version history window and keeps track of the single open one. The constructor sets
 * the window up, creates the text field and fills it from Resources.
 */
#include "app/Vers.h"

#include "app/Resources.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace {
// A QPointer turns null by itself when the window is destroyed, which is how instance() knows to
// build another.
QPointer<Vers> &openWindow()
{
    static QPointer<Vers> window;
    return window;
}
} // namespace

Vers *Vers::instance()
{
    if (!openWindow()) {
        openWindow() = new Vers;
        openWindow()->show();
    }
    return openWindow();
}

Vers *Vers::existing()
{
    return openWindow();
}

Vers::Vers()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::WindowMinimizeButtonHint)
{
    // Without this, closing would only hide the window, and instance() would return it still
    // hidden.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
}

void Vers::Layout()
{
    setWindowTitle(QStringLiteral("Version History"));
    setFixedSize(579, 489);
}

void Vers::_CreateControls0()
{
    EditField1 = new QPlainTextEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(0, 0, 579, 489);
    EditField1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must follow the creation of EditField1, which it writes to.
    EditField1_Open();
}

void Vers::EditField1_Open()
{
    EditField1->setPlainText(QString::fromUtf8(Resources::Verslist()));
}
