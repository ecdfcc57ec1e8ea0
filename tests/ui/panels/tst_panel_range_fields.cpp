// The range fields in the window: the gauge maximum's rewrite to "1", the
// pressure conversion menu, and the edit guard (drags, other kinds, the fill).
#include "PanelWindowFixture.h"

#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

class PanelRangeFields : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        f = std::make_unique<PanelWindow>();
        f->holdSendsOnPanelPage();
    }
    void cleanup() { f.reset(); }

    void gaugeMaxBelowOneBecomesOne_data();
    void gaugeMaxBelowOneBecomesOne();
    void barAndGraphMaxStoreZero();
    void conversionMenuFollowsTypeChooser();
    void conversionStoresMbar();
    void fillStoresNothingInRangeFields();
    void guardRefusesDragAndOtherKinds();
    void keystrokesSendEachTimeOnePacketWaits();

private:
    std::unique_ptr<PanelWindow> f;
};

void PanelRangeFields::gaugeMaxBelowOneBecomesOne_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("plain 0") << 1 << "0" << 1;
    QTest::newRow("plain 0.5") << 1 << "0.5" << 1;
    QTest::newRow("plain -3") << 1 << "-3" << 1;
    QTest::newRow("voltage 0") << 4 << "0" << 51;
    QTest::newRow("O2 0") << 5 << "0" << 10;
    QTest::newRow("battery 0") << 17 << "0" << 15;
    QTest::newRow("trim 0") << 67 << "0" << 101;
    QTest::newRow("MAP 0") << 7 << "0" << 1081;
}

// The rewrite runs the handler again for "1" (one send), then this run stores
// the same again (a second send); one packet waits.
void PanelRangeFields::gaugeMaxBelowOneBecomesOne()
{
    QFETCH(int, code);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    auto g = f->add<Gauge>(ObjKind::Gauge);
    g->type = code;
    g->max = 200;
    f->select(g);
    f->resetCounts();
    f->w->gmax->setText(typed);
    QCOMPARE(f->w->gmax->text(), QStringLiteral("1"));
    QCOMPARE(g->max, stored);
    QCOMPARE(f->host.sends, 2);
    QCOMPARE(f->waiting(), QList<QByteArray>{f->packetOf(*g)});
}

void PanelRangeFields::barAndGraphMaxStoreZero()
{
    auto b = f->add<Bar>(ObjKind::Bar);
    b->type = 1;
    b->max = 100;
    f->select(b);
    f->w->bmax->setText(QStringLiteral("0"));
    QCOMPARE(b->max, 0);
    QCOMPARE(f->w->bmax->text(), QStringLiteral("0"));
    auto gr = f->add<Graph>(ObjKind::Graph);
    gr->type = 1;
    gr->max = 100;
    f->select(gr);
    f->w->grmax->setText(QStringLiteral("0"));
    QCOMPARE(gr->max, 0);
    // Below 0 the unit's word cannot hold it: the field keeps the text, the
    // graph its maximum, and nothing is sent.
    f->resetCounts();
    f->w->grmax->setText(QStringLiteral("-3"));
    QCOMPARE(f->w->grmax->text(), QStringLiteral("-3"));
    QCOMPARE(gr->max, 0);
    QCOMPARE(f->host.sends, 0);
}

void PanelRangeFields::conversionMenuFollowsTypeChooser()
{
    VOZErod *w = f->w;
    auto g = f->add<Gauge>(ObjKind::Gauge);
    g->type = 1;  // the object's own type does not matter, the chooser's row does
    f->select(g);
    for (EditField *field : {w->gmin, w->gmax, w->gwarn}) {
        QMenu menu;
        QVERIFY(!emit field->ConstructContextualMenu(&menu, 0, 0));
        QVERIFY(menu.actions().isEmpty());
    }
    w->Selecting = true;  // choose the row without the chooser resetting the range
    w->gtype->Get(7);
    w->Selecting = false;
    QCOMPARE(w->gtype->currentText(), QStringLiteral("Calculated MAP"));
    for (EditField *field : {w->gmin, w->gmax, w->gwarn}) {
        QMenu menu;
        QVERIFY(emit field->ConstructContextualMenu(&menu, 0, 0));
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions().first()->text(), QStringLiteral("Convert PSI to mBar"));
    }
    // The bar and graph fields offer nothing.
    for (EditField *field : {w->bmin, w->bmax, w->bwarn, w->grmin, w->grmax, w->grwarn}) {
        QMenu menu;
        QVERIFY(!emit field->ConstructContextualMenu(&menu, 0, 0));
        QVERIFY(menu.actions().isEmpty());
    }
    // A type list without "Calculated MAP" never offers it.
    w->gtype->Setup(8);
    w->gtype->Get(7);
    QMenu menu;
    QVERIFY(!emit w->gmin->ConstructContextualMenu(&menu, 0, 0));
}

