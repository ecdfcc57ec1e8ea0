// The mouse wheel over a closed popup menu chooses nothing: every popup of the
// window (value choosers, Settings popups, the Com page's port, the page
// selector) keeps its row, raises no Change, and the selected object keeps its
// values and is not sent.
#include "PanelWindowFixture.h"

#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {
// One notch of the wheel over the middle of the widget, as the window system
// delivers it (no press, no focus).
void turnWheel(QWidget *widget, int notches)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}
} // namespace

class PopupWheel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        f = std::make_unique<PanelWindow>();
        f->holdSendsOnPanelPage();
        f->w->show();
        QVERIFY(QTest::qWaitForWindowExposed(f->w));
    }
    void cleanupTestCase() { f.reset(); }

    void everyPopupIgnoresTheWheel_data();
    void everyPopupIgnoresTheWheel();
    void graphTypeStaysUnderTheWheel();

private:
    std::unique_ptr<PanelWindow> f;
};

void PopupWheel::everyPopupIgnoresTheWheel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("notches");
    QStringList names;
    for (QComboBox *popup : f->w->findChildren<QComboBox *>())
        names << popup->objectName();
    names.sort();
    // Each kind of popup is there: value choosers, Settings, Com and the page selector.
    for (const char *kind : {"grtype", "gwt", "Sys", "afrlist", "port", "Page"})
        QVERIFY2(names.contains(QString::fromLatin1(kind)), kind);
    for (const QString &name : std::as_const(names)) {
        QTest::newRow(qPrintable(name + QStringLiteral(" down"))) << name << -1;
        QTest::newRow(qPrintable(name + QStringLiteral(" up"))) << name << 1;
    }
}

void PopupWheel::everyPopupIgnoresTheWheel()
{
    QFETCH(QString, name);
    QFETCH(int, notches);
    f->w->Editor->Sel(nullptr, false);
    auto *popup = f->w->findChild<QComboBox *>(name);
    QVERIFY(popup);
    auto *menu = qobject_cast<PopupMenu *>(popup);
    QVERIFY2(menu, "every popup of the window is a PopupMenu");
    while (popup->count() < 3)
        popup->addItem(QStringLiteral("row %1").arg(popup->count()));  // the port list may be empty
    // A row with rows above and below it that carry something to choose.
    int row = popup->count() / 2;
    while (row < popup->count() - 1 && popup->itemText(row).isEmpty())
        ++row;
    popup->setCurrentIndex(row);
    f->resetCounts();
    QSignalSpy changes(menu, &PopupMenu::Change);
    turnWheel(popup, notches);
    turnWheel(popup, notches);
    QCOMPARE(popup->currentIndex(), row);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(f->host.sends, 0);
    // Nothing chosen yet: the wheel chooses no first row either.
    popup->setCurrentIndex(-1);
    turnWheel(popup, notches);
    QCOMPARE(popup->currentIndex(), -1);
    QCOMPARE(changes.size(), 1);  // only the setting above
}

// The case a user met: a graph of "Battery Voltage" under the wheel keeps its
// type and its limits, and nothing reaches the unit.
void PopupWheel::graphTypeStaysUnderTheWheel()
{
    auto graph = f->add<Graph>(ObjKind::Graph);
    graph->type = 17;
    graph->min = 105;
    graph->max = 165;
    f->select(graph);
    QCOMPARE(f->w->grtype->currentText(), QStringLiteral("Battery Voltage"));
    f->resetCounts();
    turnWheel(f->w->grtype, -1);
    turnWheel(f->w->grtype, 1);
    turnWheel(f->w->grtype, 1);
    QCOMPARE(f->w->grtype->currentText(), QStringLiteral("Battery Voltage"));
    QCOMPARE(graph->type, 17);
    QCOMPARE(graph->min, 105);
    QCOMPARE(graph->max, 165);
    QCOMPARE(f->host.sends, 0);
    QVERIFY(f->waiting().isEmpty());
}

QTEST_MAIN(PopupWheel)
#include "tst_popup_wheel.moc"
