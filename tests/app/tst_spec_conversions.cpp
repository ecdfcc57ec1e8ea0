/*
 * Checks the conversions in Spec between typed text, raw whole numbers and two-byte strings. An
 * item code chooses the scale: VVal turns text into the raw number and FText turns it back, with
 * the rounding and the change of unit pinned by tables of rows. The default limits are texts of
 * the same kind, so one test sends them through both directions. The last tests deal with static
 * state in Spec, which they set for each row and put back afterwards.
 */
#include "app/Spec.h"

#include <QtTest>

#include <cmath>
#include <limits>

class SpecConversionsTest : public QObject
{
    Q_OBJECT
private slots:
    void twoByteNumbers_data();
    void twoByteNumbers();
    void toIntTruncatesAndSaturates_data();
    void toIntTruncatesAndSaturates();
    void valueFromText_data();
    void valueFromText();
    void textFromValue_data();
    void textFromValue();
    void defaultLimits_data();
    void defaultLimits();
    void pressureHelpers();
    void mapDefaultMaximumReadsBack();
    void setWaitROnlyWhileConnected_data();
    void setWaitROnlyWhileConnected();
    void savePrefsIsAlwaysTrue();
};

// The high byte comes first: 1013 is 3 * 256 + 245, so 03 f5. Each expected value gives its
// length, since a zero byte would otherwise end it early.
void SpecConversionsTest::twoByteNumbers_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("0") << 0 << QByteArray("\x00\x00", 2);
    QTest::newRow("255") << 255 << QByteArray("\x00\xff", 2);
    QTest::newRow("256") << 256 << QByteArray("\x01\x00", 2);
    QTest::newRow("1013") << 1013 << QByteArray("\x03\xf5", 2);
    QTest::newRow("65535") << 65535 << QByteArray("\xff\xff", 2);
    // Outside 0..65535: the low byte is the floored remainder, the high byte wraps.
    QTest::newRow("-5") << -5 << QByteArray("\xff\xfb", 2);
    // Worked through: -5 is -1 * 256 + 251, so the high byte wraps to ff and the low byte is fb.
    // 70000 is 273 * 256 + 112, and 273 wraps to 17, giving 11 70.
    QTest::newRow("-256") << -256 << QByteArray("\xff\x00", 2);
    QTest::newRow("65536") << 65536 << QByteArray("\x00\x00", 2);
    QTest::newRow("70000") << 70000 << QByteArray("\x11\x70", 2);
    QTest::newRow("int min") << std::numeric_limits<int>::min() << QByteArray("\x00\x00", 2);
    QTest::newRow("int max") << std::numeric_limits<int>::max() << QByteArray("\xff\xff", 2);
}

// Both functions must give the same two raw bytes; Dec2Hex doesn't return hex digits.
void SpecConversionsTest::twoByteNumbers()
{
    QFETCH(int, n);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Spec::IntToStr(n), bytes);
    QCOMPARE(Spec::Dec2Hex(n), bytes);
}

void SpecConversionsTest::toIntTruncatesAndSaturates_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("expected");
    QTest::newRow("positive fraction") << 2735.789 << 2735;
    QTest::newRow("negative fraction") << -2.7 << -2;
    // C++ leaves the conversion of NaN, or of a double beyond the range of int, undefined. These
    // rows fix an answer for each: 0 for NaN, the nearest limit for the rest.
    QTest::newRow("NaN") << std::nan("") << 0;
    QTest::newRow("too large") << 1e12 << std::numeric_limits<int>::max();
    QTest::newRow("too small") << -1e12 << std::numeric_limits<int>::min();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << std::numeric_limits<int>::max();
}

void SpecConversionsTest::toIntTruncatesAndSaturates()
{
    QFETCH(double, v);
    QFETCH(int, expected);
    QCOMPARE(Spec::ToInt(v), expected);
}

