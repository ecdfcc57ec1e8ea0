// The main window's form: every named control with its kind, place, caption and
// rows, the starting state of the window, and which controls each page shows.
#include "WindowFixture.h"

#include "display/LCD.h"
#include "link/SuperSerial.h"
#include "platform/ToolBar.h"
#include "ui/panels/FormControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
// Compared whole with the label StaticText60, so each line break, the missing space after "Note:"
// and the double spaces in "0v  0" count. The adjacent literals join into one string. A change to
// the label's wording has to be made here too.
const QString kVoltageNote = QStringLiteral(
    "Note:Voltages can be setup one of two ways.\n\nStandard, where low voltage means a low value:\n"
    "0v  0\n5v  100\nOr reversed, where low voltage means a high value:\n5v  0\n0v  100\n"
    "Please keep in mind that the real world value must always be in ascending order, lower value first.");

// Gives the text a control shows, whichever property Qt keeps it in: text() for labels, buttons
// and line edits, title() for group boxes. Kinds without such a property, a slider for instance,
// fall through to the empty string at the end.
QString shownText(QObject *control)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    // QAbstractButton takes in push buttons, check boxes and tool buttons alike, so none of them
    // needs a branch of its own.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *box = qobject_cast<QGroupBox *>(control))
        return box->title();
    // The ltps and utps rows depend on this branch: their kind is EditField and they expect "0.45"
    // and "4.50".
    if (auto *field = qobject_cast<QLineEdit *>(control))
        return field->text();
    // A row that gives a text for a kind not handled above is compared with this empty string and
    // fails; it is not skipped.
    return {};
}
} // namespace

class MainWindowForm : public QObject
{
    Q_OBJECT
private slots:
    // The tests share one window, so their order matters. The last two change the current page and
    // do not put it back, and QTest runs the slots as declared; startingState() therefore has to
    // stay ahead of them.
    void initTestCase() { w = WindowFixture::Open(); }
    void cleanupTestCase() { WindowFixture::Close(); }

    void window();
    void controlInventory_data();
    void controlInventory();
    void everyControlIsRegistered();
    void listBoxes_data();
    void listBoxes();
    void startingState();
    void pageShowsOnlyItsControls_data();
    void pageShowsOnlyItsControls();
    void hiddenButtonsStayHidden();

private:
    VOZErod *w = nullptr;
};

void MainWindowForm::window()
{
    QCOMPARE(w->windowTitle(), QStringLiteral("Quandrell KV Setup"));
    // The size of the central widget alone, without the menu bar and the window frame. The
    // outermost places in controlInventory_data() fit inside it: Info ends at 843 + 169 = 1012
    // across, and Pages at 12 + 533 = 545 down.
    QCOMPARE(w->centralWidget()->size(), QSize(1023, 550));
    QVERIFY(w->isVisible());
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w->minimumSize(), w->maximumSize());  // cannot be resized
    QVERIFY(w->menuBar() != nullptr);
}

