// What the range fields make of a typed text, without any widget: the raw value
// stored for each data-item encoding, the warning fields' bound, the gauge
// maximum's rules, and the refusal of raw values the unit's word cannot hold
// (above 65535 or below 0).
#include "app/Spec.h"
#include "ui/panels/RangeField.h"

#include <QTest>

using RangeField::Test;
Q_DECLARE_METATYPE(RangeField::Test)

class PanelRangeModel : public QObject
{
    Q_OBJECT
private slots:
    void rawValue_data();
    void rawValue();
    void gaugeMaxRaisesToOne_data();
    void gaugeMaxRaisesToOne();
    void typedRawValue_data();
    void typedRawValue();
    void pressureConversion_data();
    void pressureConversion();
    void shownTextReadsBack_data();
    void shownTextReadsBack();
};

namespace {
constexpr int kRefused = -999999;  // marks a refused text in the table

// The columns of a table of texts read as raw values, and one of its rows.
void rawValueColumns()
{
    QTest::addColumn<Test>("test");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("raw");
}
void row(const char *tag, Test t, int code, const char *text, int raw)
{
    QTest::newRow(tag) << t << code << QString::fromUtf8(text) << raw;
}

// A result against a table's raw value.
void compareRaw(const std::optional<int> &got, int raw)
{
    if (raw == kRefused) {
        QVERIFY2(!got, qPrintable(QStringLiteral("stored %1").arg(got.value_or(0))));
    } else {
        QVERIFY(got);
        QCOMPARE(*got, raw);
    }
}
}

void PanelRangeModel::rawValue_data()
{
    rawValueColumns();
    const Test none = Test::None, warn = Test::Warning, gmax = Test::GaugeMax;
    // Plain items: the figure as a whole number.
    row("plain 12", none, 1, "12", 12);
    row("plain fraction", none, 1, "12.7", 12);
    row("plain empty", none, 1, "", 0);
    row("plain letters", none, 1, "abc", 0);
    row("plain 0", none, 1, "0", 0);
    row("plain negative", none, 1, "-5", kRefused);
    row("plain -40000", none, 1, "-40000", kRefused);
    row("plain -0.5 is 0", none, 1, "-0.5", 0);
    row("plain largest", none, 1, "65535", 65535);
    row("plain above two bytes", none, 1, "65536", kRefused);
    row("analogue voltage is plain", none, 85, "4.5", 4);
    // Voltage items: 5/255 V steps, rounded up.
    row("volt 4.5", none, 4, "4.5", 230);
    row("volt 5", none, 4, "5", 255);
    row("volt 4.51", none, 53, "4.51", 231);
    row("volt 1200", none, 8, "1200", 61200);
    row("volt 2000 wraps", none, 4, "2000", kRefused);
    row("volt negative", none, 6, "-1", kRefused);
    // Calculated O2, battery voltage, the O2 corrections: their encodings of 0.
    row("O2 empty", none, 5, "", 0);
    row("O2 14.7", none, 5, "14.7", 147);
    row("battery empty", none, 17, "", 5);
    row("battery 12.6", none, 17, "12.6", 131);
    row("trim empty", none, 67, "", 100);
    row("trim -100", none, 68, "-100", 0);
    row("trim -150 negative raw", none, 67, "-150", kRefused);
    row("trim -101 negative raw", none, 68, "-101", kRefused);
    // Calculated MAP: gauge PSI up to 59, absolute mbar above.
    row("MAP empty", none, 7, "", 1013);
    row("MAP 10 psi", none, 7, "10", 1702);
    row("MAP -14.7 psi", none, 7, "-14.7", 0);
    row("MAP 0 psi", none, 7, "0", 1013);
    row("MAP 60 mbar", none, 7, "60", 60);
    row("MAP 59 psi", none, 7, "59", 5078);
    row("MAP 70000 mbar", none, 7, "70000", kRefused);
    row("MAP -20 psi negative raw", none, 7, "-20", kRefused);
    // Warning fields: the typed figure stays below 65535, and the raw value too.
    row("warn 65534", warn, 1, "65534", 65534);
    row("warn 65535", warn, 1, "65535", kRefused);
    row("warn 70000", warn, 1, "70000", kRefused);
    row("warn -5", warn, 1, "-5", kRefused);
    row("warn -40000", warn, 1, "-40000", kRefused);
    row("warn 0", warn, 1, "0", 0);
    row("warn empty", warn, 1, "", 0);
    row("warn letters", warn, 1, "xyz", 0);
    row("warn volt 300", warn, 4, "300", 15300);
    row("warn volt 2000 wraps", warn, 4, "2000", kRefused);
    row("warn trim empty", warn, 67, "", 100);
    row("warn trim -150", warn, 67, "-150", kRefused);
    // Gauge maximum: an empty text stores nothing; numbers as the minimum.
    row("gmax empty", gmax, 1, "", kRefused);
    row("gmax 1", gmax, 1, "1", 1);
    row("gmax 1 volt", gmax, 4, "1", 51);
    row("gmax 1 O2", gmax, 5, "1", 10);
    row("gmax 1 battery", gmax, 17, "1", 15);
    row("gmax 1 trim", gmax, 67, "1", 101);
    row("gmax 1 psi", gmax, 7, "1", 1081);
    row("gmax 2000 volt wraps", gmax, 4, "2000", kRefused);
}

