// The settings, odometer and calibration byte forms, against bytes written out
// by hand, and their round trips.
#include "app/Spec.h"
#include "device/NumberText.h"
#include "device/OdometerRecords.h"
#include "device/SettingsRecord.h"
#include "device/TenthsWord.h"
#include "device/VoltByte.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {
// QByteArray::fromHex skips spaces and any other character that is no hex digit, so the literals
// can be grouped byte by byte, but a mistyped digit shortens the result instead of raising an
// error.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The round-trip tests pass each value through NumberText and Spec::TextToNumber, as
// if it were shown in a field and typed back, because a stored byte must survive that trip
// unchanged.
class DeviceCodecsTest : public QObject
{
    Q_OBJECT
private slots:
    // The byte is volts times 51, rounded up and held to 0..255. 0.45 V gives 22.95, so 23; 2.5 V
    // gives 127.5, so 128.
    void voltByteWrite_data()
    {
        QTest::addColumn<double>("volts");
        QTest::addColumn<int>("byte");
        QTest::newRow("0.45") << 0.45 << 23;
        QTest::newRow("4.5") << 4.5 << 230;
        QTest::newRow("4.50 typed") << Spec::TextToNumber(QStringLiteral("4.50")) << 230;
        QTest::newRow("5") << 5.0 << 255;
        QTest::newRow("2.49") << 2.49 << 127;
        QTest::newRow("2.5") << 2.5 << 128;
        QTest::newRow("0") << 0.0 << 0;
        // 5.01 x 51 is 255.51, which rounds up to 256. Without the clamp that would wrap to 0 in
        // one byte.
        QTest::newRow("above 5 clamps") << 5.01 << 255;
        // The product is far beyond the range of an int here, so the clamp has to come before the
        // conversion to an integer.
        QTest::newRow("far above clamps") << 1e9 << 255;
        QTest::newRow("below 0 clamps") << -0.1 << 0;
        QTest::newRow("far below clamps") << -1e9 << 0;
        // Converting NaN to an integer is undefined in C++, so the write needs a definite result
        // for it, which is 0.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
    }
    void voltByteWrite()
    {
        QFETCH(double, volts);
        QFETCH(int, byte);
        QCOMPARE(int(VoltByte::Write(volts)), byte);
    }