// One row for each named control, with its name as the tag. Places are measured in the window and
// not in the parent: GroupBox1 is at (443, 200) and Sys at (463, 229), so Sys sits 20 right and 29
// down within its box. Moving a group box on the form therefore changes the expected place of
// everything it holds.
void MainWindowForm::controlInventory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("page");       // main page, -1 for the window itself
    QTest::addColumn<QString>("parent"); // group box or toolbar holding it
    QTest::addColumn<QRect>("place");    // in the window's content area
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows"); // "*" when the open handler fills them
    // Page -1 marks the controls that stay on screen while the pages change. The page stack is one
    // of them, being a child of the central widget like the rest.
    QTest::newRow("Pages") << QStringLiteral("QStackedWidget") << -1 << QStringLiteral("") << QRect(84, 12, 757, 533) << QStringLiteral("") << QStringList{};
    QTest::newRow("ConButton") << QStringLiteral("QPushButton") << -1 << QStringLiteral("") << QRect(2, 523, 70, 20) << QStringLiteral("Connect") << QStringList{};
    QTest::newRow("stat") << QStringLiteral("QLabel") << -1 << QStringLiteral("") << QRect(3, -3, 107, 20) << QStringLiteral("Status: Disconnected") << QStringList{};
    QTest::newRow("Info") << QStringLiteral("QStackedWidget") << -1 << QStringLiteral("") << QRect(843, 42, 169, 488) << QStringLiteral("") << QStringList{};
    QTest::newRow("KT") << QStringLiteral("KillerToolBar") << -1 << QStringLiteral("") << QRect(2, 12, 70, 500) << QStringLiteral("") << QStringList{};
    QTest::newRow("GroupBox1") << QStringLiteral("QGroupBox") << 0 << QStringLiteral("") << QRect(443, 200, 146, 64) << QStringLiteral("System:") << QStringList{};
    // The order of the entries counts: startingState() expects row 0, here "Vosklar RTP", to be
    // chosen when the window opens.
    QTest::newRow("Sys") << QStringLiteral("PopupMenu") << 0 << QStringLiteral("GroupBox1") << QRect(463, 229, 106, 20) << QStringLiteral("") << QStringList{QStringLiteral("Vosklar RTP"), QStringLiteral("Vosklar"), QStringLiteral("eCtune"), QStringLiteral("s300"), QStringLiteral("Crome"), QStringLiteral("K-Pro"), QStringLiteral("AEM"), QStringLiteral("NEMU (Nissan)")};
    QTest::newRow("GroupBox4") << QStringLiteral("QGroupBox") << 0 << QStringLiteral("") << QRect(116, 24, 146, 57) << QStringLiteral("Map Sensor:") << QStringList{};
    QTest::newRow("maps") << QStringLiteral("PopupMenu") << 0 << QStringLiteral("GroupBox4") << QRect(136, 49, 106, 20) << QStringLiteral("") << QStringList{QStringLiteral("Stock"), QStringLiteral("Motorola 2.5 Bar"), QStringLiteral("Motec 3 Bar"), QStringLiteral("MSD 3 Bar"), QStringLiteral("Neetronics 2 Bar"), QStringLiteral("Neetronics 2.5 Bar"), QStringLiteral("Neetronics 3 Bar"), QStringLiteral("AEM 3.5 Bar"), QStringLiteral("AEM 5 Bar"), QStringLiteral("Omnipower 4 Bar"), QStringLiteral("Motorola 3 Bar"), QStringLiteral("Motorola 4 Bar")};
    QTest::newRow("GroupBox5") << QStringLiteral("QGroupBox") << 0 << QStringLiteral("") << QRect(116, 87, 146, 57) << QStringLiteral("Vacuum Units:") << QStringList{};
    QTest::newRow("vact") << QStringLiteral("PopupMenu") << 0 << QStringLiteral("GroupBox5") << QRect(136, 112, 106, 20) << QStringLiteral("") << QStringList{QStringLiteral("mBar"), QStringLiteral("inHG"), QStringLiteral("kPa"), QStringLiteral("PSI")};
    QTest::newRow("GroupBox6") << QStringLiteral("QGroupBox") << 0 << QStringLiteral("") << QRect(116, 151, 146, 57) << QStringLiteral("Pressure Units:") << QStringList{};
    // Not the list of vact: "PSI" is row 3 there and row 1 here, and "inHG" and "Bar" each occur
    // in one of the two only. An index cannot be carried over from one popup to the other.
    QTest::newRow("prest") << QStringLiteral("PopupMenu") << 0 << QStringLiteral("GroupBox6") << QRect(136, 176, 106, 20) << QStringLiteral("") << QStringList{QStringLiteral("mBar"), QStringLiteral("PSI"), QStringLiteral("kPa"), QStringLiteral("Bar")};
    QTest::newRow("GroupBox8") << QStringLiteral("QGroupBox") << 0 << QStringLiteral("") << QRect(279, 24, 146, 87) << QStringLiteral("TPS:") << QStringList{};
    QTest::newRow("ltps") << QStringLiteral("EditField") << 0 << QStringLiteral("GroupBox8") << QRect(365, 48, 47, 22) << QStringLiteral("0.45") << QStringList{};
    QTest::newRow("StaticText1") << QStringLiteral("QLabel") << 0 << QStringLiteral("GroupBox8") << QRect(287, 48, 68, 20) << QStringLiteral("Closed:") << QStringList{};
    QTest::newRow("utps") << QStringLiteral("EditField") << 0 << QStringLiteral("GroupBox8") << QRect(365, 80, 47, 22) << QStringLiteral("4.50") << QStringList{};
    QTest::newRow("StaticText2") << QStringLiteral("QLabel") << 0 << QStringLiteral("GroupBox8") << QRect(287, 80, 68, 20) << QStringLiteral("WOT:") << QStringList{};
    QTest::newRow("GroupBox9") << QStringLiteral("QGroupBox") << 0 << QStringLiteral("") << QRect(279, 123, 146, 141) << QStringLiteral("Wideband:") << QStringList{};
    // The rows column applies to popups, so it stays empty for the lists. Their cells are checked
    // in listBoxes().
    QTest::newRow("WList") << QStringLiteral("ListBox") << 0 << QStringLiteral("GroupBox9") << QRect(292, 144, 119, 56) << QStringLiteral("") << QStringList{};
    // The same four names, in the same order, as the titles of the group boxes s1g to s4g on page
    // 2. Renaming an input touches both places.
    QTest::newRow("afrlist") << QStringLiteral("PopupMenu") << 0 << QStringLiteral("GroupBox9") << QRect(292, 229, 106, 20) << QStringLiteral("") << QStringList{QStringLiteral("O2 Input"), QStringLiteral("ELD Input"), QStringLiteral("EGR Lift Input"), QStringLiteral("B6 Input")};
    QTest::newRow("StaticText3") << QStringLiteral("QLabel") << 0 << QStringLiteral("GroupBox9") << QRect(292, 206, 100, 20) << QStringLiteral("Input:") << QStringList{};
    QTest::newRow("GroupBox16") << QStringLiteral("QGroupBox") << 0 << QStringLiteral("") << QRect(443, 24, 146, 145) << QStringLiteral("Options") << QStringList{};
    QTest::newRow("usecelsius") << QStringLiteral("QCheckBox") << 0 << QStringLiteral("GroupBox16") << QRect(452, 47, 132, 20) << QStringLiteral("Use Celsius For Temp") << QStringList{};
    QTest::newRow("usekph") << QStringLiteral("QCheckBox") << 0 << QStringLiteral("GroupBox16") << QRect(452, 71, 125, 20) << QStringLiteral("Use KPH For Speed") << QStringList{};
    QTest::newRow("invert") << QStringLiteral("QCheckBox") << 0 << QStringLiteral("GroupBox16") << QRect(452, 95, 125, 20) << QStringLiteral("Invert Screen") << QStringList{};
    QTest::newRow("demon") << QStringLiteral("QCheckBox") << 0 << QStringLiteral("GroupBox16") << QRect(452, 119, 125, 20) << QStringLiteral("Using Demon") << QStringList{};
    QTest::newRow("GroupBox17") << QStringLiteral("QGroupBox") << 0 << QStringLiteral("") << QRect(116, 214, 146, 50) << QStringLiteral("Back Light") << QStringList{};
    QTest::newRow("BL") << QStringLiteral("QSlider") << 0 << QStringLiteral("GroupBox17") << QRect(136, 236, 106, 15) << QStringLiteral("") << QStringList{};
    // The button itself has no caption; the word "Read" is the separate label StaticText56, which
    // starts 3 below the button's lower edge at 276 + 36 = 312.
    QTest::newRow("ReadBtn") << QStringLiteral("QToolButton") << 0 << QStringLiteral("") << QRect(116, 276, 36, 36) << QStringLiteral("") << QStringList{};
    QTest::newRow("WriteBtn") << QStringLiteral("QToolButton") << 0 << QStringLiteral("") << QRect(166, 276, 36, 36) << QStringLiteral("") << QStringList{};
    QTest::newRow("StaticText56") << QStringLiteral("QLabel") << 0 << QStringLiteral("") << QRect(116, 315, 36, 20) << QStringLiteral("Read") << QStringList{};
    QTest::newRow("StaticText57") << QStringLiteral("QLabel") << 0 << QStringLiteral("") << QRect(156, 315, 56, 20) << QStringLiteral("Program") << QStringList{};
    // Belongs to GroupBox16 with the other options although it is listed apart from them. The rows
    // are independent of one another, so only the parent column says where a control sits.
    QTest::newRow("daisy") << QStringLiteral("QCheckBox") << 0 << QStringLiteral("GroupBox16") << QRect(452, 143, 125, 20) << QStringLiteral("Auto Daisy") << QStringList{};
    QTest::newRow("GroupBox18") << QStringLiteral("QGroupBox") << 0 << QStringLiteral("") << QRect(608, 24, 146, 145) << QStringLiteral("Odometer") << QStringList{};
    QTest::newRow("odo") << QStringLiteral("QCheckBox") << 0 << QStringLiteral("GroupBox18") << QRect(619, 46, 125, 20) << QStringLiteral("Odometer Enabled") << QStringList{};
    QTest::newRow("StaticText58") << QStringLiteral("QLabel") << 0 << QStringLiteral("GroupBox18") << QRect(619, 69, 125, 20) << QStringLiteral("Accumulated Mileage:") << QStringList{};
    QTest::newRow("accodo") << QStringLiteral("EditField") << 0 << QStringLiteral("GroupBox18") << QRect(619, 91, 125, 22) << QStringLiteral("") << QStringList{};
    QTest::newRow("StaticText59") << QStringLiteral("QLabel") << 0 << QStringLiteral("GroupBox18") << QRect(619, 119, 125, 20) << QStringLiteral("Base Mileage:") << QStringList{};
    QTest::newRow("baseodo") << QStringLiteral("EditField") << 0 << QStringLiteral("GroupBox18") << QRect(619, 141, 125, 22) << QStringLiteral("") << QStringList{};
    QTest::newRow("TheLCD") << QStringLiteral("LCD") << 1 << QStringLiteral("") << QRect(114, 76, 717, 381) << QStringLiteral("") << QStringList{};
    QTest::newRow("ImageWell1") << QStringLiteral("ImageWell") << 1 << QStringLiteral("") << QRect(114, 475, 64, 64) << QStringLiteral("") << QStringList{};
    QTest::newRow("ImageWell2") << QStringLiteral("ImageWell") << 1 << QStringLiteral("") << QRect(190, 475, 64, 64) << QStringLiteral("") << QStringList{};
    QTest::newRow("ImageWell3") << QStringLiteral("ImageWell") << 1 << QStringLiteral("") << QRect(266, 475, 64, 64) << QStringLiteral("") << QStringList{};
    QTest::newRow("ImageWell4") << QStringLiteral("ImageWell") << 1 << QStringLiteral("") << QRect(342, 475, 64, 64) << QStringLiteral("") << QStringList{};
    QTest::newRow("KT1") << QStringLiteral("KillerToolBar") << 1 << QStringLiteral("") << QRect(114, 18, 717, 50) << QStringLiteral("") << QStringList{};
    // This popup is held by the toolbar KT1, not directly by the page. Its right edge is at 750 +
    // 77 = 827, 4 short of the toolbar's at 114 + 717 = 831.
    QTest::newRow("Page") << QStringLiteral("PopupMenu") << 1 << QStringLiteral("KT1") << QRect(750, 32, 77, 21) << QStringLiteral("") << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    // The captions are centred over their image wells: this one has its middle at 129 + 35 / 2 =
    // 146.5 and ImageWell1 at 114 + 64 / 2 = 146. A caption that gets wider has to start further
    // left as well.
    QTest::newRow("StaticText51") << QStringLiteral("QLabel") << 1 << QStringLiteral("") << QRect(129, 462, 35, 14) << QStringLiteral("Gauge") << QStringList{};
    QTest::newRow("StaticText52") << QStringLiteral("QLabel") << 1 << QStringLiteral("") << QRect(209, 462, 27, 14) << QStringLiteral("Text") << QStringList{};
    QTest::newRow("StaticText53") << QStringLiteral("QLabel") << 1 << QStringLiteral("") << QRect(266, 462, 64, 14) << QStringLiteral("Bar Graph") << QStringList{};
    QTest::newRow("StaticText54") << QStringLiteral("QLabel") << 1 << QStringLiteral("") << QRect(357, 462, 35, 14) << QStringLiteral("Light") << QStringList{};
    QTest::newRow("StaticText55") << QStringLiteral("QLabel") << 1 << QStringLiteral("") << QRect(589, 475, 225, 20) << QStringLiteral("Drag items to add them to the screen.") << QStringList{};
    QTest::newRow("ImageWell5") << QStringLiteral("ImageWell") << 1 << QStringLiteral("") << QRect(418, 475, 64, 64) << QStringLiteral("") << QStringList{};
    QTest::newRow("StaticText61") << QStringLiteral("QLabel") << 1 << QStringLiteral("") << QRect(412, 462, 78, 14) << QStringLiteral("Scope Graph") << QStringList{};
    QTest::newRow("s1g") << QStringLiteral("QGroupBox") << 2 << QStringLiteral("") << QRect(109, 24, 146, 163) << QStringLiteral("O2 Input") << QStringList{};
    QTest::newRow("O2List") << QStringLiteral("ListBox") << 2 << QStringLiteral("s1g") << QRect(122, 45, 119, 106) << QStringLiteral("") << QStringList{};
    QTest::newRow("s2g") << QStringLiteral("QGroupBox") << 2 << QStringLiteral("") << QRect(285, 24, 146, 163) << QStringLiteral("ELD Input") << QStringList{};
    QTest::newRow("ELDList") << QStringLiteral("ListBox") << 2 << QStringLiteral("s2g") << QRect(296, 45, 119, 106) << QStringLiteral("") << QStringList{};
    QTest::newRow("s3g") << QStringLiteral("QGroupBox") << 2 << QStringLiteral("") << QRect(109, 209, 146, 163) << QStringLiteral("EGR Lift Input") << QStringList{};
    QTest::newRow("EGRList") << QStringLiteral("ListBox") << 2 << QStringLiteral("s3g") << QRect(122, 230, 119, 106) << QStringLiteral("") << QStringList{};
    QTest::newRow("s4g") << QStringLiteral("QGroupBox") << 2 << QStringLiteral("") << QRect(285, 209, 146, 163) << QStringLiteral("B6 Input") << QStringList{};
    QTest::newRow("B6List") << QStringLiteral("ListBox") << 2 << QStringLiteral("s4g") << QRect(298, 230, 119, 106) << QStringLiteral("") << QStringList{};
    QTest::newRow("StaticText60") << QStringLiteral("QLabel") << 2 << QStringLiteral("") << QRect(116, 384, 320, 138) << kVoltageNote << QStringList{};
    QTest::newRow("GroupBox23") << QStringLiteral("QGroupBox") << 2 << QStringLiteral("") << QRect(462, 24, 146, 163) << QStringLiteral("AN1") << QStringList{};
    QTest::newRow("an1list") << QStringLiteral("ListBox") << 2 << QStringLiteral("GroupBox23") << QRect(475, 45, 119, 106) << QStringLiteral("") << QStringList{};
    QTest::newRow("AN1Dec") << QStringLiteral("QCheckBox") << 2 << QStringLiteral("GroupBox23") << QRect(475, 159, 119, 20) << QStringLiteral("Show Decimals") << QStringList{};
    QTest::newRow("GroupBox19") << QStringLiteral("QGroupBox") << 2 << QStringLiteral("") << QRect(639, 24, 146, 163) << QStringLiteral("AN2") << QStringList{};
    QTest::newRow("an2list") << QStringLiteral("ListBox") << 2 << QStringLiteral("GroupBox19") << QRect(652, 45, 119, 106) << QStringLiteral("") << QStringList{};
    QTest::newRow("AN2Dec") << QStringLiteral("QCheckBox") << 2 << QStringLiteral("GroupBox19") << QRect(652, 159, 119, 20) << QStringLiteral("Show Decimals") << QStringList{};
    QTest::newRow("GroupBox20") << QStringLiteral("QGroupBox") << 2 << QStringLiteral("") << QRect(462, 209, 146, 163) << QStringLiteral("AN3") << QStringList{};
    QTest::newRow("an3list") << QStringLiteral("ListBox") << 2 << QStringLiteral("GroupBox20") << QRect(475, 230, 119, 106) << QStringLiteral("") << QStringList{};
    QTest::newRow("AN3Dec") << QStringLiteral("QCheckBox") << 2 << QStringLiteral("GroupBox20") << QRect(475, 344, 119, 20) << QStringLiteral("Show Decimals") << QStringList{};
    QTest::newRow("GroupBox21") << QStringLiteral("QGroupBox") << 2 << QStringLiteral("") << QRect(639, 209, 146, 163) << QStringLiteral("AN4") << QStringList{};
    QTest::newRow("an4list") << QStringLiteral("ListBox") << 2 << QStringLiteral("GroupBox21") << QRect(652, 230, 119, 106) << QStringLiteral("") << QStringList{};
    QTest::newRow("AN4Dec") << QStringLiteral("QCheckBox") << 2 << QStringLiteral("GroupBox21") << QRect(652, 344, 119, 20) << QStringLiteral("Show Decimals") << QStringList{};
    QTest::newRow("GroupBox22") << QStringLiteral("QGroupBox") << 2 << QStringLiteral("") << QRect(462, 393, 146, 129) << QStringLiteral("AN5") << QStringList{};
    // Holds 15 rows like an1list to an4list but is 75 high where they are 106, so the height of a
    // list says nothing about how many rows it must have.
    QTest::newRow("an5list") << QStringLiteral("ListBox") << 2 << QStringLiteral("GroupBox22") << QRect(475, 414, 119, 75) << QStringLiteral("") << QStringList{};
    // Spelled with a small n, unlike AN1Dec to AN4Dec, and so is the member w->An5Dec. The tag is
    // the name given to Control(), so it has to keep the form's spelling.
    QTest::newRow("An5Dec") << QStringLiteral("QCheckBox") << 2 << QStringLiteral("GroupBox22") << QRect(475, 494, 119, 20) << QStringLiteral("Show Decimals") << QStringList{};
    QTest::newRow("StaticText72") << QStringLiteral("QLabel") << 2 << QStringLiteral("") << QRect(644, 401, 141, 111) << QStringLiteral("Analog Inputs AN1-AN5 currently support the Vosklar RTP and NEMU only.") << QStringList{};
    QTest::newRow("GroupBox7") << QStringLiteral("QGroupBox") << 3 << QStringLiteral("") << QRect(116, 24, 146, 88) << QStringLiteral("Port:") << QStringList{};
    // The open handler adds the ports found on the machine, so the entries cannot be listed in
    // advance and "*" turns their comparison off.
    QTest::newRow("port") << QStringLiteral("PopupMenu") << 3 << QStringLiteral("GroupBox7") << QRect(136, 53, 106, 20) << QStringLiteral("") << QStringList{QStringLiteral("*")};
    // PRGBut, ExitBut and the five buttons after them have a place and a caption to check like the
    // others, although hiddenButtonsStayHidden() expects none of them on screen.
    QTest::newRow("PRGBut") << QStringLiteral("QPushButton") << 3 << QStringLiteral("") << QRect(271, 36, 80, 20) << QStringLiteral("Program") << QStringList{};
    QTest::newRow("ExitBut") << QStringLiteral("QPushButton") << 3 << QStringLiteral("") << QRect(271, 68, 80, 20) << QStringLiteral("Exit") << QStringList{};
    QTest::newRow("LeftC") << QStringLiteral("QPushButton") << 3 << QStringLiteral("") << QRect(401, 188, 38, 20) << QStringLiteral("<") << QStringList{};
    QTest::newRow("RightC") << QStringLiteral("QPushButton") << 3 << QStringLiteral("") << QRect(499, 188, 38, 20) << QStringLiteral(">") << QStringList{};
    // Two characters once the escape is resolved, a slash and a backslash. DownC has them the
    // other way round.
    QTest::newRow("UpC") << QStringLiteral("QPushButton") << 3 << QStringLiteral("") << QRect(450, 156, 38, 20) << QStringLiteral("/\\") << QStringList{};
    QTest::newRow("DownC") << QStringLiteral("QPushButton") << 3 << QStringLiteral("") << QRect(450, 220, 38, 20) << QStringLiteral("\\/") << QStringList{};
    QTest::newRow("EnterC") << QStringLiteral("QPushButton") << 3 << QStringLiteral("") << QRect(450, 188, 38, 20) << QStringLiteral("E") << QStringList{};
    QTest::newRow("GroupBox10") << QStringLiteral("QGroupBox") << 3 << QStringLiteral("") << QRect(363, 24, 214, 100) << QStringLiteral("Firmware") << QStringList{};
    QTest::newRow("FWProg") << QStringLiteral("QProgressBar") << 3 << QStringLiteral("GroupBox10") << QRect(380, 53, 178, 20) << QStringLiteral("") << QStringList{};
    QTest::newRow("FWUpdate") << QStringLiteral("QPushButton") << 3 << QStringLiteral("GroupBox10") << QRect(380, 85, 112, 20) << QStringLiteral("Update Firmware") << QStringList{};

}

