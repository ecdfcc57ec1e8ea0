// The value chooser and the thin controls under it, against what the panel
// fill, the engine-value choice and the Settings page rely on.
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

namespace {
int codedRows(const SuperPop &pop)
{
    int n = 0;
    for (int row = 0; row < pop.count(); ++row)
        n += pop.RowHasCode(row) ? 1 : 0;
    return n;
}

// A window holding the four data-item choosers under their form names.
struct ChooserWindow
{
    QWidget window;
    SuperPop *gtype = new SuperPop(&window);
    SuperPop *ttype = new SuperPop(&window);
    SuperPop *btype = new SuperPop(&window);
    SuperPop *grtype = new SuperPop(&window);
    ChooserWindow()
    {
        gtype->setObjectName(QStringLiteral("gtype"));
        ttype->setObjectName(QStringLiteral("ttype"));
        btype->setObjectName(QStringLiteral("btype"));
        grtype->setObjectName(QStringLiteral("grtype"));
    }
};
} // namespace

class PanelControls : public QObject
{
    Q_OBJECT
private slots:
    void setupCounts_data();
    void setupCounts();
    void setupLeavesNoRowAndNoHandlerActs();
    void setupTwiceGivesTheSameList();
    void getFirstMatchSkipsSeparators();
    void getWithoutMatchKeepsTheRow();
    void longRowIsElidedWithTooltip();
    void openListFitsLongestRow();
    void sameTextRaisesTextChange();
    void rewriteInsideKeyPress();
};

void PanelControls::setupCounts_data()
{
    QTest::addColumn<int>("ecu");
    QTest::addColumn<int>("rows");        // gtype, btype, grtype
    QTest::addColumn<int>("separators");
    QTest::addColumn<int>("textRows");    // ttype
    QTest::addColumn<int>("textSeparators");
    QTest::newRow("1") << 1 << 37 << 1 << 41 << 2;
    QTest::newRow("2") << 2 << 27 << 1 << 31 << 2;
    QTest::newRow("3") << 3 << 26 << 1 << 30 << 2;
    QTest::newRow("4") << 4 << 26 << 1 << 30 << 2;
    QTest::newRow("5") << 5 << 17 << 0 << 21 << 1;
    QTest::newRow("6") << 6 << 22 << 1 << 26 << 2;
    QTest::newRow("7") << 7 << 16 << 1 << 20 << 2;
    QTest::newRow("8") << 8 << 18 << 1 << 22 << 2;
}

// Only the chooser the window knows as "ttype" gets the odometer group.
void PanelControls::setupCounts()
{
    QFETCH(int, ecu);
    QFETCH(int, rows);
    QFETCH(int, separators);
    QFETCH(int, textRows);
    QFETCH(int, textSeparators);
    ChooserWindow w;
    for (SuperPop *pop : {w.ttype, w.gtype, w.btype, w.grtype})
        pop->Setup(ecu);
    for (SuperPop *pop : {w.gtype, w.btype, w.grtype}) {
        QCOMPARE(codedRows(*pop), rows);
        QCOMPARE(pop->count() - codedRows(*pop), separators);
        pop->Get(80);
        QCOMPARE(pop->currentIndex(), -1);  // no odometer row to find
    }
    QCOMPARE(codedRows(*w.ttype), textRows);
    QCOMPARE(w.ttype->count() - codedRows(*w.ttype), textSeparators);
    w.ttype->Get(83);
    QCOMPARE(w.ttype->currentText(), QStringLiteral("Trip Odometer Without Tenths"));
    QCOMPARE(w.gtype->itemText(0), QStringLiteral("Custom"));
}

// A rebuild leaves no row chosen, and while it runs a Change handler only ever
// sees no row chosen, so it does nothing.
void PanelControls::setupLeavesNoRowAndNoHandlerActs()
{
    ChooserWindow w;
    w.gtype->Setup(1);
    w.gtype->Get(11);
    QCOMPARE(w.gtype->currentText(), QStringLiteral("ECT"));
    QList<int> seen;
    connect(w.gtype, &PopupMenu::Change, this, [&] { seen << w.gtype->currentIndex(); });
    w.gtype->Setup(6);
    QCOMPARE(w.gtype->currentIndex(), -1);
    for (int index : seen)
        QCOMPARE(index, -1);
    w.gtype->Setup(6);  // nothing was chosen: nothing to announce
    QCOMPARE(w.gtype->currentIndex(), -1);
    w.gtype->Get(0);
    QCOMPARE(w.gtype->currentIndex(), 0);
    QCOMPARE(seen.last(), 0);
}

void PanelControls::setupTwiceGivesTheSameList()
{
    ChooserWindow w;
    w.btype->Setup(3);
    const int once = w.btype->count();
    w.btype->Setup(3);
    QCOMPARE(w.btype->count(), once);
    QCOMPARE(codedRows(*w.btype), 26);
}

