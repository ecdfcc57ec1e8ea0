// The data-item lists of the "Type:" choosers per engine-computer type: every
// code in order, the separators, and the labels the unit's menus use.
#include "ui/panels/DataItemRows.h"

#include <QTest>

namespace {
// "0 1 3 / 63" : codes in list order, "/" for a separator.
QString codesOf(const QList<ChooserRow> &rows)
{
    QStringList out;
    for (const ChooserRow &row : rows)
        out << (row.separator ? QStringLiteral("/") : QString::number(row.code));
    return out.join(u' ');
}

int coded(const QList<ChooserRow> &rows)
{
    return int(std::count_if(rows.begin(), rows.end(), [](const ChooserRow &r) { return !r.separator; }));
}

int separators(const QList<ChooserRow> &rows)
{
    return int(rows.size()) - coded(rows);
}

QString labelOf(const QList<ChooserRow> &rows, int code)
{
    for (const ChooserRow &row : rows) {
        if (!row.separator && row.code == code)
            return row.label;
    }
    return QString();
}

const char *const kOdometer = "/ 80 81 82 83";
} // namespace

class PanelDataItems : public QObject
{
    Q_OBJECT
private slots:
    void lists_data();
    void lists();
    void labels_data();
    void labels();
    void everyCodeOnce();
    void typesOutsideTheRange();
};

void PanelDataItems::lists_data()
{
    QTest::addColumn<int>("ecu");
    QTest::addColumn<QString>("main");     // the main rows
    QTest::addColumn<QString>("sensors");  // the sensor group, "" for none
    QTest::addColumn<int>("rows");         // rows with a code without the odometer group
    QTest::newRow("1 Vosklar RTP") << 1
        << "0 1 3 4 5 6 7 8 9 10 11 12 13 15 16 52 53 17 18 19 20 67 68"
        << "/ 63 64 65 66 85 90 86 91 87 92 88 93 89 94" << 37;
    QTest::newRow("2 Vosklar") << 2 << "0 1 3 4 5 6 7 8 9 10 11 12 13 15 16 52 53 17 18 19 20 67 68"
                               << "/ 63 64 65 66" << 27;
    QTest::newRow("3 eCtune") << 3 << "0 1 3 4 5 6 7 8 9 10 11 12 13 16 52 53 17 18 19 20 67 68"
                              << "/ 63 64 65 66" << 26;
    QTest::newRow("4 s300") << 4 << "0 1 3 4 5 6 7 8 9 10 11 12 13 15 16 52 53 17 18 20 67 68"
                            << "/ 63 64 65 66" << 26;
    QTest::newRow("5 Crome") << 5 << "0 1 3 4 5 6 7 8 9 10 11 12 13 15 17 18 20" << "" << 17;
    QTest::newRow("6 K-Pro") << 6 << "0 1 3 4 5 7 8 9 10 11 12 13 15 16 17 18 20 67 68 74 79" << "/ 64" << 22;
    QTest::newRow("7 AEM") << 7 << "0 1 3 4 5 6 7 8 11 12 13 15" << "/ 63 64 65 66" << 16;
    QTest::newRow("8 NEMU") << 8 << "0 1 3 11 13 17 18 19 20 74" << "/ 85 90 86 91 87 92 88 93" << 18;
}

// The gauge, bar and graph choosers list the main rows and the sensor group; the
// text chooser has the odometer group between them.
void PanelDataItems::lists()
{
    QFETCH(int, ecu);
    QFETCH(QString, main);
    QFETCH(QString, sensors);
    QFETCH(int, rows);
    const auto plain = DataItemRows::For(ecu, false);
    const auto text = DataItemRows::For(ecu, true);
    QCOMPARE(codesOf(plain), (main + u' ' + sensors).trimmed());
    QCOMPARE(codesOf(text), (main + u' ' + QLatin1String(kOdometer) + u' ' + sensors).trimmed());
    QCOMPARE(coded(plain), rows);
    QCOMPARE(coded(text), rows + 4);
    QCOMPARE(separators(plain), sensors.isEmpty() ? 0 : 1);
    QCOMPARE(separators(text), sensors.isEmpty() ? 1 : 2);
    QCOMPARE(plain.first().label, QStringLiteral("Custom"));
}

void PanelDataItems::labels_data()
{
    QTest::addColumn<int>("ecu");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label");
    QTest::newRow("misspelt atmospheric voltage") << 1 << 10 << "Atsmopheric Pressure Voltage";
    QTest::newRow("atmospheric") << 1 << 9 << "Atmospheric Pressure";
    QTest::newRow("ELD programmable, Vosklar") << 2 << 64 << "ELD Programmable Sensor";
    QTest::newRow("ELD programmable, K-Pro") << 6 << 64 << "ELD Programmable Sensor";
    QTest::newRow("ADCR14 on AEM") << 7 << 64 << "ADCR14 Programmable Sensor";
    QTest::newRow("ADCR13 on AEM") << 7 << 63 << "ADCR13 Programmable Sensor";
    QTest::newRow("last of type 1") << 1 << 94 << "Sensor 9 (AN5)";
    QTest::newRow("voltage of sensor 5") << 8 << 85 << "Sensor 5 Voltage (AN1)";
    QTest::newRow("short trim") << 4 << 67 << "Short Term O2 Correction";
    QTest::newRow("knock on NEMU") << 8 << 74 << "Knock Count";
    QTest::newRow("cam angle") << 6 << 79 << "Cam Angle";
    QTest::newRow("trip odometer") << 3 << 83 << "Trip Odometer Without Tenths";
    QTest::newRow("odometer tenths") << 5 << 80 << "Odometer With Tenths";
}

void PanelDataItems::labels()
{
    QFETCH(int, ecu);
    QFETCH(int, code);
    QFETCH(QString, label);
    QCOMPARE(labelOf(DataItemRows::For(ecu, true), code), label);
}

// Items listed twice under exclusive conditions appear once in every list.
void PanelDataItems::everyCodeOnce()
{
    for (int ecu = -1; ecu <= 10; ++ecu) {
        const auto rows = DataItemRows::For(ecu, true);
        QList<int> seen;
        for (const ChooserRow &row : rows) {
            if (row.separator)
                continue;
            QVERIFY2(!seen.contains(row.code), qPrintable(QStringLiteral("type %1 code %2").arg(ecu).arg(row.code)));
            seen << row.code;
        }
    }
}

// Any number is taken as the conditions read it: 0 and below as type 2, 9 and
// above as twelve rows with no sensor group.
void PanelDataItems::typesOutsideTheRange()
{
    QCOMPARE(codesOf(DataItemRows::For(0, false)), codesOf(DataItemRows::For(2, false)));
    QCOMPARE(codesOf(DataItemRows::For(-3, true)), codesOf(DataItemRows::For(2, true)));
    QCOMPARE(codesOf(DataItemRows::For(9, false)), QStringLiteral("0 1 3 4 5 6 7 8 11 12 13 15"));
    QCOMPARE(codesOf(DataItemRows::For(12, true)), QStringLiteral("0 1 3 4 5 6 7 8 11 12 13 15 / 80 81 82 83"));
}

QTEST_APPLESS_MAIN(PanelDataItems)
#include "tst_panel_data_items.moc"