// Finds the control named by the row tag and holds it against the row: kind, place, holder, page,
// text and, for popups, the entries. The null check has to come first, since everything after it
// uses the control; a failed check leaves the function at once.
void MainWindowForm::controlInventory()
{
    QFETCH(QString, kind);
    QFETCH(int, page);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    auto *control = qobject_cast<QWidget *>(w->Control(name));
    QVERIFY2(control, qPrintable(name));
    // inherits() also accepts a class derived from the one named, so a row may give a Qt class
    // where the form uses a subclass of it. The message on failure is the class actually found.
    QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
    QCOMPARE(WindowFixture::ContentGeometry(w, control), place);

    QWidget *holder = control->parentWidget();
    // By the name the form gave the holder: the toolbar kit renames itself.
    if (!parent.isEmpty())
        QCOMPARE(static_cast<QObject *>(holder), w->Control(parent));
    // A control without a page must be a direct child of the central widget. For the others it is
    // enough to be somewhere below the page, which lets those inside a group box or the toolbar
    // pass; their exact parent was compared just above.
    if (page < 0) {
        QCOMPARE(holder, w->centralWidget());
    } else {
        QWidget *pageWidget = w->Pages->widget(page);
        QVERIFY(pageWidget->isAncestorOf(control));
    }
    // An empty text in a row means "must be empty" for labels and buttons but "not compared" for
    // other kinds. ReadBtn is held to having no caption, while whatever accodo and baseodo contain
    // is let through.
    if (!text.isEmpty() || control->inherits("QLabel") || control->inherits("QAbstractButton"))
        QCOMPARE(shownText(control), text);
    // The entries are compared as a whole, so a missing, extra or reordered one fails. A popup
    // given an empty list in its row would have to be empty.
    if (auto *popup = qobject_cast<PopupMenu *>(control); popup && rows != QStringList{QStringLiteral("*")}) {
        QStringList shown;
        for (int i = 0; i < popup->count(); ++i)
            shown << popup->itemText(i);
        QCOMPARE(shown, rows);
    }
}

