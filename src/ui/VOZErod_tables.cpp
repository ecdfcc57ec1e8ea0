// Sensors page: the four sensor calibration tables and the five analog input
// tables. Editing clamps a cell; the unit's replies "a" and "z" fill the lists and
// the stored copy Sensors; the write batch sends the sensor cells that differ from
// what the unit holds, and all five analog tables. An acknowledged point write
// puts its value into Sensors.
#include "ui/VOZErod.h"

#include "device/AnalogTables.h"
#include "device/SensorTables.h"
#include "device/SensorWritesInFlight.h"
#include "link/SuperSerial.h"
#include "ui/panels/FormControls.h"

#include <QCheckBox>

#include <array>

namespace {
using CalibrationTable::RealColumn;
using CalibrationTable::VoltColumn;

std::array<ListBox *, SensorTables::Tables> sensorLists(const VOZErod &w)
{
    return {w.O2List, w.ELDList, w.EGRList, w.B6List};
}

std::array<ListBox *, AnalogTables::Inputs> analogLists(const VOZErod &w)
{
    return {w.an1list, w.an2list, w.an3list, w.an4list, w.an5list};
}

std::array<QCheckBox *, AnalogTables::Inputs> decimalBoxes(const VOZErod &w)
{
    return {w.AN1Dec, w.AN2Dec, w.AN3Dec, w.AN4Dec, w.An5Dec};
}

// Rows of Sensors: table k keeps its voltages in 2k - 1 and values in 2k; analog
// input n its voltages in 2n + 7 and values in 2n + 8. Column i is point i.
constexpr int sensorVoltRow(int table) { return 2 * table - 1; }
constexpr int analogVoltRow(int input) { return 2 * input + 7; }

void makeEditable(ListBox *list)
{
    for (int row = 0; row < list->rowCount(); ++row) {
        list->SetCellEditable(row, VoltColumn, true);
        list->SetCellEditable(row, RealColumn, true);
    }
}

void clampCell(ListBox *list, int row, int column)
{
    if (const auto text = CalibrationTable::ClampedCell(column, list->Cell(row, column)))
        list->SetCell(row, column, *text);
}

CalibrationTable::Table tableOf(const ListBox *list)
{
    CalibrationTable::Table table;
    for (int p = 0; p < CalibrationTable::Points; ++p) {
        table[p].volts = CalibrationTable::CellNumber(list->Cell(p, VoltColumn));
        table[p].real = CalibrationTable::CellNumber(list->Cell(p, RealColumn));
    }
    return table;
}

// Shows a table read from the unit and keeps it in Sensors from voltRow on.
void showTable(ListBox *list, const CalibrationTable::Table &table, double (&sensors)[19][16], int voltRow)
{
    for (int p = 0; p < CalibrationTable::Points; ++p) {
        list->SetCell(p, VoltColumn, CalibrationTable::CellText(table[p].volts));
        sensors[voltRow][p + 1] = table[p].volts;
        list->SetCell(p, RealColumn, CalibrationTable::CellText(table[p].real));
        sensors[voltRow + 1][p + 1] = table[p].real;
    }
}
} // namespace

void VOZErod::O2List_Open() { makeEditable(O2List); }
void VOZErod::ELDList_Open() { makeEditable(ELDList); }
void VOZErod::EGRList_Open() { makeEditable(EGRList); }
void VOZErod::B6List_Open() { makeEditable(B6List); }
void VOZErod::an1list_Open() { makeEditable(an1list); }
void VOZErod::an2list_Open() { makeEditable(an2list); }
void VOZErod::an3list_Open() { makeEditable(an3list); }
void VOZErod::an4list_Open() { makeEditable(an4list); }
void VOZErod::an5list_Open() { makeEditable(an5list); }

void VOZErod::O2List_CellAction(int row, int column) { clampCell(O2List, row, column); }
void VOZErod::ELDList_CellAction(int row, int column) { clampCell(ELDList, row, column); }
void VOZErod::EGRList_CellAction(int row, int column) { clampCell(EGRList, row, column); }
void VOZErod::B6List_CellAction(int row, int column) { clampCell(B6List, row, column); }
void VOZErod::an1list_CellAction(int row, int column) { clampCell(an1list, row, column); }
void VOZErod::an2list_CellAction(int row, int column) { clampCell(an2list, row, column); }
void VOZErod::an3list_CellAction(int row, int column) { clampCell(an3list, row, column); }
void VOZErod::an4list_CellAction(int row, int column) { clampCell(an4list, row, column); }
void VOZErod::an5list_CellAction(int row, int column) { clampCell(an5list, row, column); }

void VOZErod::ApplySensorTables(const QByteArray &response)
{
    // A reply of the wrong length changes nothing; the link has judged it already.
    const auto tables = SensorTables::Decode(response);
    if (!tables)
        return;
    const auto lists = sensorLists(*this);
    for (int k = 1; k <= SensorTables::Tables; ++k)
        showTable(lists[k - 1], (*tables)[k - 1], Sensors, sensorVoltRow(k));
}

void VOZErod::ApplyAnalogTables(const QByteArray &response)
{
    const auto tables = AnalogTables::Decode(response);
    if (!tables)
        return;
    const auto lists = analogLists(*this);
    const auto boxes = decimalBoxes(*this);
    for (int n = 1; n <= AnalogTables::Inputs; ++n) {
        showTable(lists[n - 1], (*tables)[n - 1].points, Sensors, analogVoltRow(n));
        boxes[n - 1]->setChecked((*tables)[n - 1].showDecimals);
    }
}

void VOZErod::QueueSensorTableWrites()
{
    if (!m_sensorWrites)
        m_sensorWrites = std::make_shared<SensorWritesInFlight>();
    SensorTables::Tables4 cells;
    SensorTables::Tables4 stored;
    const auto lists = sensorLists(*this);
    for (int k = 1; k <= SensorTables::Tables; ++k) {
        cells[k - 1] = tableOf(lists[k - 1]);
        for (int p = 0; p < CalibrationTable::Points; ++p) {
            stored[k - 1][p].volts = Sensors[sensorVoltRow(k)][p + 1];
            stored[k - 1][p].real = Sensors[sensorVoltRow(k) + 1][p + 1];
        }
    }
    // A cell whose earlier write is still on its way is compared with that
    // write's value: the unit will hold it once the write arrives.
    const SensorTables::Tables4 expected = m_sensorWrites->Expected(stored);
    for (const SensorTables::PointWrite &write : SensorTables::ChangedCells(cells, expected)) {
        const qsizetype waiting = Sline->Packets.size();
        Sline->AddPacket(AckO, write.Request());
        // A link that refuses requests at once (a half-programmed unit) queued nothing.
        if (Sline->Packets.size() > waiting)
            m_sensorWrites->Queued(Sline->Packets.last(), write);
    }
}

void VOZErod::AckO_Succeeded(const Packet &p)
{
    if (!m_sensorWrites)
        return;
    if (const auto write = m_sensorWrites->Acknowledged(p))
        Sensors[sensorVoltRow(write->table) + write->column][write->row + 1] = write->value;
}

void VOZErod::QueueAnalogTableWrites()
{
    const auto lists = analogLists(*this);
    const auto boxes = decimalBoxes(*this);
    for (int n = 1; n <= AnalogTables::Inputs; ++n) {
        const AnalogTable table{tableOf(lists[n - 1]), boxes[n - 1]->isChecked()};
        Sline->AddPacket(AckO, AnalogTables::WriteRequest(n, table));
    }
}
