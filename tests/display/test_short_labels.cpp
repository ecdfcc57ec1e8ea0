// The short labels of data items that the preview writes in light tabs and texts.
#include "display/LCD.h"

#include <QtTest>

// Pins the labels that LCD::GetLightTxt gives from two sides. A data table pairs chosen codes with
// their exact label or with an empty string, and a sweep over a wider range counts the codes that
// have one. A label gained or lost on a code outside the table shows only in that count.
class ShortLabelsTest : public QObject
{
    Q_OBJECT
private slots:
    void label_data();
    void label();
    void eightyThreeCodesHaveALabel();
};

void ShortLabelsTest::label_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << "RPM";
    QTest::newRow("3") << 3 << "TPS";
    QTest::newRow("17") << 17 << "Batt Volt";
    QTest::newRow("21") << 21 << "ACC";
    QTest::newRow("39") << 39 << "2ST";
    QTest::newRow("47") << 47 << "EBC";
    QTest::newRow("49") << 49 << "ST3";
    QTest::newRow("50 shares 49's") << 50 << "ST3";
    QTest::newRow("51") << 51 << "ST4";
    QTest::newRow("54 lower case") << 54 << "EBi";
    QTest::newRow("56 longest") << 56 << "EBCBaseDuty";
    QTest::newRow("58") << 58 << "EBC Target";
    QTest::newRow("63") << 63 << "S1 O2";
    QTest::newRow("72") << 72 << "RLk";
    QTest::newRow("73") << 73 << "CLA";
    QTest::newRow("74") << 74 << "Knock Cnt";
    QTest::newRow("79") << 79 << "Cam Angle";
    QTest::newRow("80 with point") << 80 << "Odo.x";
    QTest::newRow("82") << 82 << "TOdo.x";
    QTest::newRow("83") << 83 << "TOdo";
    QTest::newRow("85") << 85 << "S5V AN1";
    QTest::newRow("94") << 94 << "S9 AN5";
    // Gaps between labelled codes, plus values off both ends; a null QString compares equal to an
    // empty one.
    for (int code : {0, 2, 14, 59, 60, 61, 62, 75, 76, 77, 78, 84, 95, -1, 1000})
        QTest::newRow(qPrintable(QStringLiteral("none %1").arg(code))) << code << QString();
}

void ShortLabelsTest::label()
{
    QFETCH(int, code);
    QFETCH(QString, expected);
    QCOMPARE(LCD::GetLightTxt(code), expected);
}

void ShortLabelsTest::eightyThreeCodesHaveALabel()
{
    int labelled = 0;
    for (int code = -5; code < 200; ++code) {
        const QString label = LCD::GetLightTxt(code);
        if (label.isEmpty())
            continue;
        ++labelled;
        // The upper bound is the length of "EBCBaseDuty"; a failure here leaves the slot before
        // the count is compared.
        QVERIFY(label.size() >= 2 && label.size() <= 11);
    }
    // Codes 0 to 94 make 95, less the 12 unlabelled ones listed in that span: 83.
    QCOMPARE(labelled, 83);
}

QTEST_MAIN(ShortLabelsTest)
#include "test_short_labels.moc"
