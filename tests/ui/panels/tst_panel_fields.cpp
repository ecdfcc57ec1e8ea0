// The location and size fields, and the engine-value choosers with their reset
// of the range fields: what is accepted, stored and queued.
#include "PanelWindowFixture.h"

#include "app/Spec.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QTest>

#include <climits>

namespace {
// Reads a property by the name of its form field. A name that does not belong to the object's kind
// gives -999, a figure no row expects, so a mismatch fails instead of passing as 0.
int propertyOf(const DisplayObject &obj, const QString &field)
{
    if (auto *g = dynamic_cast<const Gauge *>(&obj)) {
        const QHash<QString, int> v = {{"gx", g->x}, {"gy", g->y}, {"grad", g->radius}, {"gseg", g->segments},
                                       {"gsegs", g->segstart}, {"gsege", g->segend}};
        return v.value(field, -999);
    }
    if (auto *t = dynamic_cast<const Txt *>(&obj))
        return field == QLatin1String("tx") ? t->x : field == QLatin1String("ty") ? t->y : -999;
    if (auto *b = dynamic_cast<const Bar *>(&obj)) {
        const QHash<QString, int> v = {{"bx", b->x}, {"by", b->y}, {"bwidth", b->width}, {"bht", b->height}};
        return v.value(field, -999);
    }
    if (auto *l = dynamic_cast<const Light *>(&obj)) {
        const QHash<QString, int> v = {{"lx", l->x}, {"ly", l->y}, {"lrad", l->radius}};
        return v.value(field, -999);
    }
    if (auto *gr = dynamic_cast<const Graph *>(&obj)) {
        const QHash<QString, int> v = {{"grx", gr->x}, {"gry", gr->y}, {"grwidth", gr->width}, {"grht", gr->height}};
        return v.value(field, -999);
    }
    return -999;
}

// Derives the object kind from the field name's prefix. The graph test must come before the
// switch, because "grwidth" also begins with g; "grad" is the exception, being the gauge's radius.
// The name must not be empty, since its first character is read.
ObjKind kindOf(const QString &field)
{
    if (field.startsWith(QLatin1String("gr")) && field != QLatin1String("grad"))
        return ObjKind::Graph;
    switch (field.at(0).toLatin1()) {
    case 'g': return ObjKind::Gauge;
    case 't': return ObjKind::Txt;
    case 'b': return ObjKind::Bar;
    case 'l': return ObjKind::Light;
    }
    return ObjKind::None;
}

// Every location and size starts at 40 (a light's and gauge's radius too).
DisplayObjectPtr addStarting(PanelWindow &f, ObjKind kind)
{
    // The cast that matches the object's kind succeeds and the others give null, so one block
    // below runs. No accepted row of positionFields stores 40, so a value still at 40 means
    // nothing was written.
    DisplayObjectPtr obj = f.w->Transfer().AddWithoutSending(kind);
    if (auto *g = dynamic_cast<Gauge *>(obj.get()))
        g->x = g->y = g->radius = g->segments = g->segstart = g->segend = 40;
    if (auto *t = dynamic_cast<Txt *>(obj.get()))
        t->x = t->y = 40;
    if (auto *b = dynamic_cast<Bar *>(obj.get()))
        b->x = b->y = b->width = b->height = 40;
    if (auto *l = dynamic_cast<Light *>(obj.get()))
        l->x = l->y = l->radius = 40;
    if (auto *gr = dynamic_cast<Graph *>(obj.get()))
        gr->x = gr->y = gr->width = gr->height = 40;
    return obj;
}

// Joins two bytes, high byte first: 39 and 16 give 39 * 256 + 16 = 10000. The quint8 casts matter
// where char is signed, as a byte above 127 would otherwise turn negative and spoil the result.
int word(const QByteArray &packet, int at)
{
    return (quint8(packet.at(at)) << 8) | quint8(packet.at(at + 1));
}
} // namespace

class PanelFields : public QObject
{
    Q_OBJECT
private slots:
    void positionFields_data();
    void positionFields();
    void typingAppliesEveryKeystroke();
    void wrongKindChangesNothing();
    void engineValue_data();
    void engineValue();
    void engineValueAfterRebuildResets();
    void engineValueWhileDraggingChangesNothing();
};

