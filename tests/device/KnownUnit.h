#pragma once
// A unit with a layout on two pages, settings and tables of its own, back-light 7
// and accumulated mileage 9999.9, so that every field read back is known.
#include "UnitLayout.h"
#include "sim/UnitState.h"

#include <QByteArray>
#include <QTest>

namespace KnownUnit {
inline void SetUp(kv7sim::UnitState &unit, int baseOdometerTenths)
{
    UnitLayout::Fill(unit, {4, 5, 3, 6, 2}, 2);
    // K-Pro, invert and odometer, Motec 3 Bar, kPa, PSI, Celsius, MPH, ELD input,
    // wideband 0.45 V / 10.5 and 4.5 V / 19.9, throttle 0.5 V and 4.49 V.
    unit.settings = QByteArray::fromHex("06 12 03 03 02 01 00 02 17 E6 69 C7 93 1A E5");
    unit.baseOdometerTenths = baseOdometerTenths;
    unit.accumulatedOdometerTenths = 99999;  // 9999.9
    unit.backLight = 7;
    for (int i = 0; i < unit.sensorTables.size(); i += 3) {
        unit.sensorTables[i] = char(i % 256);
        unit.sensorTables[i + 1] = char((i / 3) % 100 >> 8);
        unit.sensorTables[i + 2] = char(((i / 3) * 13) % 256);
    }
    for (int n = 0; n < 5; ++n) {
        for (int p = 0; p < 15; ++p) {
            const int at = 46 * n + 3 * p;
            unit.analogTables[at] = char(17 * p);
            unit.analogTables[at + 1] = char(n);
            unit.analogTables[at + 2] = char(p * 11 + n);
        }
        unit.analogTables[46 * n + 45] = char(n % 2);
    }
}

// The unit holds what it held before: settings, odometers, back-light and tables.
inline void CheckKept(const kv7sim::UnitState &before, const kv7sim::UnitState &after)
{
    QCOMPARE(after.settings, before.settings);
    QCOMPARE(after.baseOdometerTenths, before.baseOdometerTenths);
    QCOMPARE(after.accumulatedOdometerTenths, before.accumulatedOdometerTenths);
    QCOMPARE(after.backLight, before.backLight);
    QCOMPARE(after.sensorTables, before.sensorTables);
    QCOMPARE(after.analogTables, before.analogTables);
}
} // namespace KnownUnit
