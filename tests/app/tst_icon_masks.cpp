/*
 * Checks the pixel rules behind three picture functions of Spec: CreateMask gives black where the
 * icon is to be opaque and white for background, FixPic gives the adjusted colours, and
 * MakePicWithMask gives a picture with alpha. Each table row goes through all three, so they have
 * to agree on the same pixel. The other tests cover whole pictures, an indexed picture and a null
 * one.
 */
#include "app/Spec.h"

#include <QImage>
#include <QtTest>

class IconMasksTest : public QObject
{
    Q_OBJECT
private slots:
    void pixelRules_data();
    void pixelRules();
    void wholePictures();
    void otherFormatsAreReadAsColours();
    void nullPicture();
};

void IconMasksTest::pixelRules_data()
{
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<QRgb>("iconColour");
    QTest::addColumn<bool>("inMask");  // black in the mask, opaque in the icon
    // The rows surround two limits. One component of 252 puts a pixel in the mask, as in (252,
    // 255, 255), while 253 is still background. (254, 254, 254) turns into pure white, but (253,
    // 253, 253) keeps its colour.
    QTest::newRow("near white becomes white, background") << qRgb(254, 254, 254) << qRgb(255, 255, 255) << false;
    QTest::newRow("white stays background") << qRgb(255, 255, 255) << qRgb(255, 255, 255) << false;
    QTest::newRow("253 is neither") << qRgb(253, 253, 253) << qRgb(253, 253, 253) << false;
    QTest::newRow("one 253 component is neither") << qRgb(255, 253, 255) << qRgb(255, 253, 255) << false;
    QTest::newRow("blue below threshold") << qRgb(255, 255, 200) << qRgb(255, 255, 200) << true;
    QTest::newRow("red 252") << qRgb(252, 255, 255) << qRgb(252, 255, 255) << true;
    QTest::newRow("black") << qRgb(0, 0, 0) << qRgb(0, 0, 0) << true;
}

void IconMasksTest::pixelRules()
{
    QFETCH(QRgb, pixel);
    QFETCH(QRgb, iconColour);
    QFETCH(bool, inMask);

    // The pixel under test in the middle of a white picture.
    QImage pic(3, 2, QImage::Format_RGB32);
    pic.fill(Qt::white);
    pic.setPixel(1, 1, pixel);

    const QImage mask = Spec::CreateMask(pic);
    QCOMPARE(mask.size(), pic.size());
    QCOMPARE(mask.pixel(1, 1), inMask ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QCOMPARE(mask.pixel(0, 0), qRgb(255, 255, 255));

    const QImage fixed = Spec::FixPic(pic);
    QCOMPARE(fixed.size(), pic.size());
    // Only the colour bits are compared; the alpha byte is left open.
    QCOMPARE(fixed.pixel(1, 1) & 0xffffff, iconColour & 0xffffff);

    const QImage icon = Spec::MakePicWithMask(pic);
    QCOMPARE(icon.size(), pic.size());
    QVERIFY(icon.hasAlphaChannel());
    const QRgb shown = icon.pixel(1, 1);
    QCOMPARE(qAlpha(shown), inMask ? 255 : 0);
    // The colour under a transparent pixel is not checked.
    if (inMask)
        QCOMPARE(shown & 0xffffff, iconColour & 0xffffff);
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    // The source is left as it was.
    QCOMPARE(pic.pixel(1, 1), pixel);
}

void IconMasksTest::wholePictures()
{
    QImage white(8, 5, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QImage whiteMask = Spec::CreateMask(white);
    QImage allWhite(8, 5, QImage::Format_RGB32);
    allWhite.fill(Qt::white);
    // Image equality takes in size and format too, so the mask has to be RGB32 as well.
    QCOMPARE(whiteMask, allWhite);

    QImage dark(8, 5, QImage::Format_RGB32);
    dark.fill(qRgb(252, 10, 100));
    const QImage darkMask = Spec::CreateMask(dark);
    QImage allBlack(8, 5, QImage::Format_RGB32);
    allBlack.fill(Qt::black);
    QCOMPARE(darkMask, allBlack);
}

void IconMasksTest::otherFormatsAreReadAsColours()
{
    // An indexed picture is read through its colours, like any other.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorCount(2);
    indexed.setColor(0, qRgb(255, 255, 255));
    indexed.setColor(1, qRgb(10, 20, 30));
    // In an indexed picture the last argument is a place in the colour table, not a colour.
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    const QImage mask = Spec::CreateMask(indexed);
    QCOMPARE(mask.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(mask.pixel(1, 0), qRgb(0, 0, 0));
}

void IconMasksTest::nullPicture()
{
    QVERIFY(Spec::MakePicWithMask(QImage()).isNull());
}

QTEST_MAIN(IconMasksTest)
#include "tst_icon_masks.moc"