// The code column selects the scale. Text that holds no number counts as 0 before the scale is
// applied, which is why empty text gives 0 for volts, 100 for a fuel trim and 1013 for MAP.
void SpecConversionsTest::valueFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("raw");
    // Voltage items: volts in steps of 5/255, taken up.
    QTest::newRow("volt 2.5 taken up") << "2.5" << 4 << 128;
    QTest::newRow("volt 5") << "5" << 6 << 255;
    QTest::newRow("volt 0.5") << "0.5" << 8 << 26;
    // There is no limit at one byte: 5.1 * 51 is 260.1, taken up to 261.
    QTest::newRow("volt 5.1") << "5.1" << 53 << 261;
    QTest::newRow("volt empty") << "" << 10 << 0;
    // O2 in tenths.
    QTest::newRow("o2 14.7") << "14.7" << 5 << 147;
    // Battery: tenths plus 5.
    QTest::newRow("batt 12.3") << "12.3" << 17 << 128;
    // Fuel trims: plus 100, taken up.
    QTest::newRow("trim -5") << "-5" << 67 << 95;
    QTest::newRow("trim empty") << "" << 68 << 100;
    QTest::newRow("trim not a number") << "abc" << 67 << 100;
    // MAP: above 59 is mbar, up to 59 is PSI.
    QTest::newRow("map 60 mbar") << "60" << 7 << 60;
    // The PSI rows fit psi / 14.7 * 1013 + 1013, cut to a whole number: 25 gives 2735.789 and so
    // 2735. The unit changes between 59 and 60, so the raw number falls from 5078 to 60 there
    // although the typed number grows.
    QTest::newRow("map 59 psi") << "59" << 7 << 5078;
    QTest::newRow("map 0 psi") << "0" << 7 << 1013;
    QTest::newRow("map vacuum") << "-14.7" << 7 << 0;
    QTest::newRow("map empty") << "" << 7 << 1013;
    QTest::newRow("map default max 25 psi") << "25" << 7 << 2735;
    // Anything else: the number itself, truncated.
    QTest::newRow("other plain") << "9000" << 1 << 9000;
    QTest::newRow("other fraction") << "12.9" << 0 << 12;
    QTest::newRow("other negative fraction") << "-12.9" << 0 << -12;
    // Blanks in front are skipped and reading stops at the first character that can't belong to
    // the number.
    QTest::newRow("other leading blanks, trailing letters") << "  42rpm" << 1 << 42;
    QTest::newRow("other huge saturates") << "1e20" << 1 << std::numeric_limits<int>::max();
}

void SpecConversionsTest::valueFromText()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(int, raw);
    QCOMPARE(Spec::VVal(text, code), raw);
}

void SpecConversionsTest::textFromValue_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("volt 128") << 128 << 4 << "2.51";
    QTest::newRow("volt 127") << 127 << 16 << "2.49";
    QTest::newRow("volt 255") << 255 << 52 << "5.00";
    QTest::newRow("volt 0") << 0 << 4 << ".00";
    QTest::newRow("o2 147") << 147 << 5 << "14.7";
    QTest::newRow("o2 0") << 0 << 5 << ".0";
    QTest::newRow("batt 128") << 128 << 17 << "12.3";
    QTest::newRow("batt 0") << 0 << 17 << "-.5";
    QTest::newRow("trim 95") << 95 << 67 << "-5";
    QTest::newRow("trim 200") << 200 << 68 << "100";
    QTest::newRow("map 1012 mbar") << 1012 << 7 << "1012";
    // From 1013 up MAP is shown in PSI, below that in mbar. Both 1013 and 1014 give "0", as one
    // mbar is about 0.01 PSI and only a tenth is kept; a whole result drops its ".0".
    QTest::newRow("map 1013 psi") << 1013 << 7 << "0";
    QTest::newRow("map 1014 psi") << 1014 << 7 << "0";
    QTest::newRow("map 2000 psi") << 2000 << 7 << "14.3";
    QTest::newRow("other") << -42 << 0 << "-42";
}

void SpecConversionsTest::textFromValue()
{
    QFETCH(int, raw);
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(Spec::FText(raw, code), text);
}

