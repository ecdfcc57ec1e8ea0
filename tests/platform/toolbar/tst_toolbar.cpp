// The toolbar kit: preference-style selection, selection from code, the Action
// event with name and caption, gaps and carried controls, and placing by the
// window's content area.
#include "platform/ToolBar.h"

#include <QComboBox>
#include <QFontInfo>
#include <QPainter>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>

namespace {
// Black runs along the diagonal from (8, 8) to (55, 55) on white, so (0, 0) is background and (10,
// 10) is ink. The mask test reads just those two pixels and depends on this layout.
QImage picture()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 8; i < 56; ++i)
        image.setPixel(i, i, qRgb(0, 0, 0));
    return image;
}

// Dark picture pixels become black in the mask and near-white ones (grey 253 and up) become white.
// ApplyIconMask is expected to keep what lies under black and to make what lies under white
// transparent.
QImage maskOf(const QImage &pic)
{
    QImage mask(pic.size(), QImage::Format_RGB32);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            mask.setPixel(x, y, qGray(pic.pixel(x, y)) < 253 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return mask;
}

// A vertical preference toolbar with four buttons; `hiddenFirst` hides the first.
void fill(KillerToolBar &bar, bool preference, bool hiddenFirst = false)
{
    bar.Setup(QStringLiteral("Main"), 2, 12, 70, 500, true, std::make_shared<KTBStyleFudge>(), 0, preference, 64);
    const QImage pic = picture();
    int i = 0;
    for (const char *word : {"Settings", "Layout", "Sensors", "Com"}) {
        const QString w = QString::fromLatin1(word);
        // The caption differs from the name, so a check on Action can tell its two arguments
        // apart. With hiddenFirst, i is 0 for "Settings", which makes it hidden, then 1 and more
        // for the others. Without it the && stops early, i stays 0 and all four are visible.
        bar.CreateButton(w, w + QStringLiteral(" caption"), w, pic, maskOf(pic), pic, maskOf(pic),
                         !(hiddenFirst && i++ == 0), true);
    }
    bar.NoCustomize = true;
    bar.Update();
}
// The window's text: 10-pixel DejaVu Sans.
QFont windowFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    return font;
}

// The rows of an image that hold ink (dark pixels, as a caption draws them).
QList<int> inkRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A fully transparent pixel reads as black, grey 0, so without the alpha test an empty
            // area would pass for ink.
            if (qGray(image.pixel(x, y)) < 96 && qAlpha(image.pixel(x, y)) > 128) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

// How many rows of ink the caption has when nothing cuts it.
int wholeCaptionRows(const QString &caption, const QFont &font)
{
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 200, 60), Qt::AlignCenter, caption);
    painter.end();
    return int(inkRows(image).size());
}
} // namespace

// Each test builds its own bar as a local and the class holds no fields, so tests do not depend on
// each other or on their order. A slot ending in _data feeds its rows to the test of the same
// name.
class ToolBarKit : public QObject
{
    Q_OBJECT
private slots:
    void preferenceStartsWithFirstVisibleSelected_data();
    void preferenceStartsWithFirstVisibleSelected();
    void clickSelectsOnlyClickedBeforeAction_data();
    void clickSelectsOnlyClickedBeforeAction();
    void selectButtonByNameIgnoresCase();
    void plainToolbarKeepsNoSelection();
    void setupNamesAndPlaces();
    void controlItemAtRightEnd();
    void maskMakesBackgroundTransparent();
    void captionsAreWhole_data();
    void captionsAreWhole();
    void buttonsFillTheBarBeforeTheIconShrinks_data();
    void buttonsFillTheBarBeforeTheIconShrinks();
};

void ToolBarKit::preferenceStartsWithFirstVisibleSelected_data()
{
    QTest::addColumn<bool>("hiddenFirst");
    QTest::addColumn<QString>("selected");
    QTest::newRow("all visible") << false << "Settings";
    QTest::newRow("first hidden") << true << "Layout";
}