    // Reading goes the other way, byte / 51, cut down to hundredths: 23 gives 0.4509..., shown as
    // 0.45, and 128 gives 2.5098..., shown as 2.5.
    void voltByteRead_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("text");
        QTest::newRow("23") << 23 << "0.45";
        QTest::newRow("127") << 127 << "2.49";
        QTest::newRow("128") << 128 << "2.5";
        QTest::newRow("230") << 230 << "4.5";
        QTest::newRow("255") << 255 << "5";
        QTest::newRow("0") << 0 << "0";
    }
    void voltByteRead()
    {
        QFETCH(int, byte);
        QFETCH(QString, text);
        QCOMPARE(NumberText(VoltByte::Read(quint8(byte))), text);
    }

    // Every byte read, shown, typed back and written gives the same byte.
    void voltByteRoundTripEveryByte()
    {
        // Cutting to hundredths loses less than 0.01 V, which is less than 0.51 of a byte step, so
        // rounding up on the write returns to the same byte. Rounding to nearest would not: 0.45 V
        // from byte 23 is 22.95, but 2.5 V from byte 128 is 127.5, right on the edge.
        for (int b = 0; b < 256; ++b) {
            const double shown = Spec::TextToNumber(NumberText(VoltByte::Read(quint8(b))));
            QCOMPARE(int(VoltByte::Write(shown)), b);
            // b * 100 is done in whole numbers before the division, so byte 51 gives exactly 100
            // and the floor cannot drop it to 0.99 V.
            QCOMPARE(VoltByte::Read(quint8(b)), std::floor(b * 100 / 51.0) / 100);
        }
    }

    // For every voltage with up to three decimals the byte is the exact ceiling of v x 51.
    void voltByteIsCeilingOfThreeDecimals()
    {
        for (int n = 0; n <= 5000; ++n) {
            const double v = Spec::TextToNumber(QString::number(n / 1000.0, 'f', 3));
            // Adding 999 before the whole-number division rounds n x 51 / 1000 up without floating
            // point: n = 450 gives 23949 / 1000 = 23, and n = 1000 gives exactly 51. A write whose
            // product lands a hair above a whole number would give one too many and fail here.
            QCOMPARE(int(VoltByte::Write(v)), (n * 51 + 999) / 1000);
        }
    }

    // The value is stored as tenths in two bytes, high byte first: 25.6 is 256 tenths, so 01 00.
    // Further decimals are cut off, so 1.29 is 12 tenths, and the ends clamp to 0 and 65535
    // (6553.5).
    void tenthsWord_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("12.3") << 12.3 << hex("007B");
        QTest::newRow("3200") << 3200.0 << hex("7D00");
        QTest::newRow("25.6") << 25.6 << hex("0100");
        QTest::newRow("6553.5") << 6553.5 << hex("FFFF");
        QTest::newRow("0") << 0.0 << hex("0000");
        QTest::newRow("above range clamps") << 7000.0 << hex("FFFF");
        QTest::newRow("negative clamps") << -1.0 << hex("0000");
        QTest::newRow("more decimals truncate") << 1.29 << hex("000C");
    }
    void tenthsWord()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TenthsWord::Write(value), bytes);
    }

    // Every word read, shown, typed back and written gives the same two bytes.
    void tenthsWordRoundTripEveryWord()
    {
        for (int high = 0; high < 256; ++high) {
            for (int low = 0; low < 256; ++low) {
                // Since the write truncates, a tenth that is not exact in binary could come out
                // one too low after multiplying by ten. Trying all 65536 words rules that out.
                const double shown = Spec::TextToNumber(NumberText(TenthsWord::Read(quint8(high), quint8(low))));
                const QByteArray written = TenthsWord::Write(shown);
                const QByteArray expected = QByteArray(1, char(high)) + char(low);
                // QFAIL is used in place of QCOMPARE so that the message names the two bytes that
                // failed.
                if (written != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 %2 wrote %3").arg(high).arg(low).arg(QString::fromLatin1(written.toHex()))));
            }
        }
    }

    void settingsRecordWrite()
    {
        SettingsRecord r;
        r.ecuType = 4;
        r.demon = true;
        r.odo = true;
        r.mapSensor = 12;
        r.vacuumUnit = 2;
        r.pressureUnit = 4;
        r.celsius = true;
        r.kph = false;
        r.widebandInput = 3;
        r.widebandVolts[0] = 0;
        r.widebandVolts[1] = 5;
        r.widebandAfr[0] = 10;
        r.widebandAfr[1] = 14.7;
        r.tpsClosedVolts = 0.45;
        r.tpsWideOpenVolts = 4.5;
        // The flags byte 11 is 1 for demon plus 16 for odo. The air/fuel values are in tenths, 64
        // for 10 and the first 93 for 14.7; the second 93 is the fixed byte and comes from no
        // field. The two throttle volts follow it as 17 and E6.
        QCOMPARE(r.Write(), hex("04 11 0C 02 04 01 00 03 00 FF 64 93 93 17 E6"));
    }

    // Bit 1 is demon, 2 invert, 8 daisy and 16 odo. Bit 4 belongs to no field, so it sets nothing
    // when read and is lost on writing: 255 goes back as 27.
    void settingsRecordFlags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("demon");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<bool>("daisy");
        QTest::addColumn<bool>("odo");
        QTest::newRow("17") << 17 << true << false << false << true;
        QTest::newRow("4: no box") << 4 << false << false << false << false;
        QTest::newRow("2") << 2 << false << true << false << false;
        QTest::newRow("8") << 8 << false << false << true << false;
        QTest::newRow("255") << 255 << true << true << true << true;
    }
    void settingsRecordFlags()
    {
        QFETCH(int, flags);
        QFETCH(bool, demon);
        QFETCH(bool, invert);
        QFETCH(bool, daisy);
        QFETCH(bool, odo);
        QByteArray bytes(15, '\0');
        bytes[1] = char(flags);
        const auto r = SettingsRecord::Read(bytes);
        QVERIFY(r);
        QCOMPARE(r->demon, demon);
        QCOMPARE(r->invert, invert);
        QCOMPARE(r->daisy, daisy);
        QCOMPARE(r->odo, odo);
        // Only the four known bits are written back.
        QCOMPARE(int(quint8(r->Write().at(1))), flags & (1 | 2 | 8 | 16));
    }

    void settingsRecordRead()
    {
        // Flags 12 hex are 2 + 16, invert and odo. Bytes 93 and C8 are 147 and 200 tenths, and the
        // byte after them is 00 here to show that its value has no effect on the read.
        const auto r = SettingsRecord::Read(hex("08 12 05 03 02 00 01 04 17 E6 93 C8 00 7F 80"));
        QVERIFY(r);
        QCOMPARE(r->ecuType, 8);
        QVERIFY(!r->demon && r->invert && !r->daisy && r->odo);
        QCOMPARE(r->mapSensor, 5);
        QCOMPARE(r->vacuumUnit, 3);
        QCOMPARE(r->pressureUnit, 2);
        QVERIFY(!r->celsius);
        QVERIFY(r->kph);
        QCOMPARE(r->widebandInput, 4);
        QCOMPARE(NumberText(r->widebandVolts[0]), QStringLiteral("0.45"));
        QCOMPARE(NumberText(r->widebandVolts[1]), QStringLiteral("4.5"));
        QCOMPARE(NumberText(r->widebandAfr[0]), QStringLiteral("14.7"));
        QCOMPARE(NumberText(r->widebandAfr[1]), QStringLiteral("20"));
        QCOMPARE(NumberText(r->tpsClosedVolts), QStringLiteral("2.49"));
        QCOMPARE(NumberText(r->tpsWideOpenVolts), QStringLiteral("2.5"));
        // Byte 13 is always written as 147, whatever the unit said.
        QCOMPARE(r->Write(), hex("08 12 05 03 02 00 01 04 17 E6 93 C8 93 7F 80"));
    }

    // Fields that do not fit their byte stop at 0 or 255 and do not wrap: an ecuType of 300 would
    // otherwise become 44, and a mapSensor of -1 would become 255.
    void settingsRecordClampsOneByteFields()
    {
        SettingsRecord r;
        r.ecuType = 300;
        r.mapSensor = -1;
        r.widebandAfr[0] = 30;  // 300 tenths
        r.widebandAfr[1] = -2;
        r.tpsClosedVolts = 7;
        r.tpsWideOpenVolts = -3;
        const QByteArray bytes = r.Write();
        QCOMPARE(bytes.size(), 15);
        // The cast to quint8 is needed because char may be signed, in which case a byte of 255
        // would compare as -1.
        QCOMPARE(quint8(bytes.at(0)), quint8(255));
        QCOMPARE(quint8(bytes.at(2)), quint8(0));
        QCOMPARE(quint8(bytes.at(10)), quint8(255));
        QCOMPARE(quint8(bytes.at(11)), quint8(0));
        QCOMPARE(quint8(bytes.at(13)), quint8(255));
        QCOMPARE(quint8(bytes.at(14)), quint8(0));
    }

    void settingsRecordWrongLength_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("14") << 14;
        QTest::newRow("16") << 16;
    }
    void settingsRecordWrongLength()
    {
        QFETCH(int, size);
        // Only an exact 15 bytes is accepted; a short or long reply gives no record rather than a
        // partly filled one.
        QVERIFY(!SettingsRecord::Read(QByteArray(size, '\x01')));
    }

    // Every byte of the air/fuel and volts fields survives read, show and write.
    void settingsRecordRoundTripEveryByte()
    {
        for (int b = 0; b < 256; ++b) {
            QByteArray bytes(15, char(b));
            // The fixed byte is set to 147 up front, since the write puts that there whatever was
            // read.
            bytes[12] = char(147);
            const auto r = SettingsRecord::Read(bytes);
            QVERIFY(r);
            SettingsRecord shown = *r;
            for (double *v : {&shown.widebandVolts[0], &shown.widebandVolts[1], &shown.widebandAfr[0],
                              &shown.widebandAfr[1], &shown.tpsClosedVolts, &shown.tpsWideOpenVolts})
                *v = Spec::TextToNumber(NumberText(*v));
            QByteArray expected = bytes;
            // Three bytes are normalized rather than kept: unknown flag bits are dropped, and
            // Celsius and KPH, read as true for any non-zero byte, go back as 1. With b = 4 the
            // flags become 0 and both units 1.
            expected[1] = char(b & (1 | 2 | 8 | 16));
            expected[5] = char(b ? 1 : 0);
            expected[6] = char(b ? 1 : 0);
            QCOMPARE(shown.Write(), expected);
        }
    }

    // The written form is the count of ten thousands, then the thousands digit, then the rest in
    // tenths as a two-byte word. 12345.6 gives 1, 2 and 3456 (0D 80).
    void odometerWrite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("12345.6") << "12345.6" << hex("01 02 0D 80");
        QTest::newRow("255000.0") << "255000.0" << hex("19 05 00 00");
        QTest::newRow("123456.7") << "123456.7" << hex("0C 03 11 D7");
        QTest::newRow("empty") << "" << hex("00 00 00 00");
        QTest::newRow("not a number") << "abc" << hex("00 00 00 00");
        QTest::newRow("9999.9") << "9999.9" << hex("00 09 27 0F");
        QTest::newRow("negative clamps") << "-10" << hex("00 00 00 00");
        // The record tops out at 255 ten thousands, 9 thousands and 999.9, so larger mileages are
        // written as 2559999.9.
        QTest::newRow("beyond the record clamps") << "9999999" << hex("FF 09 27 0F");
    }
    void odometerWrite()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(OdometerWriteRecord::Write(Spec::TextToNumber(text)), bytes);
    }

    // The read form differs from the written one: each mileage is a two-byte count of thousands
    // and a two-byte count of tenths, so 00 0C 0D 80 is 12 x 1000 + 345.6. The base comes first,
    // then the accumulated mileage.
    void odometerRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("accumulated");
        QTest::newRow("12345.6") << hex("00 0C 0D 80 00 00 00 00") << "12345.6" << "0";
        QTest::newRow("123456.7") << hex("00 7B 11 D7 00 01 00 01") << "123456.7" << "1000.1";
        QTest::newRow("largest") << hex("FF FF FF FF 00 19 00 00") << "65541553.5" << "25000";
    }
    void odometerRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, base);
        QFETCH(QString, accumulated);
        const auto r = OdometerReadRecord::Read(bytes);
        QVERIFY(r);
        QCOMPARE(NumberText(r->baseMileage), base);
        QCOMPARE(NumberText(r->accumulatedMileage), accumulated);
    }

    void odometerReadWrongLength()
    {
        QVERIFY(!OdometerReadRecord::Read(hex("00 0C 0D 80 00 00 00")));
        QVERIFY(!OdometerReadRecord::Read(hex("00 0C 0D 80 00 00 00 00 00")));
    }

    // Every mileage with tenths up to the field's limit shows as text that writes
    // back the tenths it was read from.
    void odometerRoundTrip()
    {
        // The step of 7 keeps the run short yet still reaches every remainder of tenths below a
        // thousand, since 7 shares no factor with 10000.
        for (qint64 t = 0; t <= 2550000; t += 7) {
            QByteArray reading;
            reading += char((t / 10000) >> 8);
            reading += char((t / 10000) & 0xFF);
            reading += char((t % 10000) >> 8);
            reading += char((t % 10000) & 0xFF);
            const double shown = Spec::TextToNumber(NumberText(OdometerReadRecord::Reading(reading, 0)));
            const QByteArray written = OdometerWriteRecord::Write(shown);
            // The written form is turned back into tenths: one ten thousand is 100000 tenths and
            // one thousand is 10000. Comparing the raw bytes would not work, because the reading
            // is laid out differently.
            const qint64 back = quint8(written.at(0)) * 100000LL + quint8(written.at(1)) * 10000LL
                + quint8(written.at(2)) * 256 + quint8(written.at(3));
            if (back != t)
                QFAIL(qPrintable(QStringLiteral("tenths %1 came back as %2").arg(t).arg(back)));
        }
    }

    // Odometer text is parsed again before a write, so every digit counts: Qt's default of six
    // significant digits would turn 123456.7 into 123457.
    void numberTextHasNoExponent()
    {
        QCOMPARE(NumberText(100000), QStringLiteral("100000"));
        QCOMPARE(NumberText(123456.7), QStringLiteral("123456.7"));
        QCOMPARE(NumberText(25.5), QStringLiteral("25.5"));
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after it
// for the test to link.
QTEST_MAIN(DeviceCodecsTest)
#include "tst_device_codecs.moc"