void MainWindowForm::everyControlIsRegistered()
{
    // 91 controls of the window and its pages, 6 that are not on screen (the
    // adapter wrapper, the link and three timers; the HTTP client comes with the
    // first version check), and 92 on the property panel.
    const QStringList names = w->ControlNames();
    // 188 in all. The first 91 are the rows of controlInventory_data(), so a control added to a
    // page needs a row there and a new figure here.
    QCOMPARE(names.size(), 91 + 5 + 92);
    // One name registered twice while another is absent would keep the count right. The set drops
    // repeats, so its size would then fall below that of the list.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString &name : names)
        QVERIFY2(w->Control(name), qPrintable(name));
    // The lookup by name and the window's members must lead to the same objects. The link and one
    // timer, neither of them in the inventory rows, stand as samples.
    QVERIFY(w->Control(QStringLiteral("Sline")) == w->Sline);
    QVERIFY(w->Control(QStringLiteral("Timer1")) == w->Timer1);
}

// The nine sensor lists share one shape, a heading and 15 rows. WList on the settings page
// differs, with two rows and no heading, and listBoxes() uses that flag to choose which cells to
// expect.
void MainWindowForm::listBoxes_data()
{
    QTest::addColumn<bool>("heading");
    QTest::addColumn<int>("rows");
    for (const char *name : {"O2List", "ELDList", "EGRList", "B6List", "an1list", "an2list", "an3list",
                             "an4list", "an5list"})
        QTest::newRow(name) << true << 15;
    QTest::newRow("WList") << false << 2;
}