void ToolBarKit::preferenceStartsWithFirstVisibleSelected()
{
    QFETCH(bool, hiddenFirst);
    QFETCH(QString, selected);
    KillerToolBar bar;
    fill(bar, true, hiddenFirst);
    QCOMPARE(bar.SelectedButton(), selected);
    int count = 0;
    // SelectedButton gives a single name and would not reveal a second selected button, so the
    // flags are added up as 0 or 1 each.
    for (const QString &name : bar.ButtonNames())
        count += bar.IsButtonSelected(name);
    QCOMPARE(count, 1);
}

void ToolBarKit::clickSelectsOnlyClickedBeforeAction_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("another") << "Sensors";
    // Clicking a button that is already on must leave it on, where an ordinary checkable button
    // would toggle off.
    QTest::newRow("the selected one") << "Settings";
}

// Starts with "Settings" selected by the preference style and "Com" added by code. A click on
// "Sensors" must clear both, and a click on "Settings" must clear just "Com".
void ToolBarKit::clickSelectsOnlyClickedBeforeAction()
{
    QFETCH(QString, button);
    KillerToolBar bar;
    fill(bar, true);
    bar.SelectButton(QStringLiteral("Com"), true);  // two selected by code
    QStringList selectedAtAction;
    // The slot runs inside the emit, so it records the selection as a handler of Action would find
    // it. Looking after the click would not show whether the selection changed before or after the
    // signal.
    connect(&bar, &KillerToolBar::Action, this, [&](const QString &name, const QString &) {
        for (const QString &n : bar.ButtonNames()) {
            if (bar.IsButtonSelected(n))
                selectedAtAction << n;
        }
        Q_UNUSED(name);
    });
    QSignalSpy actions(&bar, &KillerToolBar::Action);
    QTest::mouseClick(bar.Button(button), Qt::LeftButton);
    QCOMPARE(actions.count(), 1);
    QCOMPARE(actions.at(0).at(0).toString(), button);
    QCOMPARE(actions.at(0).at(1).toString(), button + QStringLiteral(" caption"));
    QCOMPARE(selectedAtAction, QStringList{button});
    QVERIFY(bar.Button(button)->isChecked());
}

void ToolBarKit::selectButtonByNameIgnoresCase()
{
    KillerToolBar bar;
    fill(bar, true);
    // The selection goes from Settings to Settings and Layout, then to Layout alone. With one
    // button left, SelectedButton has a single possible answer when the unknown name is tried at
    // the end.
    bar.SelectButton(QStringLiteral("LAYOUT"), true);
    QVERIFY(bar.IsButtonSelected(QStringLiteral("Layout")));
    QVERIFY(bar.IsButtonSelected(QStringLiteral("Settings")));  // only the named button changes
    bar.SelectButton(QStringLiteral("settings"), false);
    QVERIFY(!bar.IsButtonSelected(QStringLiteral("Settings")));
    QVERIFY(!bar.Button(QStringLiteral("Settings"))->isChecked());
    bar.SelectButton(QStringLiteral("Nothing"), true);  // no such button: nothing happens
    QCOMPARE(bar.SelectedButton(), QStringLiteral("Layout"));
}

void ToolBarKit::plainToolbarKeepsNoSelection()
{
    KillerToolBar bar;
    fill(bar, false);
    QVERIFY(bar.SelectedButton().isEmpty());
    QSignalSpy actions(&bar, &KillerToolBar::Action);
    // The click still has to report an Action. What must not change is the selection, both in the
    // bar's own record and in the button's checked state.
    QTest::mouseClick(bar.Button(QStringLiteral("Layout")), Qt::LeftButton);
    QCOMPARE(actions.count(), 1);
    QVERIFY(bar.SelectedButton().isEmpty());
    QVERIFY(!bar.Button(QStringLiteral("Layout"))->isChecked());
}

