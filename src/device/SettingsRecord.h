#pragma once
#include <QByteArray>

#include <optional>

// The unit's settings as the 15 bytes that follow "wi" and that the reply "i"
// carries; the same layout both ways. Plain values: the Settings page fills one
// from its controls and is filled from one.
struct SettingsRecord
{
    static constexpr int kSize = 15;
    // Byte 13 is always written as 147; the unit's own value is not used.
    static constexpr quint8 kFixedByte = 147;
    // Bits of the flags byte (byte 2).
    static constexpr quint8 kDemonBit = 1;
    static constexpr quint8 kInvertBit = 2;
    static constexpr quint8 kDaisyBit = 8;
    static constexpr quint8 kOdoBit = 16;

    int ecuType = 0;      // 1: EcuType, the System row + 1 (0: no row)
    bool demon = false;   // 2: flags
    bool invert = false;
    bool daisy = false;
    bool odo = false;
    int mapSensor = 0;    // 3: Map Sensor row + 1
    int vacuumUnit = 0;   // 4: Vacuum Units row + 1
    int pressureUnit = 0; // 5: Pressure Units row + 1
    bool celsius = false; // 6
    bool kph = false;     // 7
    int widebandInput = 0; // 8: wideband Input row + 1
    double widebandVolts[2] = {0, 0}; // 9, 10: the two points' voltages (VoltByte)
    double widebandAfr[2] = {0, 0};   // 11, 12: their air/fuel ratios, tenths in one byte
    double tpsClosedVolts = 0;        // 14: throttle closed (VoltByte)
    double tpsWideOpenVolts = 0;      // 15: throttle wide open (VoltByte)

    // The 15 bytes. Every value a byte cannot hold is clamped to 0..255.
    QByteArray Write() const;
    // Nothing unless exactly 15 bytes are given.
    static std::optional<SettingsRecord> Read(const QByteArray &bytes);
};