// Refused rows expect the starting 40. Their byteAt and byte are fillers, because the test returns
// before it looks at a packet.
void PanelFields::positionFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("byteAt");  // the property's byte in the write packet
    QTest::addColumn<int>("byte");
    QTest::newRow("gx 12") << "gx" << "12" << true << 12 << 3 << 12;
    QTest::newRow("gx 255 refused") << "gx" << "255" << false << 40 << 0 << 0;
    QTest::newRow("gy 254") << "gy" << "254" << true << 254 << 4 << 254;
    QTest::newRow("grad 0 refused") << "grad" << "0" << false << 40 << 0 << 0;
    QTest::newRow("grad 7") << "grad" << "7" << true << 7 << 5 << 7;
    QTest::newRow("gseg 12") << "gseg" << "12" << true << 12 << 9 << 12;
    QTest::newRow("gsegs 12.5") << "gsegs" << "12.5" << true << 12 << 10 << 12;
    QTest::newRow("gsege empty") << "gsege" << "" << true << 0 << 11 << 0;
    // The object keeps the sign while the packet holds 0. Cutting -5 down to a byte would give 251
    // instead.
    QTest::newRow("tx -5 sent as 0") << "tx" << "-5" << true << -5 << 13 << 0;
    QTest::newRow("ty 100") << "ty" << "100" << true << 100 << 14 << 100;
    QTest::newRow("bx 0") << "bx" << "0" << true << 0 << 3 << 0;
    QTest::newRow("bwidth 300 refused") << "bwidth" << "300" << false << 40 << 0 << 0;
    QTest::newRow("bht -5 sent as 0") << "bht" << "-5" << true << -5 << 6 << 0;
    QTest::newRow("bwidth huge negative") << "bwidth" << "-1e20" << true << INT_MIN << 5 << 0;
    // A light accepts radius 0, unlike the gauge's "grad", which has to be above 0.
    QTest::newRow("lrad 0") << "lrad" << "0" << true << 0 << 5 << 0;
    QTest::newRow("lx 3") << "lx" << "3" << true << 3 << 3 << 3;
    QTest::newRow("ly 254.9") << "ly" << "254.9" << true << 254 << 4 << 254;
    QTest::newRow("grwidth letters") << "grwidth" << "abc" << true << 0 << 5 << 0;
    QTest::newRow("grht 254") << "grht" << "254" << true << 254 << 6 << 254;
    QTest::newRow("gry 1e2") << "gry" << "1e2" << true << 100 << 4 << 100;
    QTest::newRow("grx 1000 refused") << "grx" << "1000" << false << 40 << 0 << 0;
}

void PanelFields::positionFields()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    QFETCH(int, byteAt);
    QFETCH(int, byte);
    PanelWindow f;
    const DisplayObjectPtr obj = addStarting(f, kindOf(field));
    f.select(obj);
    // Reset after the selection, so the counts below come from the edit alone.
    f.resetCounts();
    auto *edit = qobject_cast<EditField *>(f.w->Control(field));
    QVERIFY(edit);
    // The whole text arrives in one change. "255" therefore never passes through 2 and 25, as it
    // would when typed, and a refusal leaves the 40 in place.
    edit->setText(text);
    QCOMPARE(propertyOf(*obj, field), stored);
    QCOMPARE(edit->text(), text);  // never rewritten
    if (!accepted) {
        QCOMPARE(f.host.sends, 0);
        QVERIFY(f.waiting().isEmpty());
        return;
    }
    QCOMPARE(f.host.sends, 1);
    QCOMPARE(f.host.redraws, 1);
    const QList<QByteArray> waiting = f.waiting();
    QCOMPARE(waiting.size(), 1);
    // Compares the full packet with one built from the object as it is now; the check after it
    // pins the property's byte to a literal offset and value.
    QCOMPARE(waiting.first(), f.packetOf(*obj));
    QCOMPARE(int(quint8(waiting.first().at(byteAt))), byte);
}

// Each keystroke that leaves a number below 255 is stored and sent; the link
// keeps one waiting packet of the object.
void PanelFields::typingAppliesEveryKeystroke()
{
    PanelWindow f;
    auto g = std::static_pointer_cast<Gauge>(addStarting(f, ObjKind::Gauge));
    f.select(g);
    // Emptying the field is an accepted edit that stores 0, so it is done before the counts are
    // reset.
    f.w->gseg->clear();
    f.resetCounts();
    QTest::keyClicks(f.w->gseg, QStringLiteral("12"));
    QCOMPARE(g->segments, 12);
    QCOMPARE(f.host.sends, 2);
    QCOMPARE(f.waiting(), QList<QByteArray>{f.packetOf(*g)});

    auto b = std::static_pointer_cast<Bar>(addStarting(f, ObjKind::Bar));
    f.select(b);
    // Selecting the old text makes the first key replace it. Otherwise the digits would be added
    // to the 40.
    f.w->bwidth->selectAll();
    f.resetCounts();
    QTest::keyClicks(f.w->bwidth, QStringLiteral("300"));
    // 3 and 30 are stored and sent, 300 is refused. The bar stays at 30 with two sends, while the
    // field goes on showing 300.
    QCOMPARE(b->width, 30);
    QCOMPARE(f.w->bwidth->text(), QStringLiteral("300"));
    QCOMPARE(f.host.sends, 2);
    QCOMPARE(f.waiting(), QList<QByteArray>{f.packetOf(*b)});
}

