// Settings page: the engine computer choice and what follows from it across the
// window, the popups' opening rows, the wideband table and base mileage limits,
// and the unit's menu keys.
#include "ui/VOZErod.h"

#include "app/Spec.h"
#include "device/SettingsPageRules.h"
#include "link/SuperSerial.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {
// Set while Options refills the wideband input list: emptying the list reports
// "no row", which must not replace the input the user chose (the refill selects
// it again).
bool rebuildingWidebandInputs = false;
}

void VOZErod::Sys_Open()
{
    Sys->setCurrentIndex(0);
}

void VOZErod::maps_Open()
{
    maps->setCurrentIndex(0);
}

void VOZErod::vact_Open()
{
    vact->setCurrentIndex(0);
}

void VOZErod::prest_Open()
{
    prest->setCurrentIndex(0);
}

void VOZErod::afrlist_Open()
{
    afrlist->setCurrentIndex(0);
}

// The row is zero-based and the engine computer code is row + 1, so row 2 gives code 3 and no row
// (-1) gives 0.
void VOZErod::Sys_Change()
{
    const int row = Sys->currentIndex();
    Options(row + 1);
    if (SettingsPageRules::DemonForcedOn(row)) {
        demon->setChecked(true);
        demon->setEnabled(false);
    } else {
        // Only the lock is lifted: a tick set by the rule stays until the user or a settings reply
        // changes it.
        demon->setEnabled(true);
    }
}

void VOZErod::Options(int ecu)
{
    for (SuperPop *chooser : {ttype, gtype, btype, grtype})
        chooser->Setup(ecu);

    rebuildingWidebandInputs = true;
    afrlist->clear();
    afrlist->addItems(SettingsPageRules::WidebandInputs(ecu));
    // Filling an empty combo box selects its first row by itself. Clearing that here, still under
    // the flag, keeps row 0 from looking like a choice.
    afrlist->setCurrentIndex(-1);
    rebuildingWidebandInputs = false;
    // With three inputs and AFRIn 3, the test 3 <= 2 fails: no row is selected, but AFRIn keeps
    // its value for a later, longer list.
    if (Spec::AFRIn <= afrlist->count() - 1)
        afrlist->setCurrentIndex(Spec::AFRIn);

    const QStringList captions = SettingsPageRules::SensorCaptions(ecu);
    s1g->setTitle(captions.at(0));
    s2g->setTitle(captions.at(1));
    s3g->setTitle(captions.at(2));
    s4g->setTitle(captions.at(3));
}

void VOZErod::afrlist_Change()
{
    if (rebuildingWidebandInputs)
        return;
    Spec::AFRIn = afrlist->currentIndex();
}

void VOZErod::ListSel(PopupMenu *popup, int index)
{
    // A settings reply passes its code - 1, so code 0 arrives as -1 and clears the selection,
    // while an index past the end falls back to row 0.
    popup->setCurrentIndex(index < popup->count() ? index : 0);
}

void VOZErod::AddItem(PopupMenu *popup, const QString &text, int tag)
{
    popup->addItem(text);
    popup->setItemData(popup->count() - 1, tag);
}

void VOZErod::SelectP(PopupMenu *popup, int tag)
{
    for (int row = 0; row < popup->count(); ++row) {
        const QVariant data = popup->itemData(row);
        // A row without a tag would convert to 0 and match tag 0, hence the validity test. The
        // first match wins, and with none the selection stays.
        if (data.isValid() && data.toInt() == tag) {
            popup->setCurrentIndex(row);
            return;
        }
    }
}

void VOZErod::WList_Open()
{
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            WList->SetCellEditable(row, column, true);
    }
}

void VOZErod::WList_CellAction(int row, int column)
{
    if (const auto text = SettingsPageRules::ClampedWidebandCell(column, WList->Cell(row, column)))
        WList->SetCell(row, column, *text);
}

void VOZErod::baseodo_TextChange()
{
    // Setting the text raises this handler again, so a clamped text must itself need no further
    // clamping, or the calls would not end.
    if (const auto text = SettingsPageRules::ClampedBaseMileage(baseodo->text()))
        baseodo->setText(*text);
}

void VOZErod::SendMenuKey(const char *key)
{
    if (RefusedForInterruptedUpload())
        return;
    // The key goes as a single packet, without the Open and Close brackets of the settings
    // batches.
    Sline->AddPacket(AckO, key);
}

void VOZErod::LeftC_Action() { SendMenuKey("<<"); }
void VOZErod::RightC_Action() { SendMenuKey(">>"); }
void VOZErod::UpC_Action() { SendMenuKey("++"); }
void VOZErod::DownC_Action() { SendMenuKey("--"); }
void VOZErod::EnterC_Action() { SendMenuKey("=="); }
