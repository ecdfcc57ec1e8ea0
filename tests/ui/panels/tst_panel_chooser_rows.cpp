// The fixed row lists of the panel's choosers: every code in list order, the
// separators, and the labels the unit's users know (misspellings kept).
#include "ui/panels/ChooserRows.h"

#include <QTest>

using Codes = QList<int>;
// Lets a whole row list be a column of a data table. It has to stand before the first addColumn or
// QFETCH that uses the type.
Q_DECLARE_METATYPE(QList<ChooserRow>)

namespace {
// Cannot collide with a real code, as the codes in the lists below run from 0 to 255.
constexpr int kSep = -1;  // a separator in the expected code lists

// Flattens a row list to one number per entry, so that order, codes and separator places are
// checked in a single comparison. The code held by a separator is ignored.
Codes codesOf(const QList<ChooserRow> &rows)
{
    Codes codes;
    for (const ChooserRow &row : rows)
        codes.append(row.separator ? kSep : row.code);
    return codes;
}
} // namespace

class PanelChooserRows : public QObject
{
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
    void labels_data();
    void labels();
    void warnBitsMerge_data();
    void warnBitsMerge();
};

void PanelChooserRows::codes_data()
{
    // The two counts repeat what the expected list already implies. They guard against the
    // expected list being edited together with the rows by mistake.
    QTest::addColumn<QList<ChooserRow>>("rows");
    QTest::addColumn<Codes>("expected");
    QTest::addColumn<int>("coded");
    QTest::addColumn<int>("separators");
    QTest::newRow("warn trigger") << ChooserRows::WarnTrigger() << Codes{0, 4} << 2 << 0;
    QTest::newRow("warn type") << ChooserRows::WarnType() << Codes{0, 1, 2, 3} << 4 << 0;
    // The groups hold 5, 4, 4, 4 and 8 codes, 25 in all. They appear a second time with 128 added,
    // which makes 50 codes, with 4 separators inside each half and one between the halves.
    QTest::newRow("gauge style") << ChooserRows::GaugeStyle()
        << Codes{0, 2, 1, 3, 4, kSep, 5, 6, 7, 8, kSep, 9, 10, 11, 12, kSep, 13, 14, 15, 16, kSep,
                 21, 22, 23, 24, 25, 26, 27, 20, kSep,
                 128, 130, 129, 131, 132, kSep, 133, 134, 135, 136, kSep, 137, 138, 139, 140, kSep,
                 141, 142, 143, 144, kSep, 149, 150, 151, 152, 153, 154, 155, 148}
        << 50 << 9;
    QTest::newRow("increment") << ChooserRows::IncrementStyle() << Codes{255, 0, 1, 2} << 4 << 0;
    // There is no 5, and so no 133 among the codes with 128 added: nine codes stand before the
    // separator and eight after it.
    QTest::newRow("needle") << ChooserRows::NeedleStyle()
        << Codes{255, 0, 1, 2, 3, 4, 6, 7, 8, kSep, 128, 129, 130, 131, 132, 134, 135, 136} << 17 << 1;
    // The groups hold 10, 7, 7, 6 and 4 codes. They are not in number order, so sorting this list
    // would change what the user sees.
    QTest::newRow("light type") << ChooserRows::LightType()
        << Codes{0, 21, 22, 23, 24, 25, 26, 27, 28, 44, kSep, 29, 30, 31, 32, 33, 34, 71, kSep,
                 35, 36, 39, 40, 45, 73, 72, kSep, 37, 38, 46, 49, 50, 51, kSep, 47, 41, 42, 43}
        << 34 << 4;
    QTest::newRow("light text") << ChooserRows::LightText() << Codes{0, 1} << 2 << 0;
    QTest::newRow("font") << ChooserRows::FontCode() << Codes{0, 1, 20, 10, 11, 14, 15, 16, 18} << 9 << 0;
    QTest::newRow("orientation") << ChooserRows::TextOrientation() << Codes{0, 2, 3, 1} << 4 << 0;
}

void PanelChooserRows::codes()
{
    QFETCH(QList<ChooserRow>, rows);
    QFETCH(Codes, expected);
    QFETCH(int, coded);
    QFETCH(int, separators);
    // Compares order as well as content, so two swapped rows fail although both counts still hold.
    QCOMPARE(codesOf(rows), expected);
    int seps = 0;
    for (const ChooserRow &row : rows) {
        if (row.separator) {
            ++seps;
            // A separator must have no text and a coded row must have some, so a row with the
            // wrong flag is caught here as well.
            QVERIFY(row.label.isEmpty());
        } else {
            QVERIFY(!row.label.isEmpty());
        }
    }
    QCOMPARE(seps, separators);
    QCOMPARE(rows.size() - seps, coded);
}

