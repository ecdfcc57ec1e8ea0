// The main window's form: the Settings page (main page 0).
#include "ui/VOZErodForm.h"

#include "app/Resources.h"
#include "ui/panels/FormControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {
// Makes a picture button of 36 pixels around a 32-pixel icon, which leaves 2 on each side. The
// image is turned into a QPixmap, so the application object must exist before the form is built.
QToolButton *bevelButton(VOZErodForm &f, const QString &name, QWidget *parent, const QImage &picture,
                         int left, int top)
{
    auto *button = f.Add(new QToolButton(parent), name);
    button->setIcon(QPixmap::fromImage(picture));
    button->setIconSize(QSize(32, 32));
    // Clicking the button does not take the keyboard focus, so a field being edited keeps it.
    button->setFocusPolicy(Qt::NoFocus);
    f.Place(button, left, top, 36, 36);
    return button;
}

QLabel *smallCentredText(VOZErodForm &f, const QString &name, QWidget *parent, const QString &text, int left,
                         int top, int width, int height)
{
    QLabel *label = f.StaticText(name, parent, text, left, top, width, height, Qt::AlignHCenter | Qt::AlignTop);
    // The font is changed in a copy and has to be set on the label again to take effect.
    QFont font = label->font();
    font.setPixelSize(9);  // the form's small text, in step with its 11-pixel text
    label->setFont(font);
    return label;
}
} // namespace