// Drives the gauge and graph pages while a bar is selected. A bar has a width and a type as well,
// so a handler that skipped the kind check could change them.
void PanelFields::wrongKindChangesNothing()
{
    PanelWindow f;
    auto b = std::static_pointer_cast<Bar>(addStarting(f, ObjKind::Bar));
    f.select(b);
    f.resetCounts();
    f.w->gseg->setText(QStringLiteral("3"));
    f.w->grwidth->setText(QStringLiteral("3"));
    f.w->gtype->Get(1);
    f.w->grtype->Get(1);
    QCOMPARE(b->width, 40);
    QCOMPARE(b->type, 0);
    QCOMPARE(f.host.sends, 0);
}

// The texts are what the fields show, min and max the raw values stored from them. Three sends are
// one for the code and one for each limit.
void PanelFields::engineValue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("minText");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("sends");
    const int gauge = int(ObjKind::Gauge), bar = int(ObjKind::Bar), graph = int(ObjKind::Graph);
    QTest::newRow("gauge RPM") << gauge << 1 << "0" << "10000" << 0 << 10000 << 3;
    // A gauge maximum of 0 is raised to 1, and that correction costs a fourth send. Bars and
    // graphs keep the 0 and stay at three.
    QTest::newRow("gauge Custom") << gauge << 0 << "0" << "1" << 0 << 1 << 4;
    QTest::newRow("gauge O2 sensor") << gauge << 63 << "0" << "1" << 0 << 1 << 4;
    QTest::newRow("gauge sensor 5 voltage") << gauge << 85 << "0" << "1" << 0 << 1 << 4;
    QTest::newRow("gauge sensor 9") << gauge << 94 << "0" << "1" << 0 << 1 << 4;
    // The minimum text is larger than the maximum because the scales differ: 100 is taken as it
    // stands, while 25 counts as gauge PSI, about 1013 + 25 * 68.9 = 2735.
    QTest::newRow("gauge MAP") << gauge << 7 << "100" << "25" << 100 << 2735 << 3;
    // The raw value is percent + 100, so -100 becomes 0 and 100 becomes 200.
    QTest::newRow("gauge short trim") << gauge << 67 << "-100" << "100" << 0 << 200 << 3;
    // Raw battery values here are ten times the volts plus 5: 8 gives 85 and 16 gives 165.
    QTest::newRow("gauge battery") << gauge << 17 << "8" << "16" << 85 << 165 << 3;
    QTest::newRow("gauge gear") << gauge << 15 << "1" << "5" << 1 << 5 << 3;
    QTest::newRow("gauge calculated O2") << gauge << 5 << "10" << "20" << 100 << 200 << 3;
    QTest::newRow("gauge knock... ECT") << gauge << 11 << "0" << "250" << 0 << 250 << 3;
    QTest::newRow("bar Custom") << bar << 0 << "0" << "0" << 0 << 0 << 3;
    QTest::newRow("bar RPM") << bar << 1 << "0" << "10000" << 0 << 10000 << 3;
    QTest::newRow("bar O2 sensor") << bar << 63 << "0" << "0" << 0 << 0 << 3;
    QTest::newRow("bar battery") << bar << 17 << "8" << "16" << 85 << 165 << 3;
    QTest::newRow("graph Custom") << graph << 0 << "0" << "0" << 0 << 0 << 3;
    QTest::newRow("graph MAP") << graph << 7 << "100" << "25" << 100 << 2735 << 3;
    QTest::newRow("graph long trim") << graph << 68 << "-100" << "100" << 0 << 200 << 3;
}