void PanelRangeModel::rawValue()
{
    QFETCH(Test, test);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, raw);
    compareRaw(RangeField::RawValue(text, code, test), raw);
}

void PanelRangeModel::gaugeMaxRaisesToOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("raises");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("0") << QStringLiteral("0") << true;
    QTest::newRow("0.5") << QStringLiteral("0.5") << true;
    QTest::newRow("-3") << QStringLiteral("-3") << true;
    QTest::newRow("letters") << QStringLiteral("abc") << true;
    QTest::newRow("1") << QStringLiteral("1") << false;
    QTest::newRow("0.99 for a voltage item is below 1 as typed") << QStringLiteral("0.99") << true;
    QTest::newRow("250") << QStringLiteral("250") << false;
}

void PanelRangeModel::gaugeMaxRaisesToOne()
{
    QFETCH(QString, text);
    QFETCH(bool, raises);
    QCOMPARE(RangeField::RaisesToOne(text), raises);
}

// While the user types, a gauge maximum below 1 is refused instead of being
// rewritten; every other field reads a typed text as one set by the program.
void PanelRangeModel::typedRawValue_data()
{
    rawValueColumns();
    const Test none = Test::None, warn = Test::Warning, gmax = Test::GaugeMax;
    row("gmax minus sign", gmax, 1, "-", kRefused);
    row("gmax -1", gmax, 1, "-1", kRefused);
    row("gmax 0", gmax, 1, "0", kRefused);
    row("gmax 0.5", gmax, 4, "0.5", kRefused);
    row("gmax empty", gmax, 1, "", kRefused);
    row("gmax 1", gmax, 1, "1", 1);
    row("gmax 1 psi", gmax, 7, "1", 1081);
    row("gmax 65536", gmax, 1, "65536", kRefused);
    row("min minus sign is 0", none, 1, "-", 0);
    row("min -1", none, 1, "-1", kRefused);
    row("min -1 trim", none, 67, "-1", 99);
    row("warn 1e5", warn, 1, "1e5", kRefused);
    row("warn 150", warn, 1, "150", 150);
}

void PanelRangeModel::typedRawValue()
{
    QFETCH(Test, test);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, raw);
    compareRaw(RangeField::TypedRawValue(text, code, test), raw);
}

void PanelRangeModel::pressureConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");
    QTest::newRow("10 psi") << QStringLiteral("10") << QStringLiteral("1702");
    QTest::newRow("0 psi") << QStringLiteral("0") << QStringLiteral("1013");
    QTest::newRow("-14.7 psi") << QStringLiteral("-14.7") << QStringLiteral("0");
    QTest::newRow("empty") << QString() << QStringLiteral("1013");
    // Converting again takes 1702 as PSI: far above the two-byte range.
    QTest::newRow("1702 again") << QStringLiteral("1702") << QStringLiteral("118300");
    QTest::newRow("-14 psi") << QStringLiteral("-14") << QStringLiteral("48");
}

void PanelRangeModel::pressureConversion()
{
    QFETCH(QString, text);
    QFETCH(QString, converted);
    QCOMPARE(RangeField::ConvertedPsiText(text), converted);
}

// The fill shows Spec.FText; reading it back gives the raw value again except for
// the voltage items and MAP outside 60..1012 (why the fill must not store).
void PanelRangeModel::shownTextReadsBack_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("readBack");
    QTest::newRow("plain") << 1 << 6000 << 6000;
    QTest::newRow("volt 230 reads 231") << 4 << 230 << 231;
    QTest::newRow("O2") << 5 << 147 << 147;
    QTest::newRow("battery") << 17 << 131 << 131;
    QTest::newRow("trim") << 67 << 0 << 0;
    QTest::newRow("MAP 500") << 7 << 500 << 500;
    QTest::newRow("MAP 40 reads as psi") << 7 << 40 << Spec::PSITomBar(40);
}

void PanelRangeModel::shownTextReadsBack()
{
    QFETCH(int, code);
    QFETCH(int, raw);
    QFETCH(int, readBack);
    QCOMPARE(RangeField::RawValue(Spec::FText(raw, code), code, Test::None).value_or(kRefused), readBack);
}

QTEST_GUILESS_MAIN(PanelRangeModel)
#include "tst_panel_range_model.moc"