void MainWindowForm::listBoxes()
{
    QFETCH(bool, heading);
    QFETCH(int, rows);
    auto *list = qobject_cast<ListBox *>(w->Control(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(list);
    // The heading is not part of this number: rowCount() covers the data rows only, so 15 means 15
    // pairs below "Volt" and "Real".
    QCOMPARE(list->rowCount(), rows);
    QCOMPARE(list->columnCount(), 2);
    // Comes before the header items are read. A mismatch ends the test here, so they are asked for
    // only when the list reports a heading.
    QCOMPARE(list->HasHeading(), heading);
    if (heading) {
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Volt"));
        QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("Real"));
        for (int row = 0; row < rows; ++row) {
            // Cells are compared as text, so "0.0" or an empty cell would fail where "0" passes.
            QCOMPARE(list->Cell(row, 0), QStringLiteral("0"));
            QCOMPARE(list->Cell(row, 1), QStringLiteral("0"));
        }
    } else {
        // WList opens with two usable pairs, (0, 10) and (5, 20), instead of zeros.
        QCOMPARE(list->Cell(0, 0), QStringLiteral("0"));
        QCOMPARE(list->Cell(0, 1), QStringLiteral("10"));
        QCOMPARE(list->Cell(1, 0), QStringLiteral("5"));
        QCOMPARE(list->Cell(1, 1), QStringLiteral("20"));
    }
}

void MainWindowForm::startingState()
{
    QCOMPARE(w->Pages->currentIndex(), 0);
    // Page 0 of this panel is also the one that the layout toolbar tests expect whenever nothing
    // is selected on the canvas.
    QCOMPARE(w->Info->currentIndex(), 0);
    QCOMPARE(w->Info->count(), 6);
    QCOMPARE(w->Page->currentIndex(), 0);
    QCOMPARE(w->BL->minimum(), 0);
    // 0 to 20 makes 21 positions. With a single step of 1 and a page step of 2, ten page steps
    // cross the whole range.
    QCOMPARE(w->BL->maximum(), 20);
    QCOMPARE(w->BL->value(), 0);
    QCOMPARE(w->BL->singleStep(), 1);
    QCOMPARE(w->BL->pageStep(), 2);
    // With tracking on, valueChanged is sent during a drag and not just on release, so
    // BL_ValueChanged() follows the slider as it moves.
    QVERIFY(w->BL->hasTracking());
    QCOMPARE(w->FWProg->value(), 0);
    QCOMPARE(w->FWProg->maximum(), 100);
    // The accumulated mileage can be read but not typed over. The base mileage can be edited, and
    // its changes go to baseodo_TextChange().
    QVERIFY(w->accodo->isReadOnly());
    QVERIFY(!w->baseodo->isReadOnly());
    QVERIFY(!w->ltps->isReadOnly());
    QVERIFY(!w->utps->isReadOnly());
    // The eleven check boxes of controlInventory_data(), all clear before any settings are read
    // from a unit. A new check box has to be added to this list by hand.
    for (QCheckBox *box : {w->usecelsius, w->usekph, w->invert, w->demon, w->daisy, w->odo, w->AN1Dec,
                           w->AN2Dec, w->AN3Dec, w->AN4Dec, w->An5Dec})
        QVERIFY(!box->isChecked());
    // The settings popups' open handlers choose their first row.
    for (PopupMenu *popup : {w->Sys, w->maps, w->vact, w->prest, w->afrlist})
        QCOMPARE(popup->currentIndex(), 0);
    // Without a focus policy, a click on ReadBtn leaves the keyboard focus in the field that had
    // it.
    QVERIFY(w->ReadBtn->focusPolicy() == Qt::NoFocus);
    QVERIFY(!w->ReadBtn->icon().isNull());
    QVERIFY(!w->WriteBtn->icon().isNull());
    // The canvas takes the focus only from its own press handler, never by Tab.
    QCOMPARE(w->TheLCD->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w->ConButton->text(), QStringLiteral("Connect"));
    // The status text's top edge lies above the content area.
    QCOMPARE(WindowFixture::ContentGeometry(w, w->stat).top(), -3);
    // Every status the link shows fits its narrow box whole.
    const QFontMetrics metrics(w->stat->font());
    // Measured with the label's own font, since the width of a text depends on what the platform
    // supplies. The limit is the label's width, 107 by its inventory row, so a longer status text
    // needs a wider box.
    for (const char *status : {"Status: Disconnected", "Status: Connecting", "Status: Connected", "Status: No Answer"})
        QVERIFY2(metrics.horizontalAdvance(QString::fromLatin1(status)) <= w->stat->width(), status);
    // Intervals are in milliseconds: Timer1 comes due 50 times for each time Timer2 does, and
    // Timer2 twice for each Timer3.
    QCOMPARE(w->Timer1->interval(), 10);
    QCOMPARE(w->Timer2->interval(), 500);
    QCOMPARE(w->Timer3->interval(), 1000);
    // They run from the start, while the status is still "Disconnected", so their handlers can be
    // called whenever a test lets the event loop turn.
    QVERIFY(w->Timer1->isActive() && w->Timer2->isActive() && w->Timer3->isActive());
}

// In the Layout and Sensors rows the other control belongs to the page shown by the row before, so
// they also check that leaving a page hides it: Sys is on page 0 and TheLCD on page 1.
void MainWindowForm::pageShowsOnlyItsControls_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("ownControl");     // in a group box where it has one
    QTest::addColumn<QString>("otherControl");   // of another page
    QTest::newRow("Settings") << 0 << "Sys" << "O2List";
    QTest::newRow("Layout") << 1 << "TheLCD" << "Sys";
    QTest::newRow("Sensors") << 2 << "an5list" << "TheLCD";
    QTest::newRow("Com") << 3 << "FWUpdate" << "baseodo";
}