void PanelChooserRows::labels_data()
{
    QTest::addColumn<QList<ChooserRow>>("rows");
    // Counts separators as entries. "1/8 Slice 8" is at 28 because 24 codes and 4 separators come
    // before it, and its form without a perimeter, the last entry, is at 58.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    // Shortens the table below by turning each plain label into the QString that the column
    // expects.
    auto row = [](const char *tag, const QList<ChooserRow> &rows, int index, const char *label) {
        QTest::newRow(tag) << rows << index << QString::fromLatin1(label);
    };
    row("trigger above", ChooserRows::WarnTrigger(), 1, "Trigger Warning Above Threshold");
    row("flash both", ChooserRows::WarnType(), 3, "Flash Screen And Item");
    row("top cut first", ChooserRows::GaugeStyle(), 1, "Full Circle With Top Cut");
    row("slice 8", ChooserRows::GaugeStyle(), 28, "1/8 Slice 8");
    row("no perimeter full circle", ChooserRows::GaugeStyle(), 30, "No Perimeter Full Circle");
    row("no perimeter slice 8", ChooserRows::GaugeStyle(), 58, "No Perimeter 1/8 Slice 8");
    row("increment misspelt", ChooserRows::IncrementStyle(), 2, "IncrementThrough Gauge Perimeter");
    row("needle none", ChooserRows::NeedleStyle(), 0, "None");
    row("reverse lines", ChooserRows::NeedleStyle(), 14, "Reverse Lines From Start To Finish");
    row("reverse ball inside", ChooserRows::NeedleStyle(), 15, "Reverse Ball On Inside Of Gauge Perimeter");
    row("alternator", ChooserRows::LightType(), 9, "Alternator Control Output");
    row("eps", ChooserRows::LightType(), 13, "Power Steering Pressure Input (EPS For K-Pro)");
    row("A10", ChooserRows::LightType(), 17, "A10 Input (S300)");
    row("closed loop", ChooserRows::LightType(), 24, "Closed Loop (All Hondata)");
    row("boost 3 last", ChooserRows::LightType(), 37, "Boost 3 Output Active");
    row("show text", ChooserRows::LightText(), 1, "Show Item Text");
    row("small font", ChooserRows::FontCode(), 2, "Small 5x7");
    row("snap", ChooserRows::FontCode(), 8, "Snap 21x25");
    row("vertical last", ChooserRows::TextOrientation(), 3, "Top To Bottom");
    row("centred", ChooserRows::TextOrientation(), 1, "Centered - Left To Right");
}

void PanelChooserRows::labels()
{
    QFETCH(QList<ChooserRow>, rows);
    QFETCH(int, index);
    QFETCH(QString, label);
    // Ends the test when the index lies past the list, because at() must not be called with an
    // index out of range.
    QVERIFY(index < rows.size());
    QCOMPARE(rows.at(index).label, label);
}

void PanelChooserRows::warnBitsMerge_data()
{
    // `code` is the chosen row's code, already in the position of its bits: 0 or 4 for the
    // trigger, 0 to 3 for the flash type. It needs no shifting before the merge.
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("merged");
    const int trigger = ChooserRows::kWarnTriggerMask, type = ChooserRows::kWarnTypeMask;
    // The bits under the mask are replaced and the rest are kept. 7 is 4 + 3, so trigger code 0
    // leaves 3, while type code 0 in the next row leaves 4.
    QTest::newRow("7 below") << 7 << trigger << 0 << 3;
    QTest::newRow("7 no warning") << 7 << type << 0 << 4;
    QTest::newRow("3 above") << 3 << trigger << 4 << 7;
    // 200 has no warning bits of its own, so the codes simply add: 200 + 3 = 203, and 200 + 4 =
    // 204 in the next row.
    QTest::newRow("200 both flash") << 200 << type << 3 << 203;
    QTest::newRow("200 above") << 200 << trigger << 4 << 204;
    // Bits above one byte are dropped: 260 with type 1 is 261, and 261 - 256 = 5.
    QTest::newRow("260 screen only") << 260 << type << 1 << 5;
}

// Checks the arithmetic on its own. The warningChoice test in tst_panel_choices.cpp uses the same
// numbers through the choosers, so a failure only there points to the window and not to the merge.
void PanelChooserRows::warnBitsMerge()
{
    QFETCH(int, set);
    QFETCH(int, mask);
    QFETCH(int, code);
    QFETCH(int, merged);
    QCOMPARE(ChooserRows::MergeWarnBits(set, mask, code), merged);
}

// The row lists are plain data, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(PanelChooserRows)
#include "tst_panel_chooser_rows.moc"