void PanelControls::getFirstMatchSkipsSeparators()
{
    SuperPop pop;
    pop.AddSeparator();
    pop.Add(QStringLiteral("upper"), 0);
    pop.Add(QStringLiteral("lower"), 0);
    QCOMPARE(pop.currentIndex(), -1);
    QSignalSpy changes(&pop, &PopupMenu::Change);
    pop.Get(0);
    QCOMPARE(pop.currentIndex(), 1);
    QCOMPARE(changes.count(), 1);
    bool ok = false;
    QCOMPARE(pop.ChosenCode(&ok), 0);
    QVERIFY(ok);
    pop.setCurrentIndex(0);  // the separator, as code could choose it
    pop.ChosenCode(&ok);
    QVERIFY(!ok);
}

// An object whose code has no row leaves the chooser on what it showed.
void PanelControls::getWithoutMatchKeepsTheRow()
{
    ChooserWindow w;
    w.gtype->Setup(5);
    w.gtype->Get(13);
    QSignalSpy changes(w.gtype, &PopupMenu::Change);
    w.gtype->Get(64);
    QCOMPARE(w.gtype->currentText(), QStringLiteral("VSS"));
    QCOMPARE(changes.count(), 0);
    w.gtype->Setup(7);
    w.gtype->Get(64);
    QCOMPARE(w.gtype->currentText(), QStringLiteral("ADCR14 Programmable Sensor"));
}

void PanelControls::longRowIsElidedWithTooltip()
{
    ChooserWindow w;
    w.window.resize(400, 100);
    w.gtype->setGeometry(0, 0, 74, 20);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.gtype->Setup(1);
    w.gtype->Get(10);
    const QString full = QStringLiteral("Atsmopheric Pressure Voltage");
    QCOMPARE(w.gtype->currentText(), full);
    QVERIFY(w.gtype->ShownText() != full);
    QVERIFY(w.gtype->ShownText().endsWith(QChar(0x2026)));
    QCOMPARE(w.gtype->toolTip(), full);
    w.gtype->Get(1);
    QCOMPARE(w.gtype->ShownText(), QStringLiteral("RPM"));
    QVERIFY(w.gtype->toolTip().isEmpty());
    w.gtype->Get(10);
    w.gtype->resize(400, 20);  // wide enough now
    QCOMPARE(w.gtype->ShownText(), full);
    QVERIFY(w.gtype->toolTip().isEmpty());
}

void PanelControls::openListFitsLongestRow()
{
    ChooserWindow w;
    w.window.resize(400, 300);
    w.gtype->setGeometry(0, 0, 74, 20);
    w.gtype->Setup(1);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const int widest = w.gtype->view()->fontMetrics().horizontalAdvance(QStringLiteral("Atsmopheric Pressure Voltage"));
    QVERIFY(w.gtype->FullListWidth() > widest);
    w.gtype->showPopup();
    QWidget *list = w.gtype->view()->window();
    QTRY_VERIFY(list->isVisible());
    QVERIFY2(list->width() >= w.gtype->FullListWidth(),
             qPrintable(QStringLiteral("%1 < %2").arg(list->width()).arg(w.gtype->FullListWidth())));
    QVERIFY(w.gtype->view()->viewport()->width() >= widest);
    w.gtype->hidePopup();
}

// The engine-value choice sets the range fields to default texts that may be
// what they show already; their handlers must run all the same.
void PanelControls::sameTextRaisesTextChange()
{
    EditField field;
    field.setText(QStringLiteral("0"));
    QSignalSpy changes(&field, &EditField::TextChange);
    field.setText(QStringLiteral("0"));
    QCOMPARE(changes.count(), 1);
    field.setText(QStringLiteral("10000"));
    QCOMPARE(changes.count(), 2);
    field.setText(QString());
    field.setText(QString());
    QCOMPARE(changes.count(), 4);
}

// A handler that rewrites its own field (a gauge's maximum below 1 becomes "1")
// runs again for the rewrite, also inside a key press, and the rewrite stands.
void PanelControls::rewriteInsideKeyPress()
{
    EditField field;
    QStringList seen;
    connect(&field, &EditField::TextChange, this, [&] {
        seen << field.text();
        if (field.text().toDouble() < 1)
            field.setText(QStringLiteral("1"));
    });
    field.setText(QStringLiteral("5"));
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_0);
    QCOMPARE(field.text(), QStringLiteral("1"));
    QCOMPARE(seen, (QStringList{"5", "0", "1"}));
    QTest::keyClick(&field, Qt::Key_2);
    QCOMPARE(field.text(), QStringLiteral("12"));
}

QTEST_MAIN(PanelControls)
#include "tst_panel_controls.moc"
