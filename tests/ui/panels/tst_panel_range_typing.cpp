// Typing into a range field, key by key, with the simulated unit attached: a
// figure the field refuses never leaves one of its prefixes behind. The object
// and the unit go back to the value from before the typing, and once the focus
// leaves (or Return is pressed) the field shows that value again, which stores
// and sends nothing.
#include "ui/LayoutWindowFixture.h"

#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/PanelEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QStackedWidget>
#include <QTest>

namespace {
using kv7sim::ObjectKind;

// The field, its object kind and the property it edits.
struct RangeRow
{
    const char *field;
    ObjKind kind;
    int *(*property)(DisplayObject &);
};

template<class T, auto member>
int *propertyOf(DisplayObject &obj)
{
    return &(static_cast<T &>(obj).*member);
}

const RangeRow kFields[] = {
    {"gmin", ObjKind::Gauge, propertyOf<Gauge, &Gauge::min>},
    {"gmax", ObjKind::Gauge, propertyOf<Gauge, &Gauge::max>},
    {"gwarn", ObjKind::Gauge, propertyOf<Gauge, &Gauge::warn>},
    {"bmin", ObjKind::Bar, propertyOf<Bar, &Bar::min>},
    {"bmax", ObjKind::Bar, propertyOf<Bar, &Bar::max>},
    {"bwarn", ObjKind::Bar, propertyOf<Bar, &Bar::warn>},
    {"grmin", ObjKind::Graph, propertyOf<Graph, &Graph::min>},
    {"grmax", ObjKind::Graph, propertyOf<Graph, &Graph::max>},
    {"grwarn", ObjKind::Graph, propertyOf<Graph, &Graph::warn>},
};

const RangeRow &rowOf(const QString &field)
{
    for (const RangeRow &row : kFields) {
        if (field == QLatin1String(row.field))
            return row;
    }
    return kFields[0];
}

ObjectKind unitKind(ObjKind kind)
{
    switch (kind) {
    case ObjKind::Gauge: return ObjectKind::Gauge;
    case ObjKind::Bar: return ObjectKind::Bar;
    default: return ObjectKind::Graph;
    }
}

// RPM: a plain count, where every figure below refused is out of the word's range.
constexpr int kPlainItem = 1;
constexpr int kTpsVoltage = 4;
constexpr int kCalculatedMap = 7;

// Asks for the field's context menu and chooses its first item, as the user
// does: the field hands the focus to the menu and takes it back. The menu is
// answered as soon as the window system has made it the focus window, as it
// has by the time a user reads it: answered before (as a busy machine may),
// the test platform's activation of the menu lands after the menu has closed
// and leaves the main window without the keyboard.
void chooseFromContextMenu(QWidget *field)
{
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu && menu->windowHandle() && QGuiApplication::focusWindow() == menu->windowHandle()) {
            answer.stop();
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    answer.start();
    const QPoint at = field->rect().center();
    QContextMenuEvent ask(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &ask);
}
constexpr int kBefore = 1234;
} // namespace

class PanelRangeTyping : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(f.open());
        QVERIFY(f.connectToSim());
        f.window->Pages->setCurrentIndex(1);
        objects[int(ObjKind::Gauge)] = f.add(ObjKind::Gauge, 60, 60);
        objects[int(ObjKind::Bar)] = f.add(ObjKind::Bar, 150, 20);
        objects[int(ObjKind::Graph)] = f.add(ObjKind::Graph, 20, 90);
        QVERIFY(f.waitIdle());
    }
    void cleanupTestCase()
    {
        for (DisplayObjectPtr &obj : objects)
            obj.reset();
        f.close();
    }
    // The window has the keyboard, as on a desk.
    void init() { activate(); }

    void refusedFigureLeavesTheValueFromBefore_data();
    void refusedFigureLeavesTheValueFromBefore();
    void returnShowsTheValueAgain();
    void leavingAVoltageFieldSendsNothing();
    void secondConversionKeepsTheFirst();

private:
    // On the offscreen test platform the window can lose its activation while
    // requests go out, leaving no widget the focus; a desk keeps it active.
    void activate()
    {
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
    }
    // The object of the row's kind holding `raw` in the row's property on the
    // unit as on the canvas, selected as a click selects it.
    DisplayObjectPtr prepare(const RangeRow &row, int code, int raw)
    {
        const DisplayObjectPtr obj = objects[int(row.kind)];
        obj->type = code;
        *row.property(*obj) = raw;
        f.window->Panel().RedrawAndSend(*obj);
        if (!f.waitIdle())
            return nullptr;
        f.window->Editor->Sel(obj, false);
        f.window->TheLCD->setFocus();
        return obj;
    }

    // Clicks into the field and types over its text, one key at a time.
    void typeInto(EditField *field, const QString &keys)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, keys);
    }

    QByteArray unitRecord(const DisplayObjectPtr &obj) const
    {
        const int number = f.window->Transfer().ObjectNumber(obj.get());
        return f.sim->state().objects(unitKind(obj->Kind())).value(number - 1);
    }
    QByteArray canvasRecord(const DisplayObjectPtr &obj) const
    {
        const int number = f.window->Transfer().ObjectNumber(obj.get());
        switch (obj->Kind()) {
        case ObjKind::Gauge: return ObjectRecord::ForGauge(static_cast<const Gauge &>(*obj), number);
        case ObjKind::Bar: return ObjectRecord::ForBar(static_cast<const Bar &>(*obj), number);
        default: return ObjectRecord::ForGraph(static_cast<const Graph &>(*obj), number);
        }
    }

    LayoutWindowFixture f;
    DisplayObjectPtr objects[6];
};