// Fills page 0. Controls get their starting rows, texts and values before their signals are
// connected, so the window's handlers do not run for these defaults.
void VOZErodForm::BuildSettingsPage()
{
    VOZErod *const win = w;
    QWidget *page = Page(0);

    win->GroupBox1 = GroupBox(QStringLiteral("GroupBox1"), page, QStringLiteral("System:"), 443, 200, 146, 64);
    // A row's position is its index, here 0 to 7. Adding a row in the middle would shift the index
    // of the rows after it.
    win->Sys = Popup(QStringLiteral("Sys"), win->GroupBox1,
                     {"Vosklar RTP", "Vosklar", "eCtune", "s300", "Crome", "K-Pro", "AEM", "NEMU (Nissan)"},
                     463, 229, 106, 20);
    OnOpen([win] { win->Sys_Open(); });
    QObject::connect(win->Sys, &PopupMenu::Change, win, &VOZErod::Sys_Change);

    win->GroupBox4 = GroupBox(QStringLiteral("GroupBox4"), page, QStringLiteral("Map Sensor:"), 116, 24, 146, 57);
    // Twelve rows with indices 0 to 11, which are not sorted by maker or by range. New ones belong
    // at the end if the existing indices are to stay.
    win->maps = Popup(QStringLiteral("maps"), win->GroupBox4,
                      {"Stock", "Motorola 2.5 Bar", "Motec 3 Bar", "MSD 3 Bar", "Neetronics 2 Bar",
                       "Neetronics 2.5 Bar", "Neetronics 3 Bar", "AEM 3.5 Bar", "AEM 5 Bar",
                       "Omnipower 4 Bar", "Motorola 3 Bar", "Motorola 4 Bar"},
                      136, 49, 106, 20);
    OnOpen([win] { win->maps_Open(); });

    win->GroupBox5 = GroupBox(QStringLiteral("GroupBox5"), page, QStringLiteral("Vacuum Units:"), 116, 87, 146, 57);
    win->vact = Popup(QStringLiteral("vact"), win->GroupBox5, {"mBar", "inHG", "kPa", "PSI"}, 136, 112, 106, 20);
    OnOpen([win] { win->vact_Open(); });

    win->GroupBox6 = GroupBox(QStringLiteral("GroupBox6"), page, QStringLiteral("Pressure Units:"), 116, 151, 146, 57);
    // The units are not in the same order as in the vacuum list: PSI is index 1 here and 3 there,
    // while mBar is 0 and kPa 2 in both. An index from one list must not be used for the other.
    win->prest = Popup(QStringLiteral("prest"), win->GroupBox6, {"mBar", "PSI", "kPa", "Bar"}, 136, 176, 106, 20);
    OnOpen([win] { win->prest_Open(); });

    win->GroupBox8 = GroupBox(QStringLiteral("GroupBox8"), page, QStringLiteral("TPS:"), 279, 24, 146, 87);
    // The limits are kept as text. The closed value starts at 0.45 and the wide-open one below at
    // 4.50.
    win->ltps = Field(QStringLiteral("ltps"), win->GroupBox8, QStringLiteral("0.45"), 365, 48, 47, 22);
    StaticText(QStringLiteral("StaticText1"), win->GroupBox8, QStringLiteral("Closed:"), 287, 48, 68, 20);
    win->utps = Field(QStringLiteral("utps"), win->GroupBox8, QStringLiteral("4.50"), 365, 80, 47, 22);
    StaticText(QStringLiteral("StaticText2"), win->GroupBox8, QStringLiteral("WOT:"), 287, 80, 68, 20);

    win->GroupBox9 = GroupBox(QStringLiteral("GroupBox9"), page, QStringLiteral("Wideband:"), 279, 123, 146, 141);
    // Created directly because CalibrationList is fixed at 15 rows, and this table needs just two
    // points. They start as 0 with 10 and 5 with 20.
    win->WList = Add(new ListBox(2, 2, win->GroupBox9), QStringLiteral("WList"));
    win->WList->SetCell(0, 0, QStringLiteral("0"));
    win->WList->SetCell(0, 1, QStringLiteral("10"));
    win->WList->SetCell(1, 0, QStringLiteral("5"));
    win->WList->SetCell(1, 1, QStringLiteral("20"));
    Place(win->WList, 292, 144, 119, 56);
    OnOpen([win] { win->WList_Open(); });
    QObject::connect(win->WList, &ListBox::CellAction, win, &VOZErod::WList_CellAction);
    // The four rows carry the same names, in the same order, as the captions of the first four
    // boxes on the Sensors page. A renamed input should be changed in both places.
    win->afrlist = Popup(QStringLiteral("afrlist"), win->GroupBox9,
                         {"O2 Input", "ELD Input", "EGR Lift Input", "B6 Input"}, 292, 229, 106, 20);
    OnOpen([win] { win->afrlist_Open(); });
    QObject::connect(win->afrlist, &PopupMenu::Change, win, &VOZErod::afrlist_Change);
    StaticText(QStringLiteral("StaticText3"), win->GroupBox9, QStringLiteral("Input:"), 292, 206, 100, 20);

    win->GroupBox16 = GroupBox(QStringLiteral("GroupBox16"), page, QStringLiteral("Options"), 443, 24, 146, 145);
    win->usecelsius = CheckBox(QStringLiteral("usecelsius"), win->GroupBox16, QStringLiteral("Use Celsius For Temp"), 452, 47, 132, 20);
    win->usekph = CheckBox(QStringLiteral("usekph"), win->GroupBox16, QStringLiteral("Use KPH For Speed"), 452, 71, 125, 20);
    win->invert = CheckBox(QStringLiteral("invert"), win->GroupBox16, QStringLiteral("Invert Screen"), 452, 95, 125, 20);
    win->demon = CheckBox(QStringLiteral("demon"), win->GroupBox16, QStringLiteral("Using Demon"), 452, 119, 125, 20);

    win->GroupBox17 = GroupBox(QStringLiteral("GroupBox17"), page, QStringLiteral("Back Light"), 116, 214, 146, 50);
    auto *backLight = win->BL = Add(new QSlider(Qt::Horizontal, win->GroupBox17), QStringLiteral("BL"));
    // The slider has 21 positions, 0 to 20. Arrow keys move it by 1 and page steps by 2, so ten
    // page steps cover the whole range.
    backLight->setRange(0, 20);
    backLight->setValue(0);
    backLight->setSingleStep(1);
    backLight->setPageStep(2);
    // With tracking on, valueChanged is sent while the handle is being dragged and not just on
    // release, so BL_ValueChanged can run many times in one drag.
    backLight->setTracking(true);
    Place(backLight, 136, 236, 106, 15);
    QObject::connect(backLight, &QSlider::valueChanged, win, &VOZErod::BL_ValueChanged);

    win->ReadBtn = bevelButton(*this, QStringLiteral("ReadBtn"), page, Resources::read32(), 116, 276);
    QObject::connect(win->ReadBtn, &QToolButton::clicked, win, &VOZErod::ReadBtn_Action);
    win->WriteBtn = bevelButton(*this, QStringLiteral("WriteBtn"), page, Resources::save32(), 166, 276);
    QObject::connect(win->WriteBtn, &QToolButton::clicked, win, &VOZErod::WriteBtn_Action);
    smallCentredText(*this, QStringLiteral("StaticText56"), page, QStringLiteral("Read"), 116, 315, 36, 20);
    // The label is wider than its button, so it starts 10 pixels further left. Both are centred on
    // 184: 156 + 28 and 166 + 18.
    smallCentredText(*this, QStringLiteral("StaticText57"), page, QStringLiteral("Program"), 156, 315, 56, 20);

    // Created after the back-light and read/program controls, but it lies in the
    // Options box under "Using Demon".
    win->daisy = CheckBox(QStringLiteral("daisy"), win->GroupBox16, QStringLiteral("Auto Daisy"), 452, 143, 125, 20);

    win->GroupBox18 = GroupBox(QStringLiteral("GroupBox18"), page, QStringLiteral("Odometer"), 608, 24, 146, 145);
    win->odo = CheckBox(QStringLiteral("odo"), win->GroupBox18, QStringLiteral("Odometer Enabled"), 619, 46, 125, 20);
    StaticText(QStringLiteral("StaticText58"), win->GroupBox18, QStringLiteral("Accumulated Mileage:"), 619, 69, 125, 20);
    win->accodo = Field(QStringLiteral("accodo"), win->GroupBox18, QString(), 619, 91, 125, 22);
    // The user can select and copy the accumulated value but not type in it, while the base
    // mileage below stays editable and reports its changes.
    win->accodo->setReadOnly(true);
    StaticText(QStringLiteral("StaticText59"), win->GroupBox18, QStringLiteral("Base Mileage:"), 619, 119, 125, 20);
    win->baseodo = Field(QStringLiteral("baseodo"), win->GroupBox18, QString(), 619, 141, 125, 22);
    // Connected after the field was made with its empty text, so that first text does not reach
    // the handler.
    QObject::connect(win->baseodo, &EditField::TextChange, win, &VOZErod::baseodo_TextChange);
}
