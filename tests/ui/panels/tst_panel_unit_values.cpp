// Range, warning, appearance, light and text edits reach the simulated unit:
// after each kind of edit the unit's record of the object equals the canvas's,
// and the raw values arrive in the unit's encoding.
#include "ui/LayoutWindowFixture.h"

#include "transfer/ObjectPacket.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QAction>
#include <QApplication>
#include <QStackedWidget>
#include <QTest>

namespace {
using kv7sim::ObjectKind;

int word(const QByteArray &record, int at)
{
    return (quint8(record.at(at)) << 8) | quint8(record.at(at + 1));
}

bool choose(SuperPop *chooser, const QString &label)
{
    const int row = chooser->findText(label);
    if (row < 0)
        return false;
    chooser->setCurrentIndex(row);
    return true;
}

// Clicks into the field and types over its text, as the user does (the
// window has the keyboard again after a transfer's notice).
void typeOver(EditField *field, const QString &keys)
{
    field->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(field->window()));
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    field->selectAll();
    QTest::keyClicks(field, keys);
}
} // namespace

class PanelUnitValues : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(f.open() && f.connectToSim()); f.window->Pages->setCurrentIndex(1); }
    void cleanup() { f.close(); }
    void rangeAndWarningFields();
    void pressureConversion();
    void gaugeLookAndWarningChoosers();
    void lightChoosers();
    void textPanel();

private:
    // The unit's record of the object numbered `number` of its kind (1-based).
    QByteArray unitRecord(ObjectKind kind, int number)
    {
        return f.sim->state().objects(kind).value(number - 1);
    }
    LayoutWindowFixture f;
};

void PanelUnitValues::rangeAndWarningFields()
{
    VOZErod *w = f.window;
    auto b = std::dynamic_pointer_cast<Bar>(f.add(ObjKind::Bar, 30, 30));
    QVERIFY(b && f.waitIdle());
    b->type = 4;  // TPS Voltage: the unit counts 5/255 V steps
    f.window->Editor->Sel(b, false);
    const int maxBefore = b->max;
    const int warnBefore = b->warn;
    typeOver(w->bmin, QStringLiteral("4.5"));
    typeOver(w->bwarn, QStringLiteral("-5"));
    typeOver(w->bmax, QStringLiteral("2000"));  // 102000 steps: refused
    w->TheLCD->setFocus();
    QVERIFY(f.waitIdle());
    const QByteArray record = unitRecord(ObjectKind::Bar, 1);
    QCOMPARE(record, ObjectRecord::ForBar(*b, 1));
    QCOMPARE(word(record, 5), 230);  // min
    // Refused figures leave neither a prefix ("200" volts, the 0 of "-") nor a
    // wrapped value (-5 V would be 65281) on the unit: the values from before.
    QCOMPARE(word(record, 7), maxBefore);
    QCOMPARE(word(record, 9), warnBefore);
    QCOMPARE(b->warn, warnBefore);
}

void PanelUnitValues::pressureConversion()
{
    VOZErod *w = f.window;
    auto g = std::dynamic_pointer_cast<Gauge>(f.add(ObjKind::Gauge, 60, 60));
    QVERIFY(g && f.waitIdle());
    g->type = 7;
    w->Editor->Sel(g, false);
    typeOver(w->gmin, QStringLiteral("10"));
    QAction item(QStringLiteral("Convert PSI to mBar"));
    QVERIFY(!emit w->gmin->ContextualMenuAction(&item));
    QCOMPARE(w->gmin->text(), QStringLiteral("1702"));
    QVERIFY(f.waitIdle());
    const QByteArray record = unitRecord(ObjectKind::Gauge, 1);
    QCOMPARE(record, ObjectRecord::ForGauge(*g, 1));
    QCOMPARE(word(record, 10), 1702);
}

void PanelUnitValues::gaugeLookAndWarningChoosers()
{
    VOZErod *w = f.window;
    auto g = std::dynamic_pointer_cast<Gauge>(f.add(ObjKind::Gauge, 60, 60));
    QVERIFY(g && f.waitIdle());
    g->set = 200;
    w->Editor->Sel(g, false);
    QVERIFY(choose(w->gistyle, QStringLiteral("None")));
    QVERIFY(choose(w->gnstyle, QStringLiteral("Reverse Ball On Inside Of Gauge Perimeter")));
    QVERIFY(choose(w->gstyle, QStringLiteral("No Perimeter 1/8 Slice 8")));
    QVERIFY(choose(w->gwt, QStringLiteral("Trigger Warning Above Threshold")));
    QVERIFY(f.waitIdle());
    const QByteArray record = unitRecord(ObjectKind::Gauge, 1);
    QCOMPARE(record, ObjectRecord::ForGauge(*g, 1));
    QCOMPARE(int(quint8(record.at(4))), 148);  // style
    QCOMPARE(int(quint8(record.at(5))), 134);  // nstyle
    QCOMPARE(int(quint8(record.at(6))), 255);  // istyle
    QCOMPARE(int(quint8(record.at(23))), 204); // set
}

void PanelUnitValues::lightChoosers()
{
    VOZErod *w = f.window;
    auto l = std::dynamic_pointer_cast<Light>(f.add(ObjKind::Light, 100, 50));
    QVERIFY(l && f.waitIdle());
    w->Editor->Sel(l, false);
    QVERIFY(choose(w->ltype, QStringLiteral("Reverse Lockup Solenoid (K-Pro)")));
    QVERIFY(choose(w->ltxt, QStringLiteral("Show Item Text")));
    QVERIFY(f.waitIdle());
    const QByteArray record = unitRecord(ObjectKind::Light, 1);
    QCOMPARE(record, ObjectRecord::ForLight(*l, 1));
    QCOMPARE(int(quint8(record.at(4))), 1);   // txt
    QCOMPARE(int(quint8(record.at(8))), 72);  // type
}

void PanelUnitValues::textPanel()
{
    VOZErod *w = f.window;
    auto t = std::dynamic_pointer_cast<Txt>(f.add(ObjKind::Txt, 10, 10));
    QVERIFY(t && f.waitIdle());
    w->Editor->Sel(t, false);
    typeOver(w->ttext, QStringLiteral("Boost"));
    QVERIFY(choose(w->tori, QStringLiteral("Top To Bottom")));
    QVERIFY(choose(w->tfont, QStringLiteral("Stencil 15x22")));
    QVERIFY(choose(w->ttype, QStringLiteral("Trip Odometer With Tenths")));
    QVERIFY(f.waitIdle());
    const QByteArray record = unitRecord(ObjectKind::Text, 1);
    QCOMPARE(record, ObjectRecord::ForTxt(*t, 1));
    QCOMPARE(record.mid(1, 10), QByteArray("Boost\0\0\0\0\0", 10));
    QCOMPARE(int(quint8(record.at(13))), 1);   // ori
    QCOMPARE(int(quint8(record.at(14))), 16);  // font
    QCOMPARE(int(quint8(record.at(18))), 82);  // type
}

QTEST_MAIN(PanelUnitValues)
#include "tst_panel_unit_values.moc"