void PanelRangeFields::conversionStoresMbar()
{
    VOZErod *w = f->w;
    auto g = f->add<Gauge>(ObjKind::Gauge);
    g->type = 7;
    g->min = 1013;
    g->max = 2735;
    g->warn = 1500;
    f->select(g);
    QCOMPARE(w->gtype->currentText(), QStringLiteral("Calculated MAP"));
    QAction item(QStringLiteral("Convert PSI to mBar"));
    w->gmin->setText(QStringLiteral("10"));
    QCOMPARE(g->min, 1702);  // typed as PSI
    QVERIFY(!emit w->gmin->ContextualMenuAction(&item));
    QCOMPARE(w->gmin->text(), QStringLiteral("1702"));
    QCOMPARE(g->min, 1702);  // the figure shown, kept as mbar
    // Again: 1702 taken as PSI is far above what two bytes hold: the field shows
    // it, the gauge keeps its minimum.
    f->resetCounts();
    QVERIFY(!emit w->gmin->ContextualMenuAction(&item));
    QCOMPARE(w->gmin->text(), QStringLiteral("118300"));
    QCOMPARE(g->min, 1702);
    QCOMPARE(f->host.sends, 0);
    // The warning field: 14.7 PSI converts to 2026 mbar.
    w->gwarn->setText(QStringLiteral("14.7"));
    QVERIFY(!emit w->gwarn->ContextualMenuAction(&item));
    QCOMPARE(g->warn, 2026);
}

// Selecting shows Spec.FText of each value; reading those texts back would
// change a voltage minimum (4.51 reads back as 231) and a gauge maximum of 0.
void PanelRangeFields::fillStoresNothingInRangeFields()
{
    VOZErod *w = f->w;
    auto b = f->add<Bar>(ObjKind::Bar);
    b->type = 4;
    b->min = 230;
    b->max = 0;
    b->warn = 70000;  // beyond what the field accepts
    f->select(b);
    QCOMPARE(w->bmin->text(), QStringLiteral("4.51"));
    QCOMPARE(b->min, 230);
    QCOMPARE(b->warn, 70000);
    f->select(b);
    QCOMPARE(b->min, 230);
    auto g = f->add<Gauge>(ObjKind::Gauge);
    g->type = 1;
    g->max = 0;
    f->select(g);
    QCOMPARE(w->gmax->text(), QStringLiteral("0"));
    QCOMPARE(g->max, 0);
    for (const QByteArray &p : f->waiting())
        QVERIFY(p == f->packetOf(*g) || !p.startsWith("wg"));
}

void PanelRangeFields::guardRefusesDragAndOtherKinds()
{
    VOZErod *w = f->w;
    auto g = f->add<Gauge>(ObjKind::Gauge);
    g->type = 1;
    g->min = 5;
    f->select(g);
    f->resetCounts();
    g->Dragging = true;
    w->gmin->setText(QStringLiteral("9"));
    QCOMPARE(g->min, 5);
    g->Dragging = false;
    // A bar selected: the gauge and graph fields change nothing.
    auto b = f->add<Bar>(ObjKind::Bar);
    b->min = 3;
    f->select(b);
    f->resetCounts();
    w->gmin->setText(QStringLiteral("7"));
    w->grmin->setText(QStringLiteral("7"));
    QCOMPARE(g->min, 5);
    QCOMPARE(b->min, 3);
    QCOMPARE(f->host.sends, 0);
    // Nothing selected.
    f->w->TheLCD->SelObj.clear();
    w->bmin->setText(QStringLiteral("8"));
    QCOMPARE(b->min, 3);
    QCOMPARE(f->host.sends, 0);
}

void PanelRangeFields::keystrokesSendEachTimeOnePacketWaits()
{
    auto gr = f->add<Graph>(ObjKind::Graph);
    gr->type = 1;
    f->select(gr);
    f->resetCounts();
    f->w->grwarn->selectAll();
    QTest::keyClicks(f->w->grwarn, QStringLiteral("1234"));
    QCOMPARE(gr->warn, 1234);
    QCOMPARE(f->host.sends, 4);
    QCOMPARE(f->host.redraws, 4);
    QCOMPARE(f->waiting(), QList<QByteArray>{f->packetOf(*gr)});
}

QTEST_MAIN(PanelRangeFields)
#include "tst_panel_range_fields.moc"
