// The main window's form: the Layout page (main page 1).
#include "ui/VOZErodForm.h"

#include "app/MenuBar1.h"
#include "display/LCD.h"
#include "platform/ToolBar.h"
#include "ui/panels/FormControls.h"

#include <QLabel>
#include <QStackedWidget>

namespace {
using WellDown = bool (VOZErod::*)(int, int);
using WellDrag = void (VOZErod::*)(int, int);
using WellOpen = void (VOZErod::*)();

// Makes one drag source of the palette row. Top and size are fixed, so callers vary just the left
// edge, in steps of 76: 64 for the well and 12 for the gap, giving 114, 190, 266, 342 and 418.
ImageWell *paletteWell(VOZErodForm &f, const QString &name, QWidget *page, int left, WellOpen open,
                       WellDown down, WellDrag drag)
{
    VOZErod *win = f.w;
    auto *well = f.Add(new ImageWell(page), name);
    f.Place(well, left, 475, 64, 64);
    // The member pointer is copied into the lambda, so the stored handler does not depend on this
    // call's arguments.
    f.OnOpen([win, open] { (win->*open)(); });
    QObject::connect(well, &ImageWell::MouseDown, win, down);
    QObject::connect(well, &ImageWell::MouseDrag, win, drag);
    return well;
}

QLabel *caption(VOZErodForm &f, const QString &name, QWidget *page, const QString &text, int left, int top,
                int width, int height, Qt::Alignment align = Qt::AlignHCenter | Qt::AlignVCenter)
{
    // The label belongs to its page through Qt's parent link, so callers can ignore the returned
    // pointer.
    return f.StaticText(name, page, text, left, top, width, height, align);
}
} // namespace

// Builds the canvas, the wells below it and the toolbar above it. The signals are connected to
// window methods, so the drawing state they change lives in the window and not in this form.
void VOZErodForm::BuildLayoutPage()
{
    VOZErod *const win = w;
    QWidget *page = Page(1);

    win->TheLCD = Add(new LCD(page), QStringLiteral("TheLCD"));
    Place(win->TheLCD, 114, 76, 717, 381);
    win->TheLCD->setAutoFillBackground(true);
    // The canvas gets a callback instead of a fixed page number, so each call asks the window for
    // the page current at that time.
    win->TheLCD->setCurrentPageSource([win] { return win->CurrentPage(); });
    // The edit commands are bound by name, and each lambda passes back the canvas method's result.
    // The canvas pointer is read from the window when the command runs.
    MenuBar1::BindCanvasAction(QStringLiteral("EditClear"), [win] { return win->TheLCD->EditClear_Action(); });
    MenuBar1::BindCanvasAction(QStringLiteral("EditDuplicate"),
                               [win] { return win->TheLCD->EditDuplicate_Action(); });
    MenuBar1::BindCanvasAction(QStringLiteral("EditClearPage"),
                               [win] { return win->TheLCD->EditClearPage_Action(); });
    QObject::connect(win->TheLCD, &LCD::SelectObj, win, &VOZErod::TheLCD_SelectObj);
    QObject::connect(win->TheLCD, &LCD::DeselectAll, win, &VOZErod::TheLCD_DeselectAll);
    // Whenever the canvas is emptied, the drawing order and the panel go with it.
    QObject::connect(win->TheLCD, &LCD::Cleared, win, [win] {
        // Without this, the order would still hold entries for objects that are gone, and the
        // panel could stay on the page of one of them. Info is looked up when the signal arrives,
        // so the panel must exist before the canvas is first cleared.
        win->Order.clear();
        win->Info->setCurrentIndex(0);
    });

    win->ImageWell1 = paletteWell(*this, QStringLiteral("ImageWell1"), page, 114, &VOZErod::ImageWell1_Open,
                                  &VOZErod::ImageWell1_MouseDown, &VOZErod::ImageWell1_MouseDrag);
    win->ImageWell2 = paletteWell(*this, QStringLiteral("ImageWell2"), page, 190, &VOZErod::ImageWell2_Open,
                                  &VOZErod::ImageWell2_MouseDown, &VOZErod::ImageWell2_MouseDrag);
    win->ImageWell3 = paletteWell(*this, QStringLiteral("ImageWell3"), page, 266, &VOZErod::ImageWell3_Open,
                                  &VOZErod::ImageWell3_MouseDown, &VOZErod::ImageWell3_MouseDrag);
    win->ImageWell4 = paletteWell(*this, QStringLiteral("ImageWell4"), page, 342, &VOZErod::ImageWell4_Open,
                                  &VOZErod::ImageWell4_MouseDown, &VOZErod::ImageWell4_MouseDrag);

    win->KT1 = Add(new KillerToolBar(page), QStringLiteral("KT1"));
    // The toolbar has the canvas's left edge and width, and its bottom at 18 + 58 = 76 is exactly
    // the canvas's top, so a change to one needs the same change to the other.
    Place(win->KT1, 114, 18, 717, 58);
    OnOpen([win] { win->KT1_Open(); });
    QObject::connect(win->KT1, &KillerToolBar::Action, win, &VOZErod::KT1_Action);

    // The page selector lies in the layout toolbar, which carries it as an item
    // once its buttons are made.
    auto *selector = Popup(QStringLiteral("Page"), win->KT1, {"1", "2", "3", "4", "5"}, 751, 53, 77, 21);
    // Index 0 is the row "1", so the index is one less than the number shown. It is set before
    // Change is connected, which keeps Page_Change from running during the build.
    selector->setCurrentIndex(0);
    // This is the window's selector member, not the Page() method of this form used above.
    win->Page = selector;
    QObject::connect(selector, &PopupMenu::Change, win, &VOZErod::Page_Change);

    caption(*this, QStringLiteral("StaticText51"), page, QStringLiteral("Gauge"), 129, 462, 35, 14);
    caption(*this, QStringLiteral("StaticText52"), page, QStringLiteral("Text"), 209, 462, 27, 14);
    caption(*this, QStringLiteral("StaticText53"), page, QStringLiteral("Bar Graph"), 266, 462, 64, 14);
    caption(*this, QStringLiteral("StaticText54"), page, QStringLiteral("Light"), 357, 462, 35, 14);
    caption(*this, QStringLiteral("StaticText55"), page, QStringLiteral("Drag items to add them to the screen."),
            589, 475, 225, 20, Qt::AlignLeft | Qt::AlignVCenter);

    // Registered after the captions, so the fifth well does not directly follow the other four in
    // the registration order, although it continues their row on screen.
    win->ImageWell5 = paletteWell(*this, QStringLiteral("ImageWell5"), page, 418, &VOZErod::ImageWell5_Open,
                                  &VOZErod::ImageWell5_MouseDown, &VOZErod::ImageWell5_MouseDrag);
    caption(*this, QStringLiteral("StaticText61"), page, QStringLiteral("Scope Graph"), 412, 462, 78, 14);
}