void ToolBarKit::setupNamesAndPlaces()
{
    // Places count from the window's content area, also for a toolbar on a page.
    QMainWindow window;
    auto *content = new QWidget;
    window.setCentralWidget(content);
    auto *page = new QWidget(content);
    page->setGeometry(84, 12, 757, 533);
    // The bar is a local with a parent. Declared after the window, it is destroyed first and
    // leaves the page's children, so the window does not delete it a second time.
    KillerToolBar bar(page);
    // A name set beforehand shows that Setup replaces it.
    bar.setObjectName(QStringLiteral("KT1"));
    bar.Setup(QStringLiteral("Main"), 114, 18, 717, 50, false, std::make_shared<KTBStyleFudge>(), 7, false, 32);
    QCOMPARE(bar.objectName(), QStringLiteral("Main"));
    // The page starts at (84, 12), so content position (114, 18) means the bar sits at (30, 6)
    // within the page. Mapping to the content area checks the place whatever the parent.
    QCOMPARE(QRect(bar.mapTo(content, QPoint(0, 0)), bar.size()), QRect(114, 18, 717, 50));
    QCOMPARE(bar.ToolbarStyle(), 0);  // outside 1..4 counts as 0
    QCOMPARE(bar.IconSize(), 32);
    QVERIFY(!bar.IsPreference());
    QVERIFY(!bar.Vertical());
}

void ToolBarKit::controlItemAtRightEnd()
{
    KillerToolBar bar;
    bar.Setup(QStringLiteral("Main"), 0, 0, 717, 50, false, std::make_shared<KTBStyleFudge>(), 0, false, 32);
    const QImage pic = picture();
    for (const char *name : {"Save", "Revert", "ClearP", "ClearA"})
        bar.CreateButton(QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(name), pic,
                         maskOf(pic), pic, maskOf(pic), true, true);
    // Created without a parent. The bar becomes its parent, as checked below, and so deletes it.
    auto *page = new QComboBox;
    // The size is set before the control is handed over, because the bar is expected to keep it.
    page->resize(77, 21);
    bar.CreateSpacer(true);
    bar.CreateControl(QStringLiteral("Page"), QStringLiteral("Page"), QStringLiteral("Page"), true, page, false);
    bar.Update();
    QCOMPARE(page->parentWidget(), &bar);
    QCOMPARE(page->size(), QSize(77, 21));
    QVERIFY(page->geometry().right() < bar.width());
    // QRect::right() is the last pixel inside, so in a 717-pixel bar the control must end between
    // 709 and 716.
    QVERIFY(page->geometry().right() >= bar.width() - 8);
    QVERIFY(bar.Button(QStringLiteral("ClearA"))->geometry().right() < page->geometry().left());
}

void ToolBarKit::maskMakesBackgroundTransparent()
{
    const QImage pic = picture();
    const QImage masked = ApplyIconMask(pic, maskOf(pic));
    QCOMPARE(qAlpha(masked.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(masked.pixel(10, 10)), 255);
    // A null picture gives a null result even when the mask is a valid image.
    QVERIFY(ApplyIconMask(QImage(), pic).isNull());
}

void ToolBarKit::captionsAreWhole_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("layout toolbar") << false
                                    << QStringList{"Save Layout", "Revert", "Clear Page", "Clear All"};
    QTest::newRow("main pages") << true << QStringList{"Settings", "Layout", "Sensors", "Com"};
}

// Each caption under its icon shows every row of its letters (capitals, accents'
// room and descenders alike), with the window's font as the system resolved it.
void ToolBarKit::captionsAreWhole()
{
    QFETCH(bool, vertical);
    QFETCH(QStringList, captions);
    const QFont font = windowFont();
    // Qt silently substitutes another font when one is missing. Stopping here keeps the row counts
    // from being taken with different letters.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(QFontInfo(font).pixelSize(), 10);
    // A blank icon: the only ink in a button is its caption.
    QImage blank(64, 64, QImage::Format_RGB32);
    blank.fill(Qt::white);
    KillerToolBar bar;
    bar.setFont(font);
    if (vertical)
        bar.Setup(QStringLiteral("Main"), 2, 12, 70, 500, true, std::make_shared<KTBStyleFudge>(), 0, true, 64);
    else
        bar.Setup(QStringLiteral("Main"), 114, 18, 717, 50, false, std::make_shared<KTBStyleFudge>(), 0, false, 32);
    // The caption doubles as the button's name, which is how it is looked up below, so captions
    // within a row must differ.
    for (const QString &caption : captions)
        bar.CreateButton(caption, caption, caption, blank, blank, blank, blank, true, true);
    bar.Update();
    for (const QString &caption : captions) {
        QToolButton *button = bar.Button(caption);
        QVERIFY(button);
        QVERIFY2(bar.rect().contains(button->geometry()), qPrintable(caption));
        const int shown = int(inkRows(button->grab().toImage()).size());
        // At least, not exactly: dark pixels of the button's frame may add rows, while a cut
        // caption loses some.
        QVERIFY2(shown >= wholeCaptionRows(caption, font),
                 qPrintable(QStringLiteral("\"%1\" shows %2 of its %3 rows in a %4 px button")
                                .arg(caption).arg(shown).arg(wholeCaptionRows(caption, font))
                                .arg(button->height())));
    }
}

