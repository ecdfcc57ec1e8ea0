// The main window's form: the Sensors page (main page 2).
#include "ui/VOZErodForm.h"

#include "ui/panels/FormControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>

namespace {
using ListOpen = void (VOZErod::*)();
using ListCell = void (VOZErod::*)(int, int);

// A calibration table in its group box.
ListBox *calibrationTable(VOZErodForm &f, const QString &name, QGroupBox *box, int left, int top, int height,
                          ListOpen open, ListCell cellAction)
{
    VOZErod *win = f.w;
    // Whatever height is given, the list has the 15 rows made by CalibrationList. The height
    // decides just how much of it is visible at once.
    ListBox *list = f.CalibrationList(name, box, left, top, 119, height);
    f.OnOpen([win, open] { (win->*open)(); });
    // Connected after the cells were filled with zeros, so the handler is not called for those
    // first values.
    QObject::connect(list, &ListBox::CellAction, win, cellAction);
    return list;
}

// The pairs are written as they go into a table, Volt first and Real second. For a reversed sensor
// the first row is 5 and 0 and the second 0 and 100: the volts fall while the real values still
// rise, which is the order the last sentence asks for.
const QString kVoltageNote = QStringLiteral(
    "Note:Voltages can be setup one of two ways.\n"
    "\n"
    "Standard, where low voltage means a low value:\n"
    "0v  0\n"
    "5v  100\n"
    "Or reversed, where low voltage means a high value:\n"
    "5v  0\n"
    "0v  100\n"
    "Please keep in mind that the real world value must always be in ascending order, lower value first.");
} // namespace

// Lays out nine tables, each in its own group box: four named inputs on the left and AN1 to AN5 on
// the right. A box is created and placed before its table, because the table's position is
// converted relative to it.
void VOZErodForm::BuildSensorsPage()
{
    VOZErod *const win = w;
    QWidget *page = Page(2);

    win->s1g = GroupBox(QStringLiteral("s1g"), page, QStringLiteral("O2 Input"), 109, 24, 146, 163);
    // Given as 122,45 in a box at 109,24, the table sits 13,21 inside the box. It ends at 45 + 106
    // = 151, well above the box's lower edge at 187.
    win->O2List = calibrationTable(*this, QStringLiteral("O2List"), win->s1g, 122, 45, 106,
                                   &VOZErod::O2List_Open, &VOZErod::O2List_CellAction);
    win->s2g = GroupBox(QStringLiteral("s2g"), page, QStringLiteral("ELD Input"), 285, 24, 146, 163);
    win->ELDList = calibrationTable(*this, QStringLiteral("ELDList"), win->s2g, 296, 45, 106,
                                    &VOZErod::ELDList_Open, &VOZErod::ELDList_CellAction);
    win->s3g = GroupBox(QStringLiteral("s3g"), page, QStringLiteral("EGR Lift Input"), 109, 209, 146, 163);
    win->EGRList = calibrationTable(*this, QStringLiteral("EGRList"), win->s3g, 122, 230, 106,
                                    &VOZErod::EGRList_Open, &VOZErod::EGRList_CellAction);
    win->s4g = GroupBox(QStringLiteral("s4g"), page, QStringLiteral("B6 Input"), 285, 209, 146, 163);
    win->B6List = calibrationTable(*this, QStringLiteral("B6List"), win->s4g, 298, 230, 106,
                                   &VOZErod::B6List_Open, &VOZErod::B6List_CellAction);

    QLabel *note = StaticText(QStringLiteral("StaticText60"), page, kVoltageNote, 116, 384, 320, 138,
                              Qt::AlignLeft | Qt::AlignTop);
    // The note has its own line breaks, but without wrapping its long last sentence would be cut
    // off at the label's width of 320.
    note->setWordWrap(true);

    // The box numbers do not follow the inputs: AN1 to AN5 lie in GroupBox23, 19, 20, 21 and 22.
    // Go by the caption or the list name when looking for an input.
    win->GroupBox23 = GroupBox(QStringLiteral("GroupBox23"), page, QStringLiteral("AN1"), 462, 24, 146, 163);
    win->an1list = calibrationTable(*this, QStringLiteral("an1list"), win->GroupBox23, 475, 45, 106,
                                    &VOZErod::an1list_Open, &VOZErod::an1list_CellAction);
    // Uses the room that the first four boxes leave free under their tables: the list ends at 151,
    // the check box runs from 159 to 179 and the box ends at 187.
    win->AN1Dec = CheckBox(QStringLiteral("AN1Dec"), win->GroupBox23, QStringLiteral("Show Decimals"), 475, 159, 119, 20);
    win->GroupBox19 = GroupBox(QStringLiteral("GroupBox19"), page, QStringLiteral("AN2"), 639, 24, 146, 163);
    win->an2list = calibrationTable(*this, QStringLiteral("an2list"), win->GroupBox19, 652, 45, 106,
                                    &VOZErod::an2list_Open, &VOZErod::an2list_CellAction);
    win->AN2Dec = CheckBox(QStringLiteral("AN2Dec"), win->GroupBox19, QStringLiteral("Show Decimals"), 652, 159, 119, 20);
    win->GroupBox20 = GroupBox(QStringLiteral("GroupBox20"), page, QStringLiteral("AN3"), 462, 209, 146, 163);
    win->an3list = calibrationTable(*this, QStringLiteral("an3list"), win->GroupBox20, 475, 230, 106,
                                    &VOZErod::an3list_Open, &VOZErod::an3list_CellAction);
    win->AN3Dec = CheckBox(QStringLiteral("AN3Dec"), win->GroupBox20, QStringLiteral("Show Decimals"), 475, 344, 119, 20);
    win->GroupBox21 = GroupBox(QStringLiteral("GroupBox21"), page, QStringLiteral("AN4"), 639, 209, 146, 163);
    win->an4list = calibrationTable(*this, QStringLiteral("an4list"), win->GroupBox21, 652, 230, 106,
                                    &VOZErod::an4list_Open, &VOZErod::an4list_CellAction);
    win->AN4Dec = CheckBox(QStringLiteral("AN4Dec"), win->GroupBox21, QStringLiteral("Show Decimals"), 652, 344, 119, 20);
    // The box is 129 high instead of 163 and ends at 522, which keeps it inside the page stack,
    // whose lower edge is at 545.
    win->GroupBox22 = GroupBox(QStringLiteral("GroupBox22"), page, QStringLiteral("AN5"), 462, 393, 146, 129);
    // The fifth list is shorter than the others.
    win->an5list = calibrationTable(*this, QStringLiteral("an5list"), win->GroupBox22, 475, 414, 75,
                                    &VOZErod::an5list_Open, &VOZErod::an5list_CellAction);
    // Spelled with a small n, unlike AN1Dec to AN4Dec. The registered name has the same spelling,
    // so a case-sensitive lookup must use it too.
    win->An5Dec = CheckBox(QStringLiteral("An5Dec"), win->GroupBox22, QStringLiteral("Show Decimals"), 475, 494, 119, 20);

    QLabel *analogNote = StaticText(QStringLiteral("StaticText72"), page,
                                    QStringLiteral("Analog Inputs AN1-AN5 currently support the Vosklar RTP and NEMU only."),
                                    644, 401, 141, 111, Qt::AlignLeft | Qt::AlignTop);
    // This text has no line breaks of its own, so wrapping is what fits it into 141 pixels.
    analogNote->setWordWrap(true);
}
