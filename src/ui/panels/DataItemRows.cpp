/*
 * Assembles a data-item list in a fixed order: the main rows, the odometer group if asked for,
 * then the sensor group. Each helper appends to the same list, and the two optional groups bring
 * their own leading separator, so leaving one out leaves no stray line. The type number alone
 * decides which rows appear. One code can carry different labels for different types, so a label
 * has to be looked up in the list of the right type.
 */
#include "ui/panels/DataItemRows.h"

namespace {

using ChooserRows::add;
using ChooserRows::separator;

// Voltage row then value row of each analog sensor from 5 up to `last`.
void analogSensors(QList<ChooserRow> &rows, int last)
{
    // Both tables start at sensor 5 and hold five entries, so `last` must not exceed 9.
    static const char *const kVoltage[] = {"Sensor 5 Voltage (AN1)", "Sensor 6 Voltage (AN2)",
                                           "Sensor 7 Voltage (AN3)", "Sensor 8 Voltage (AN4)",
                                           "Sensor 9 Voltage (AN5)"};
    static const char *const kValue[] = {"Sensor 5 (AN1)", "Sensor 6 (AN2)", "Sensor 7 (AN3)",
                                         "Sensor 8 (AN4)", "Sensor 9 (AN5)"};
    for (int sensor = 5; sensor <= last; ++sensor) {
        // Sensor 7 gives index 2 and so codes 87 for the voltage and 92 for the value; the two
        // code ranges are 85-89 and 90-94.
        const int i = sensor - 5;
        add(rows, kVoltage[i], 85 + i);
        add(rows, kValue[i], 90 + i);
    }
}

// The rows every list starts with. Several items appear at two places under
// conditions that exclude each other, so that each type's list holds them once,
// where that engine computer's menu on the unit has them.
void mainRows(QList<ChooserRow> &rows, int ecu)
{
    add(rows, "Custom", 0);
    add(rows, "RPM", 1);
    add(rows, "TPS", 3);
    // Type 8 skips most of these blocks and takes its own further down, so its list starts Custom,
    // RPM, TPS, ECT, VSS.
    if (ecu != 8) {
        add(rows, "TPS Voltage", 4);
        add(rows, "Calculated O2", 5);
    }
    if (ecu != 8 && ecu != 6)
        add(rows, "O2 Voltage", 6);
    if (ecu != 8) {
        add(rows, "Calculated MAP", 7);
        add(rows, "MAP Voltage", 8);
    }
    if (ecu < 7) {
        add(rows, "Atmospheric Pressure", 9);
        add(rows, "Atsmopheric Pressure Voltage", 10);
    }
    add(rows, "ECT", 11);
    if (ecu != 8)
        add(rows, "IAT", 12);
    add(rows, "VSS", 13);
    if (ecu != 3 && ecu != 8)
        add(rows, "Gear", 15);
    if (ecu == 6)
        add(rows, "ELD Voltage", 16);
    // Together with the test for 6 above, this gives "ELD Voltage" to types 1-4 and 6 once each;
    // widening either test could list it twice.
    if (ecu < 5) {
        add(rows, "ELD Voltage", 16);
        add(rows, "EGR Lift Voltage", 52);
        add(rows, "B6 Voltage", 53);
    }
    if (ecu < 7) {
        add(rows, "Battery Voltage", 17);
        add(rows, "Table Ignition", 18);
    }
    if (ecu < 4)
        add(rows, "Actual Ignition", 19);
    if (ecu < 7)
        add(rows, "Duty Cycle", 20);
    // These repeat rows whose conditions above stop at 7 or lower, so type 8 meets them only here.
    if (ecu == 8) {
        add(rows, "Battery Voltage", 17);
        add(rows, "Table Ignition", 18);
        add(rows, "Actual Ignition", 19);
        add(rows, "Duty Cycle", 20);
        add(rows, "Knock Count", 74);
    }
    if (ecu < 5 || ecu == 6) {
        add(rows, "Short Term O2 Correction", 67);
        add(rows, "Long Term O2 Correction", 68);
    }
    if (ecu == 6) {
        add(rows, "Knock Count", 74);
        add(rows, "Cam Angle", 79);
    }
}

void odometerRows(QList<ChooserRow> &rows)
{
    separator(rows);
    add(rows, "Odometer With Tenths", 80);
    add(rows, "Odometer Without Tenths", 81);
    add(rows, "Trip Odometer With Tenths", 82);
    add(rows, "Trip Odometer Without Tenths", 83);
}

// The programmable and analog sensors the unit reads beside the engine computer.
void sensorRows(QList<ChooserRow> &rows, int ecu)
{
    // Type 5 matches no branch and gets neither a group nor a separator.
    if (ecu < 5) {
        separator(rows);
        add(rows, "O2 Programmable Sensor", 63);
        add(rows, "ELD Programmable Sensor", 64);
        add(rows, "EGR Lift Programmable Sensor", 65);
        add(rows, "B6 Programmable Sensor", 66);
        if (ecu == 1)
            analogSensors(rows, 9);
    } else if (ecu == 6) {
        separator(rows);
        add(rows, "ELD Programmable Sensor", 64);
    } else if (ecu == 7) {
        // Codes 63-66 are those of the first branch under other labels: 63 is "O2 Programmable
        // Sensor" for type 1 but "ADCR13 Programmable Sensor" here.
        separator(rows);
        add(rows, "ADCR13 Programmable Sensor", 63);
        add(rows, "ADCR14 Programmable Sensor", 64);
        add(rows, "ADCR15 Programmable Sensor", 65);
        add(rows, "ADCR16 Programmable Sensor", 66);
    } else if (ecu == 8) {
        separator(rows);
        // Type 8 stops at sensor 8, so codes 89 and 94 appear for type 1 only.
        analogSensors(rows, 8);
    }
}

} // namespace

QList<ChooserRow> DataItemRows::For(int ecu, bool withOdometer)
{
    // A number above 8 gets the main rows of type 7 without its sensors; one below 1 gets the same
    // rows as type 2.
    QList<ChooserRow> rows;
    mainRows(rows, ecu);
    if (withOdometer)
        odometerRows(rows);
    sensorRows(rows, ecu);
    return rows;
}
