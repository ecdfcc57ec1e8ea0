// What a closed chooser shows for a row too wide for it, worked without a widget
// in a made-up font of 6 pixels a character: the cut at the right where it tells
// the row from every other, the telling words where it does not, the plain cut
// where even those cannot fit.
#include "ui/panels/TellingWords.h"

#include "ui/panels/ChooserRows.h"
#include "ui/panels/DataItemRows.h"
#include "ui/panels/RowElision.h"

#include <QTest>

namespace {
constexpr int kCharWidth = 6;
const QChar kEllipsis(0x2026);

int fakeWidth(const QString &text)
{
    return int(text.size()) * kCharWidth;
}

QString fakeCut(const QString &text, int room)
{
    if (fakeWidth(text) <= room)
        return text;
    return text.left(qMax(0, room / kCharWidth - 1)) + kEllipsis;
}

const RowElision::Measure kMeasure{fakeWidth, fakeCut};

QStringList labelsOf(const QList<ChooserRow> &rows)
{
    QStringList labels;
    for (const ChooserRow &row : rows)
        labels.append(row.label);
    return labels;
}

// Every fixed list of the panel and every data-item list, by name.
QList<QPair<QString, QStringList>> everyList()
{
    QList<QPair<QString, QStringList>> lists{
        {"warn trigger", labelsOf(ChooserRows::WarnTrigger())},
        {"warn type", labelsOf(ChooserRows::WarnType())},
        {"gauge style", labelsOf(ChooserRows::GaugeStyle())},
        {"increment", labelsOf(ChooserRows::IncrementStyle())},
        {"needle style", labelsOf(ChooserRows::NeedleStyle())},
        {"light type", labelsOf(ChooserRows::LightType())},
        {"light text", labelsOf(ChooserRows::LightText())},
        {"font", labelsOf(ChooserRows::FontCode())},
        {"orientation", labelsOf(ChooserRows::TextOrientation())}};
    for (int ecu = 1; ecu <= 8; ++ecu) {
        lists.append({QStringLiteral("data items %1").arg(ecu), labelsOf(DataItemRows::For(ecu, false))});
        lists.append({QStringLiteral("text data items %1").arg(ecu), labelsOf(DataItemRows::For(ecu, true))});
    }
    return lists;
}
} // namespace

class RowElisionTest : public QObject
{
    Q_OBJECT
private slots:
    void shown_data();
    void shown();
    void everyListAtEveryWidth_data();
    void everyListAtEveryWidth();
};

void RowElisionTest::shown_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("expected");
    const QStringList needles = labelsOf(ChooserRows::NeedleStyle());
    QTest::newRow("fits whole") << QStringList{"RPM", "TPS"} << "RPM" << 18 << "RPM";
    QTest::newRow("the cut tells it apart")
        << QStringList{"Atmospheric Pressure", "Atsmopheric Pressure Voltage", "MAP Voltage"}
        << "Atsmopheric Pressure Voltage" << 60 << QStringLiteral("Atsmopher") + kEllipsis;
    QTest::newRow("first word and the telling one") << needles << "Reverse Needle From Center" << 60 << "Rev Center";
    QTest::newRow("the shorter label needs no word")
        << QStringList{"Needle From Center", "Reverse Needle From Center"} << "Needle From Center" << 60
        << QStringLiteral("Needle Fr") + kEllipsis;
    QTest::newRow("the longer label keeps its word")
        << QStringList{"Needle From Center", "Reverse Needle From Center"} << "Reverse Needle From Center" << 60
        << QStringLiteral("Reverse N") + kEllipsis;
    QTest::newRow("a number whole") << labelsOf(ChooserRows::GaugeStyle()) << "1/8 Slice 1" << 48 << "1/8 1";
    QTest::newRow("room left goes to whole words")
        << labelsOf(ChooserRows::GaugeStyle()) << "No Perimeter Full Circle" << 84 << "No Full Circle";
    QTest::newRow("a cut word never reads as another")
        << labelsOf(DataItemRows::For(1, true)) << "Trip Odometer Without Tenths" << 60 << "Trip Witho";
    QTest::newRow("too narrow for the telling words")
        << needles << "Reverse Needle Through Gauge Perimeter" << 60 << QStringLiteral("Reverse N") + kEllipsis;
    QTest::newRow("a separator") << QStringList{"Custom", "", "RPM"} << "" << 18 << "";
    // Between as few telling words, those with fewer of two letters (they
    // carry little meaning); between those, the earlier in the label (its own
    // order of importance).
    QTest::newRow("fewer two-letter words: outside, not on")
        << labelsOf(ChooserRows::IncrementStyle()) << "Increment On Outside Of Gauge Perimeter" << 42 << "Inc Out";
    const QStringList lights = labelsOf(ChooserRows::LightType());
    QTest::newRow("earlier word: pressure, not input") << lights << "VTEC Pressure Input" << 48 << "VTEC Pre";
    QTest::newRow("earlier word: solenoid, not output") << lights << "VTEC Solenoid Output" << 48 << "VTEC Sol";
    QTest::newRow("earlier word: lines, not finish")
        << needles << "Reverse Lines From Start To Finish" << 42 << "Rev Lin";
}

void RowElisionTest::shown()
{
    QFETCH(QStringList, labels);
    QFETCH(QString, label);
    QFETCH(int, room);
    QFETCH(QString, expected);
    QCOMPARE(RowElision::ShownRow(labels, int(labels.indexOf(label)), kMeasure, room), expected);
}

void RowElisionTest::everyListAtEveryWidth_data()
{
    QTest::addColumn<QStringList>("labels");
    for (const auto &list : everyList())
        QTest::newRow(qPrintable(list.first)) << list.second;
}

// From too narrow for anything to wide enough for every label: each shown text
// fits, and it either keeps the rule or is the plain cut (the telling words did
// not fit).
void RowElisionTest::everyListAtEveryWidth()
{
    QFETCH(QStringList, labels);
    QStringList breaches;
    for (int room = 3 * kCharWidth; room <= 50 * kCharWidth; room += kCharWidth / 2) {
        for (int row = 0; row < labels.size(); ++row) {
            const QString label = labels.at(row);
            const QString shown = RowElision::ShownRow(labels, row, kMeasure, room);
            if (fakeWidth(shown) > room)
                breaches.append(QStringLiteral("%1 px: \"%2\" does not fit").arg(room).arg(shown));
            const QString cut = fakeCut(label, room);
            if (label.isEmpty() || shown == cut)
                continue;
            const QString why = TellingWords::breach(labels, label, shown, cut);
            if (!why.isEmpty())
                breaches.append(QStringLiteral("%1 px: %2").arg(room).arg(why));
        }
    }
    QVERIFY2(breaches.isEmpty(), qPrintable(breaches.mid(0, 20).join(QLatin1Char('\n'))));
}

QTEST_MAIN(RowElisionTest)
#include "tst_row_elision.moc"