void PanelRangeTyping::refusedFigureLeavesTheValueFromBefore_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    for (const RangeRow &row : kFields) {
        const QString field = QString::fromLatin1(row.field);
        // Below the word; above it; above it written with an exponent; just below it.
        for (const char *typed : {"-40000", "65536", "1e5", "-1"})
            QTest::addRow("%s %s", row.field, typed) << field << QString::fromLatin1(typed) << kBefore << "1234";
        QTest::addRow("%s 150", row.field) << field << QStringLiteral("150") << 150 << "150";
        // A gauge maximum below 1 is refused while typed, not rewritten to "1".
        const bool gaugeMax = field == QLatin1String("gmax");
        QTest::addRow("%s 0", row.field) << field << QStringLiteral("0") << (gaugeMax ? kBefore : 0)
                                         << (gaugeMax ? "1234" : "0");
    }
}

void PanelRangeTyping::refusedFigureLeavesTheValueFromBefore()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    const RangeRow &row = rowOf(field);
    EditField *edit = f.window->Info->findChild<EditField *>(field);
    QVERIFY(edit);
    const DisplayObjectPtr obj = prepare(row, kPlainItem, kBefore);
    QVERIFY(obj);
    QCOMPARE(edit->text(), QStringLiteral("1234"));

    typeInto(edit, typed);
    QCOMPARE(edit->text(), typed);
    QCOMPARE(*row.property(*obj), stored);
    QVERIFY(f.waitIdle());
    QCOMPARE(unitRecord(obj), canvasRecord(obj));

    // The focus leaves as a click on the canvas takes it.
    f.window->TheLCD->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.window->TheLCD));
    QCOMPARE(edit->text(), shown);
    QCOMPARE(*row.property(*obj), stored);
    QVERIFY(f.waitIdle());
    QCOMPARE(unitRecord(obj), canvasRecord(obj));
}

// Return ends the typing as leaving does, and the field keeps the focus.
void PanelRangeTyping::returnShowsTheValueAgain()
{
    const RangeRow &row = rowOf(QStringLiteral("bwarn"));
    const DisplayObjectPtr obj = prepare(row, kPlainItem, kBefore);
    QVERIFY(obj);
    typeInto(f.window->bwarn, QStringLiteral("65536"));
    QCOMPARE(f.window->bwarn->text(), QStringLiteral("65536"));
    QTest::keyClick(f.window->bwarn, Qt::Key_Return);
    QCOMPARE(f.window->bwarn->text(), QStringLiteral("1234"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.window->bwarn));
    QCOMPARE(*row.property(*obj), kBefore);
    QVERIFY(f.waitIdle());
    QCOMPARE(unitRecord(obj), canvasRecord(obj));
    // Typing on: an accepted figure is stored as before.
    QTest::keyClick(f.window->bwarn, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.window->bwarn, QStringLiteral("77"));
    QCOMPARE(*row.property(*obj), 77);
    QVERIFY(f.waitIdle());
    QCOMPARE(unitRecord(obj), canvasRecord(obj));
}

// 230 steps of 5/255 V show as "4.51", which would read back as 231: showing
// the value again when the focus leaves must store and send nothing.
void PanelRangeTyping::leavingAVoltageFieldSendsNothing()
{
    const RangeRow &row = rowOf(QStringLiteral("bmin"));
    const DisplayObjectPtr obj = prepare(row, kTpsVoltage, 230);
    QVERIFY(obj);
    QCOMPARE(f.window->bmin->text(), QStringLiteral("4.51"));
    typeInto(f.window->bmin, QStringLiteral("-1"));
    QCOMPARE(*row.property(*obj), 230);
    QVERIFY(f.waitIdle());
    QCOMPARE(unitRecord(obj), canvasRecord(obj));
    f.sim->clearLog();

    f.window->TheLCD->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.window->TheLCD));
    QCOMPARE(f.window->bmin->text(), QStringLiteral("4.51"));
    QCOMPARE(*row.property(*obj), 230);
    QVERIFY(f.linkIdle());
    QVERIFY(f.waitIdle());
    QCOMPARE(f.sim->requestLog(), QList<QByteArray>());
    QCOMPARE(unitRecord(obj), canvasRecord(obj));
}

// "Convert PSI to mBar" twice from the field's menu: the second figure (1702
// taken as PSI, 118300) is above the unit's word, so the gauge keeps the first
// conversion, and the field shows it again once the focus leaves.
void PanelRangeTyping::secondConversionKeepsTheFirst()
{
    const RangeRow &row = rowOf(QStringLiteral("gmin"));
    const DisplayObjectPtr obj = prepare(row, kCalculatedMap, 1013);
    QVERIFY(obj);
    EditField *gmin = f.window->gmin;
    typeInto(gmin, QStringLiteral("10"));
    QCOMPARE(*row.property(*obj), 1702);
    chooseFromContextMenu(gmin);
    QTRY_COMPARE(gmin->text(), QStringLiteral("1702"));
    QCOMPARE(*row.property(*obj), 1702);
    QVERIFY(f.waitIdle());
    f.sim->clearLog();

    activate();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(gmin));
    chooseFromContextMenu(gmin);
    QTRY_COMPARE(gmin->text(), QStringLiteral("118300"));
    QCOMPARE(*row.property(*obj), 1702);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(gmin));
    f.window->TheLCD->setFocus(Qt::MouseFocusReason);
    QCOMPARE(gmin->text(), Spec::FText(1702, kCalculatedMap));
    QCOMPARE(*row.property(*obj), 1702);
    QVERIFY(f.waitIdle());
    QCOMPARE(f.sim->requestLog(), QList<QByteArray>());
    QCOMPARE(unitRecord(obj), canvasRecord(obj));
}

QTEST_MAIN(PanelRangeTyping)
#include "tst_panel_range_typing.moc"