void MainWindowForm::pageShowsOnlyItsControls()
{
    QFETCH(int, page);
    QFETCH(QString, ownControl);
    QFETCH(QString, otherControl);
    // Changing the index sends currentChanged, which is bound to Pages_Change(), so the window's
    // own reaction is part of the check. In the Settings row page 0 is already current when the
    // tests run in order, and no signal is sent.
    w->Pages->setCurrentIndex(page);
    // isVisible() is true only if the control and all its parents are shown. For a control such as
    // Sys this takes in its group box as well as the page.
    QVERIFY(qobject_cast<QWidget *>(w->Control(ownControl))->isVisible());
    QVERIFY(!qobject_cast<QWidget *>(w->Control(otherControl))->isVisible());
    // The members have different classes, and a braced list in a range-based for needs a single
    // element type, hence the casts. These are controls with page -1 in the inventory, outside the
    // page stack.
    for (QWidget *always : {static_cast<QWidget *>(w->Info), static_cast<QWidget *>(w->KT),
                            static_cast<QWidget *>(w->ConButton), static_cast<QWidget *>(w->stat)})
        QVERIFY2(always->isVisible(), qPrintable(always->objectName()));
}

void MainWindowForm::hiddenButtonsStayHidden()
{
    // The page holding the buttons has to be current first. On any other page they would be
    // invisible anyway, and the checks below would prove nothing.
    w->Pages->setCurrentIndex(3);
    for (QPushButton *button : {w->PRGBut, w->ExitBut, w->LeftC, w->RightC, w->UpC, w->DownC, w->EnterC}) {
        // Disabling first makes the enabling that follows a real change, as enabling an enabled
        // button does nothing. Neither step may bring the button on screen, since being enabled
        // and being shown are separate states in Qt.
        button->setEnabled(false);
        button->setEnabled(true);
        QVERIFY2(!button->isVisible(), qPrintable(button->objectName()));
    }
    // The counterpart of the loop: a button on the same page that is visible, which shows that the
    // others are hidden one by one and not along with their page.
    QVERIFY(w->FWUpdate->isVisible());
}

// Supplies main() with the QApplication that widgets need. The moc output is included after it
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(MainWindowForm)
#include "tst_main_window_form.moc"