// The code is stored first, the limits follow through the fields' own
// handlers, and the last of the packets (the one left waiting) carries all.
void PanelFields::engineValue()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, minText);
    QFETCH(QString, maxText);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, sends);
    PanelWindow f;
    VOZErod *w = f.w;
    const DisplayObjectPtr obj = w->Transfer().AddWithoutSending(ObjKind(kind));
    SuperPop *chooser = nullptr;
    EditField *minField = nullptr, *maxField = nullptr, *warnField = nullptr;
    int typeAt = 0, minAt = 0;
    if (auto g = std::dynamic_pointer_cast<Gauge>(obj)) {
        // No row expects code 3 or the limits 7 and 9, so a write that was skipped cannot pass
        // unnoticed.
        g->type = 3; g->min = 7; g->max = 9; g->warn = 42;
        chooser = w->gtype; minField = w->gmin; maxField = w->gmax; warnField = w->gwarn;
        // Only the minimum's offset is kept, because the maximum and the warning value follow as
        // two-byte words at +2 and +4.
        typeAt = 24; minAt = 12;
    } else if (auto b = std::dynamic_pointer_cast<Bar>(obj)) {
        b->type = 3; b->min = 7; b->max = 9; b->warn = 42;
        chooser = w->btype; minField = w->bmin; maxField = w->bmax; warnField = w->bwarn;
        typeAt = 18; minAt = 7;
    } else if (auto gr = std::dynamic_pointer_cast<Graph>(obj)) {
        gr->type = 3; gr->min = 7; gr->max = 9; gr->warn = 42;
        chooser = w->grtype; minField = w->grmin; maxField = w->grmax; warnField = w->grwarn;
        typeAt = 18; minAt = 7;
    }
    QVERIFY(chooser);
    f.select(obj);
    // Shows that selecting has filled the chooser with code 3, so the choice below is a real
    // change of row.
    QCOMPARE(chooser->currentText(), QStringLiteral("TPS"));
    // The warning text is noted before the choice, since it must stay as shown even though the
    // item, and with it the scale, changes.
    const QString warnShown = warnField->text();
    f.resetCounts();

    chooser->Get(code);  // as the user's choice: the chosen row changes
    // The code has to be in place before the limits are converted: "100" is raw 100 for RPM but
    // 200 for a trim.
    QCOMPARE(obj->type, code);
    QCOMPARE(minField->text(), minText);
    QCOMPARE(maxField->text(), maxText);
    QCOMPARE(f.host.sends, sends);
    QCOMPARE(warnField->text(), warnShown);
    const QList<QByteArray> waiting = f.waiting();
    // Only one packet is left from three or four sends, so it has to match the final state of the
    // object.
    QCOMPARE(waiting.size(), 1);  // coalesced into one
    const QByteArray &packet = waiting.first();
    QCOMPARE(packet, f.packetOf(*obj));
    QCOMPARE(int(quint8(packet.at(typeAt))), code);
    QCOMPARE(word(packet, minAt), quint16(min));
    QCOMPARE(word(packet, minAt + 2), quint16(max));
    QCOMPARE(word(packet, minAt + 4), 42);  // warn untouched
}

// After a rebuild has emptied the chooser, choosing the object's own value
// again still resets its range: the choice is not compared with the type.
void PanelFields::engineValueAfterRebuildResets()
{
    PanelWindow f;
    auto g = f.add<Gauge>(ObjKind::Gauge);
    g->type = 1; g->min = 500; g->max = 8000;
    f.select(g);
    f.resetCounts();
    // The rebuild leaves no row chosen. That change to row -1 must not count as a choice, so
    // nothing is sent and the range stays.
    f.w->gtype->Setup(2);
    QCOMPARE(f.w->gtype->currentIndex(), -1);
    QCOMPARE(f.host.sends, 0);
    QCOMPARE(g->max, 8000);
    f.w->gtype->Get(1);
    QCOMPARE(g->min, 0);
    QCOMPARE(g->max, 10000);
    QCOMPARE(f.host.sends, 3);
}

void PanelFields::engineValueWhileDraggingChangesNothing()
{
    PanelWindow f;
    auto b = f.add<Bar>(ObjKind::Bar);
    b->type = 1; b->min = 500; b->max = 8000;
    f.select(b);
    f.resetCounts();
    // Set after the selection, so the page is filled as usual and only the choice falls within the
    // drag.
    b->Dragging = true;
    f.w->btype->Get(17);
    // The chooser does move to the new row, but the object keeps its type and range, so the two
    // differ afterwards.
    QCOMPARE(f.w->btype->currentText(), QStringLiteral("Battery Voltage"));
    QCOMPARE(b->type, 1);
    QCOMPARE(b->max, 8000);
    QCOMPARE(f.host.sends, 0);
    QVERIFY(f.waiting().isEmpty());
}

// These tests use real widgets, which need the application object that this macro creates.
QTEST_MAIN(PanelFields)
#include "tst_panel_fields.moc"