void ToolBarKit::buttonsFillTheBarBeforeTheIconShrinks_data()
{
    QTest::addColumn<int>("barHeight");
    QTest::newRow("roomy bar") << 80;
    QTest::newRow("a little short") << 52;
    QTest::newRow("layout toolbar") << 50;
    QTest::newRow("short bar") << 40;
}

// A horizontal bar too low for a 32-pixel icon and its caption inside the bar's
// margins gives its buttons the bar's whole height first; only what even that
// lacks comes off the icon. A roomy bar keeps its margins and the whole icon.
void ToolBarKit::buttonsFillTheBarBeforeTheIconShrinks()
{
    QFETCH(int, barHeight);
    constexpr int kIcon = 32;
    constexpr int kMargin = 2;
    const QFont font = windowFont();
    // A blank icon: the only ink in a button is its caption.
    QImage blank(64, 64, QImage::Format_RGB32);
    blank.fill(Qt::white);
    KillerToolBar bar;
    bar.setFont(font);
    bar.Setup(QStringLiteral("Main"), 114, 18, 717, barHeight, false, std::make_shared<KTBStyleFudge>(), 0, false,
              kIcon);
    const QStringList captions{"Save Layout", "Revert", "Clear Page", "Clear All"};
    for (const QString &caption : captions)
        bar.CreateButton(caption, caption, caption, blank, blank, blank, blank, true, true);
    bar.Update();
    // The caption's room under the icon: its line, a 4-pixel gap and the frame.
    const int captionRoom = QFontMetrics(font).height() + 4
        + 2 * bar.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &bar);
    const bool fitsInMargins = barHeight - 2 * kMargin >= kIcon + captionRoom;
    for (const QString &caption : captions) {
        QToolButton *button = bar.Button(caption);
        QVERIFY(button);
        const QString where = QStringLiteral("\"%1\" at %2 px high from %3, icon %4")
                                  .arg(caption).arg(button->height()).arg(button->y())
                                  .arg(button->iconSize().height());
        if (fitsInMargins) {
            // bottom() is the last row inside, so the strict comparison leaves two free rows: in
            // an 80-pixel bar the button ends at row 77 or higher up.
            QVERIFY2(button->y() >= kMargin && button->geometry().bottom() < barHeight - kMargin, qPrintable(where));
            QVERIFY2(button->iconSize() == QSize(kIcon, kIcon), qPrintable(where));
        } else {
            QVERIFY2(button->y() == 0 && button->height() == barHeight, qPrintable(where));
            // The minimum matters for bars that miss the margins but still hold the whole icon at
            // full height, where the icon must not grow past 32.
            const int icon = std::min(kIcon, barHeight - captionRoom);
            QVERIFY2(button->iconSize() == QSize(icon, icon), qPrintable(where));
        }
        // Holds in both cases: whatever the icon gives up, the caption must lose no row.
        QVERIFY2(int(inkRows(button->grab().toImage()).size()) >= wholeCaptionRows(caption, font), qPrintable(where));
    }
}

// Widgets need a QApplication, which this macro creates because the widget headers are included.
QTEST_MAIN(ToolBarKit)
#include "tst_toolbar.moc"
