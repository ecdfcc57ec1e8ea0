// The main window's form: the Com page (main page 3).
#include "ui/VOZErodForm.h"

#include "ui/panels/FormControls.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

namespace {
using Handler = void (VOZErod::*)();

// A button that is never shown: the program keeps it for its handlers only.
QPushButton *hiddenButton(VOZErodForm &f, const QString &name, QWidget *page, const QString &caption, int left,
                          int top, int width, Handler action)
{
    VOZErod *win = f.w;
    QPushButton *button = f.PushButton(name, page, caption, left, top, width, 20);
    // A widget hidden explicitly stays hidden when its page is shown. The connection below still
    // works, so a click() call from code runs the handler while the button is enabled.
    button->setVisible(false);
    QObject::connect(button, &QPushButton::clicked, win, action);
    return button;
}
} // namespace

// Fills page 3 of the stack, which must exist by now. The group boxes come before their contents
// because they are both the parents and the reference points for placing them.
void VOZErodForm::BuildComPage()
{
    VOZErod *const win = w;
    QWidget *page = Page(3);

    win->GroupBox7 = GroupBox(QStringLiteral("GroupBox7"), page, QStringLiteral("Port:"), 116, 24, 146, 88);
    // The chooser starts without rows, and port_Open is queued as its opening step instead of
    // being called during the build.
    auto *portChooser = Popup(QStringLiteral("port"), win->GroupBox7, {}, 136, 53, 106, 20);
    win->port = portChooser;
    QObject::connect(portChooser, &PopupMenu::Change, win, &VOZErod::port_Change);
    OnOpen([win] { win->port_Open(); });

    win->PRGBut = hiddenButton(*this, QStringLiteral("PRGBut"), page, QStringLiteral("Program"), 271, 36, 80,
                               &VOZErod::PRGBut_Action);
    OnOpen([win] { win->PRGBut_Open(); });
    win->ExitBut = hiddenButton(*this, QStringLiteral("ExitBut"), page, QStringLiteral("Exit"), 271, 68, 80,
                                &VOZErod::ExitBut_Action);
    OnOpen([win] { win->ExitBut_Open(); });

    // The unit's menu keys, a cross around "E".
    win->LeftC = hiddenButton(*this, QStringLiteral("LeftC"), page, QStringLiteral("<"), 401, 188, 38, &VOZErod::LeftC_Action);
    // The keys share a centre at 450,188. Left and right are offset by 49 pixels, which leaves 11
    // between keys 38 wide, and up and down by 32, which leaves 12 between keys 20 high.
    win->RightC = hiddenButton(*this, QStringLiteral("RightC"), page, QStringLiteral(">"), 499, 188, 38, &VOZErod::RightC_Action);
    win->UpC = hiddenButton(*this, QStringLiteral("UpC"), page, QStringLiteral("/\\"), 450, 156, 38, &VOZErod::UpC_Action);
    win->DownC = hiddenButton(*this, QStringLiteral("DownC"), page, QStringLiteral("\\/"), 450, 220, 38, &VOZErod::DownC_Action);
    win->EnterC = hiddenButton(*this, QStringLiteral("EnterC"), page, QStringLiteral("E"), 450, 188, 38, &VOZErod::EnterC_Action);

    win->GroupBox10 = GroupBox(QStringLiteral("GroupBox10"), page, QStringLiteral("Firmware"), 363, 24, 214, 100);
    win->FWProg = Add(new QProgressBar(win->GroupBox10), QStringLiteral("FWProg"));
    // Progress has to be given as 0 to 100, since QProgressBar ignores a value outside its range.
    win->FWProg->setRange(0, 100);
    win->FWProg->setValue(0);
    win->FWProg->setTextVisible(false);
    // Created directly instead of through a helper, so it needs its own Place call. At 380,53 it
    // ends up 17,29 inside the Firmware box.
    Place(win->FWProg, 380, 53, 178, 20);
    win->FWUpdate = PushButton(QStringLiteral("FWUpdate"), win->GroupBox10, QStringLiteral("Update Firmware"), 380, 85, 112, 20);
    QObject::connect(win->FWUpdate, &QPushButton::clicked, win, &VOZErod::FWUpdate_Action);
}
