// Settings, odometer and back-light between the unit and the Settings page: the
// read and write batches, the back-light slider and the replies "i", "o", "f".
#include "ui/VOZErod.h"

#include "app/MsgBox.h"
#include "app/Spec.h"
#include "device/NumberText.h"
#include "device/OdometerRecords.h"
#include "device/SettingsRecord.h"
#include "link/SuperSerial.h"
#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QSlider>

#include <algorithm>

namespace {
// A popup's code on the wire: its row + 1, 0 with no row chosen.
int rowCode(const QComboBox *popup)
{
    return popup ? popup->currentIndex() + 1 : 0;
}

bool checked(const QCheckBox *box)
{
    return box && box->isChecked();
}

double cellNumber(const ListBox *list, int row, int column)
{
    return list ? Spec::TextToNumber(list->Cell(row, column)) : 0;
}

double fieldNumber(const EditField *field)
{
    return field ? Spec::TextToNumber(field->text()) : 0;
}

// Ends the editing of a cell still open in the list as Return would: the typed
// text becomes the cell's, and the list's own handling of the change runs.
void commitOpenCell(ListBox *list)
{
    QAbstractItemDelegate *delegate = list->itemDelegate();
    for (int row = 0; row < list->rowCount(); ++row) {
        for (int column = 0; column < list->columnCount(); ++column) {
            if (QWidget *editor = list->indexWidget(list->model()->index(row, column))) {
                emit delegate->commitData(editor);
                emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
    }
}
} // namespace

void VOZErod::ReadBtn_Action()
{
    if (RefusedForInterruptedUpload())
        return;
    ReadSettings();
}

void VOZErod::WriteBtn_Action()
{
    if (RefusedForInterruptedUpload())
        return;
    // Built from half-filled controls, the batch would give the unit back a
    // mix of what it holds and what the page showed before the read.
    if (SettingsBeingRead()) {
        MsgBox(QStringLiteral("The settings are still being read from the display. Press Program once they "
                              "are shown."));
        return;
    }
    // Fields the unit never sent hold whatever the page showed before (a stale
    // level, blank odometer fields, tables never read): Program would overwrite
    // the unit's own values with them.
    if (Sline->isConnected && !SettingsReadWhole()) {
        MsgBox(QStringLiteral("The settings were not all read from the display. Press Read first, then "
                              "Program once they are shown."));
        return;
    }
    WriteSettings();
}

void VOZErod::ReadSettings()
{
    // The layout first ("l" last of the five: it draws and rebuilds the order),
    // then the tables, the settings, the back-light and the odometer. A link
    // that is not connected, or that holds back everything from a unit left with
    // part of an image, drops the batch, and nothing is read.
    if (Sline->isConnected && !Sline->UploadCutOff())
        beginReadBack();
    Sline->AddPacket(AckO, TransferBracket::Open);
    for (const char *read : {"rg", "rb", "rx", "rt", "rl", "ra", "ri", "rf", "ro", "rz"})
        Sline->AddPacket(ReadBack, QByteArray(read));
    Sline->AddPacket(AckO, TransferBracket::Close);
}

void VOZErod::WriteSettings()
{
    // The Read and Program buttons take no focus, so a cell being typed into is
    // still open: the unit gets what the screen shows (Settings and Sensors alike).
    for (ListBox *list : findChildren<ListBox *>())
        commitOpenCell(list);
    SettingsRecord settings;
    settings.ecuType = rowCode(Sys);
    settings.demon = checked(demon);
    settings.invert = checked(invert);
    settings.daisy = checked(daisy);
    settings.odo = checked(odo);
    settings.mapSensor = rowCode(maps);
    settings.vacuumUnit = rowCode(vact);
    settings.pressureUnit = rowCode(prest);
    settings.celsius = checked(usecelsius);
    settings.kph = checked(usekph);
    settings.widebandInput = rowCode(afrlist);
    for (int row = 0; row < 2; ++row) {
        settings.widebandVolts[row] = cellNumber(WList, row, 0);
        settings.widebandAfr[row] = cellNumber(WList, row, 1);
    }
    settings.tpsClosedVolts = fieldNumber(ltps);
    settings.tpsWideOpenVolts = fieldNumber(utps);

    Sline->AddPacket(AckO, TransferBracket::Open);
    Sline->AddPacket(AckO, QByteArrayLiteral("wi") + settings.Write() + 'O');
    QueueSensorTableWrites();
    Sline->AddPacket(AckO, QByteArrayLiteral("wo") + OdometerWriteRecord::Write(fieldNumber(baseodo)));
    QueueAnalogTableWrites();
    // The unit stores everything it was given; the link allows "ss" a long answer.
    Sline->AddPacket(AckO, QByteArrayLiteral("ss"));
    Sline->AddPacket(AckO, TransferBracket::Close);
}

void VOZErod::BL_ValueChanged()
{
    if (!BL || RefusedForInterruptedUpload(false))
        return;
    const int level = std::clamp(BL->value(), 0, 255);
    Sline->AddPacket(AckO, QByteArrayLiteral("wf") + char(quint8(level)));
    // The unit is given the slider's level: the link probe may repeat it.
    if (Sline->isConnected)
        m_backLightKnown = true;
}

void VOZErod::ApplySettingsReply(const QByteArray &response)
{
    const std::optional<SettingsRecord> settings = SettingsRecord::Read(response);
    if (!settings)
        return;
    // The engine computer first: its change rebuilds the choosers and the
    // wideband inputs the later bytes choose from, and sets the Demon rule.
    if (Sys && settings->ecuType - 1 != Sys->currentIndex())
        ListSel(Sys, settings->ecuType - 1);
    // The unit's flags win over the Demon rule; its enabled state stays.
    if (demon)
        demon->setChecked(settings->demon);
    if (invert)
        invert->setChecked(settings->invert);
    if (daisy)
        daisy->setChecked(settings->daisy);
    if (odo)
        odo->setChecked(settings->odo);
    ListSel(maps, settings->mapSensor - 1);
    ListSel(vact, settings->vacuumUnit - 1);
    ListSel(prest, settings->pressureUnit - 1);
    if (usecelsius)
        usecelsius->setChecked(settings->celsius);
    if (usekph)
        usekph->setChecked(settings->kph);
    ListSel(afrlist, settings->widebandInput - 1);
    if (WList) {
        for (int row = 0; row < 2; ++row) {
            WList->SetCell(row, 0, NumberText(settings->widebandVolts[row]));
            WList->SetCell(row, 1, NumberText(settings->widebandAfr[row]));
        }
    }
    if (ltps)
        ltps->setText(NumberText(settings->tpsClosedVolts));
    if (utps)
        utps->setText(NumberText(settings->tpsWideOpenVolts));
}

void VOZErod::ApplyOdometerReply(const QByteArray &response)
{
    const std::optional<OdometerReadRecord> odometer = OdometerReadRecord::Read(response);
    if (!odometer)
        return;
    // The base field's own handling keeps it within what the unit can store.
    if (baseodo)
        baseodo->setText(NumberText(odometer->baseMileage));
    if (accodo)
        accodo->setText(NumberText(odometer->accumulatedMileage));
}

void VOZErod::ApplyBackLightReply(const QByteArray &response)
{
    if (response.size() != 1 || !BL)
        return;
    // A changed value runs the slider's own handling, which writes it back behind
    // whatever is queued. A level beyond the slider's range stops at its end.
    BL->setValue(static_cast<quint8>(response.at(0)));
    m_backLightKnown = true;
}