// The limits are texts as a user would type them, not raw numbers. For MAP the minimum "100" looks
// larger than the maximum "25", but the first is read as mbar and the second as PSI, so the raw
// values are 100 and 2735. Code 0 and an unknown code give "0" for both, not an empty text.
void SpecConversionsTest::defaultLimits_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::newRow("rpm") << 1 << "0" << "10000";
    QTest::newRow("tps") << 3 << "0" << "100";
    QTest::newRow("volt") << 4 << "0" << "5";
    QTest::newRow("volt 53") << 53 << "0" << "5";
    QTest::newRow("o2") << 5 << "10" << "20";
    QTest::newRow("map") << 7 << "100" << "25";
    QTest::newRow("pa") << 9 << "0" << "1300";
    QTest::newRow("ect") << 11 << "0" << "250";
    QTest::newRow("iat") << 12 << "0" << "250";
    QTest::newRow("vss") << 13 << "0" << "180";
    QTest::newRow("gear") << 15 << "1" << "5";
    QTest::newRow("batt") << 17 << "8" << "16";
    QTest::newRow("ign") << 19 << "0" << "50";
    QTest::newRow("dcy") << 20 << "0" << "100";
    QTest::newRow("trim") << 68 << "-100" << "100";
    QTest::newRow("knock") << 74 << "0" << "1000";
    QTest::newRow("cam") << 79 << "0" << "64";
    QTest::newRow("none") << 0 << "0" << "0";
    QTest::newRow("unknown") << 94 << "0" << "0";
}

void SpecConversionsTest::defaultLimits()
{
    QFETCH(int, code);
    QFETCH(QString, min);
    QFETCH(QString, max);
    QCOMPARE(Spec::GetMin(code), min);
    QCOMPARE(Spec::GetMax(code), max);
}

// Below 1013, negative numbers included, mBarToPSI returns its input unchanged, so the caller has
// to tell the unit from the size of the number it passed in.
void SpecConversionsTest::pressureHelpers()
{
    QCOMPARE(Spec::PSITomBar(0), 1013);
    QCOMPARE(Spec::PSITomBar(-14.7), 0);
    QCOMPARE(Spec::PSITomBar(59), 5078);
    QCOMPARE(Spec::mBarToPSI(1012), 1012.0);
    QCOMPARE(Spec::mBarToPSI(-3), -3.0);
    QCOMPARE(Spec::mBarToPSI(1013), 0.0);
    QCOMPARE(Spec::mBarToPSI(2000), 14.3);
}

// The fraction cut off when storing must not show up in the text: 25 is stored as 2735, which is
// 24.99 PSI and rounds back to "25". The battery keeps its decimal: 8 becomes 85 and then "8.0".
void SpecConversionsTest::mapDefaultMaximumReadsBack()
{
    // The panel stores the default text through VVal and shows it through FText.
    QCOMPARE(Spec::FText(Spec::VVal(Spec::GetMax(7), 7), 7), QStringLiteral("25"));
    QCOMPARE(Spec::FText(Spec::VVal(Spec::GetMin(7), 7), 7), QStringLiteral("100"));
    QCOMPARE(Spec::FText(Spec::VVal(Spec::GetMin(17), 17), 17), QStringLiteral("8.0"));
}

void SpecConversionsTest::setWaitROnlyWhileConnected_data()
{
    QTest::addColumn<bool>("hooked");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    QTest::newRow("connected sets") << true << true << false << true;
    QTest::newRow("not connected leaves false") << true << false << false << false;
    QTest::newRow("not connected leaves true") << true << false << true << true;
    QTest::newRow("no link leaves false") << false << false << false << false;
}

void SpecConversionsTest::setWaitROnlyWhileConnected()
{
    QFETCH(bool, hooked);
    QFETCH(bool, connected);
    QFETCH(bool, before);
    QFETCH(bool, after);
    // With no link the std::function is empty, and calling an empty one throws, so SetWaitR has to
    // test it first. Each row sets both statics before use, so a row that fails and returns early
    // doesn't affect the next.
    Spec::LinkConnected = hooked ? std::function<bool()>([connected] { return connected; }) : nullptr;
    Spec::WaitR = before;
    Spec::SetWaitR();
    QCOMPARE(Spec::WaitR, after);
    Spec::LinkConnected = nullptr;
    Spec::WaitR = false;
}

// Success is expected even with no application object in the process.
void SpecConversionsTest::savePrefsIsAlwaysTrue()
{
    QVERIFY(Spec::SavePrefs());
}

// No application object is created, so tests added here can't use widgets or wait for events.
QTEST_APPLESS_MAIN(SpecConversionsTest)
#include "tst_spec_conversions.moc"
