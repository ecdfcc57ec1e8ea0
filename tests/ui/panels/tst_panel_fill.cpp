// Selecting an object fills the page of its kind; emptying the panel keeps the
// controls; filling never changes what the object holds.
#include "PanelWindowFixture.h"

#include "app/Spec.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QStackedWidget>
#include <QTest>

#include <functional>

namespace {
// What a control shows: a field's text or a chooser's chosen row.
QString shown(VOZErod *w, const char *name)
{
    // Control names are plain ASCII, so reading them as Latin-1 loses nothing. A null result is
    // let through here, because both casts below then fail and the placeholder is returned.
    QObject *control = w->Control(QString::fromLatin1(name));
    if (auto *field = qobject_cast<EditField *>(control))
        return field->text();
    if (auto *chooser = qobject_cast<SuperPop *>(control))
        return chooser->currentText();
    // No expected text has this form, so a missing control, or one of another class, fails the
    // comparison and its name appears in the failure output.
    return QStringLiteral("<no control %1>").arg(QString::fromLatin1(name));
}

// Everything the object holds that a panel control edits, in wire form.
QByteArray held(PanelWindow &f, const DisplayObject &obj)
{
    // A Light is compared by its packet alone. The other kinds also append their members as plain
    // numbers, so a change is caught even where two values would give the same packet bytes.
    QByteArray out = f.packetOf(obj);
    // The array is appended with its full size, so NUL padding counts: "RPM" followed by seven
    // NULs differs from a bare "RPM".
    if (auto *t = dynamic_cast<const Txt *>(&obj))
        out += "|" + t->text;
    if (auto *g = dynamic_cast<const Gauge *>(&obj)) {
        // The separator keeps neighbouring values apart; without it 1 then 23 would read the same
        // as 12 then 3. A member added to Gauge is not covered until it is listed here.
        for (int v : {g->x, g->y, g->radius, g->segments, g->segstart, g->segend, g->min, g->max, g->warn,
                      g->type, g->set, g->style, g->istyle, g->nstyle})
            out += "|" + QByteArray::number(v);
    }
    if (auto *b = dynamic_cast<const Bar *>(&obj)) {
        for (int v : {b->x, b->y, b->width, b->height, b->min, b->max, b->warn, b->type, b->set})
            out += "|" + QByteArray::number(v);
    }
    if (auto *b = dynamic_cast<const Graph *>(&obj)) {
        for (int v : {b->x, b->y, b->width, b->height, b->min, b->max, b->warn, b->type, b->set})
            out += "|" + QByteArray::number(v);
    }
    return out;
}

// One row of a table of controls and the texts they must show. The loops name the type on the
// first row only, which is enough for the compiler to deduce the list, and the other rows are bare
// braces.
struct Expect
{
    const char *control;
    QString text;
};
} // namespace

// Each slot builds its own PanelWindow, so no selection, chooser row or waiting packet carries
// over from one test to the next.
class PanelFill : public QObject
{
    Q_OBJECT
private slots:
    void fillShowsEveryKind();
    void fillNeverChanges();
    void gaugeTypeWithoutRowKeepsChooser();
    void deselectKeepsControls();
    void shiftClickedObjectIsNotEdited();
    void dragRefillsButStoresNothing();
    void nudgeRefillsAndResendsTheSame();
    void leavingTheLayoutPageEmptiesThePanel();
};

// All five kinds are added to one window and selected in turn, so each fill also has to switch
// Info from the page of the kind before, pages 1 to 5.
void PanelFill::fillShowsEveryKind()
{
    PanelWindow f;
    VOZErod *w = f.w;

    auto g = f.add<Gauge>(ObjKind::Gauge);
    g->type = 1; g->x = 40; g->y = 50; g->radius = 20; g->segments = 10; g->segstart = 0; g->segend = 100;
    // The set value 6 is binary 110: bit 2 gives the trigger above the threshold, and the low two
    // bits, here 2, give "Flash Item Only".
    g->min = 0; g->max = 10000; g->warn = 8000; g->style = 2; g->istyle = 1; g->nstyle = 132; g->set = 6;
    f.select(g);
    QCOMPARE(w->Info->currentIndex(), 1);
    for (const Expect &e : {Expect{"gx", "40"}, {"gy", "50"}, {"grad", "20"}, {"gseg", "10"}, {"gsegs", "0"},
                            {"gsege", "100"}, {"gmin", "0"}, {"gmax", "10000"}, {"gwarn", "8000"},
                            {"gtype", "RPM"}, {"gstyle", "Full Circle With Top Cut"},
                            {"gistyle", "IncrementThrough Gauge Perimeter"},
                            {"gnstyle", "Reverse Lines From Start To Finish"},
                            {"gwt", "Trigger Warning Above Threshold"}, {"gwtype", "Flash Item Only"}})
        QCOMPARE(shown(w, e.control), e.text);

    auto t = f.add<Txt>(ObjKind::Txt);
    // The explicit size of 10 is needed: built from the literal alone the array would end at the
    // first NUL. The field must show only the three characters before the padding.
    t->text = QByteArray("RPM\0\0\0\0\0\0\0", 10); t->x = 3; t->y = 4; t->font = 20; t->ori = 1; t->type = 0;
    f.select(t);
    QCOMPARE(w->Info->currentIndex(), 2);
    for (const Expect &e : {Expect{"tx", "3"}, {"ty", "4"}, {"ttext", "RPM"}, {"tfont", "Small 5x7"},
                            {"tori", "Top To Bottom"}, {"ttype", "Custom"}})
        QCOMPARE(shown(w, e.control), e.text);

    auto b = f.add<Bar>(ObjKind::Bar);
    // Type 4 is shown in volts, in steps of 5/255: 230 becomes 4.51, 255 becomes 5.00 and 51
    // becomes 1.00. A set of 1 has bit 2 clear, hence the trigger below the threshold.
    b->type = 4; b->x = 10; b->y = 20; b->width = 30; b->height = 8; b->min = 230; b->max = 255; b->warn = 51;
    b->set = 1;
    f.select(b);
    QCOMPARE(w->Info->currentIndex(), 3);
    for (const Expect &e : {Expect{"bx", "10"}, {"by", "20"}, {"bwidth", "30"}, {"bht", "8"}, {"bmin", "4.51"},
                            {"bmax", "5.00"}, {"bwarn", "1.00"}, {"bwt", "Trigger Warning Below Threshold"},
                            {"bwtype", "Flash Screen Only"}, {"btype", "TPS Voltage"}})
        QCOMPARE(shown(w, e.control), e.text);

    auto l = f.add<Light>(ObjKind::Light);
    l->type = 71; l->txt = 1; l->x = 100; l->y = 60; l->radius = 5;
    f.select(l);
    QCOMPARE(w->Info->currentIndex(), 4);
    for (const Expect &e : {Expect{"lx", "100"}, {"ly", "60"}, {"lrad", "5"}, {"ltype", "A10 Input (S300)"},
                            {"ltxt", "Show Item Text"}})
        QCOMPARE(shown(w, e.control), e.text);

    auto gr = f.add<Graph>(ObjKind::Graph);
    // Battery voltage is held as ten times the volts plus 5, so 85 shows as 8.0 and 165 as 16.0.
    // The warning of 125 on the next line shows as 12.0.
    gr->type = 17; gr->x = 1; gr->y = 2; gr->width = 60; gr->height = 30; gr->min = 85; gr->max = 165;
    gr->warn = 125; gr->set = 5;
    f.select(gr);
    QCOMPARE(w->Info->currentIndex(), 5);
    for (const Expect &e : {Expect{"grx", "1"}, {"gry", "2"}, {"grwidth", "60"}, {"grht", "30"},
                            {"grmin", "8.0"}, {"grmax", "16.0"}, {"grwarn", "12.0"},
                            {"grwt", "Trigger Warning Above Threshold"}, {"grwtype", "Flash Screen Only"},
                            {"grtype", "Battery Voltage"}})
        QCOMPARE(shown(w, e.control), e.text);
}

// Whatever the fill runs, the object keeps every value, and what the handlers
// that act during the fill queue is the object as it stands.
void PanelFill::fillNeverChanges()
{
    // One window serves all the cases, so every fill starts from the texts and rows the case
    // before it left in the controls.
    PanelWindow f;
    struct Case
    {
        const char *name;
        // Called inside the loop, not while the list is built, so an object joins the window only
        // when its case begins. The lambdas hold the window by reference and must not outlive it.
        std::function<DisplayObjectPtr()> make;
        const char *trigger = nullptr;  // the warn-trigger row shown, where the kind has one
    };
    const char *above = "Trigger Warning Above Threshold";
    const char *below = "Trigger Warning Below Threshold";
    const QList<Case> cases = {
        {"bar on TPS voltage, min 230", [&] {
             auto b = f.add<Bar>(ObjKind::Bar);
             // The minimum 230 shows as 4.51, which reads back as 231, so a fill that stored its
             // own text would be caught here.
             b->type = 4; b->min = 230; b->max = 250; b->warn = 3; b->width = 20; b->height = 5;
             return b; }},
        {"gauge with max 0", [&] {
             auto g = f.add<Gauge>(ObjKind::Gauge);
             // Text below 1 in the gauge maximum is rewritten to "1" when edited, so a fill
             // handled as an edit would turn this 0 into 1.
             g->type = 1; g->max = 0; g->min = 0; g->radius = 20;
             return g; }},
        {"gauge with radius 0 and custom type", [&] {
             auto g = f.add<Gauge>(ObjKind::Gauge);
             g->type = 0; g->radius = 0; g->max = 0;
             return g; }},
        {"gauge on calculated MAP above 1012", [&] {
             auto g = f.add<Gauge>(ObjKind::Gauge);
             // The minimum 100 reads back unchanged from its text, but values outside 60 to 1012
             // do not, which puts the maximum and the warning at risk.
             g->type = 7; g->min = 100; g->max = 2735; g->warn = 2000; g->radius = 30;
             return g; }},
        {"gauge with unlisted style and negative segments", [&] {
             auto g = f.add<Gauge>(ObjKind::Gauge);
             g->type = 67; g->style = 17; g->nstyle = 5; g->segments = -3; g->radius = 9; g->max = 200;
             return g; }},
        {"10-byte text without NUL", [&] {
             auto t = f.add<Txt>(ObjKind::Txt);
             t->text = "ABCDEFGHIJ"; t->font = 1; t->ori = 2;
             return t; }},
        {"text padded with NULs", [&] {
             auto t = f.add<Txt>(ObjKind::Txt);
             // The field shows three characters while the object holds ten bytes, so storing the
             // shown text unpadded would shorten it.
             t->text = QByteArray("RPM\0\0\0\0\0\0\0", 10); t->type = 80;
             return t; }},
        {"empty text", [&] { return f.add<Txt>(ObjKind::Txt); }},
        {"light with radius 0", [&] {
             auto l = f.add<Light>(ObjKind::Light);
             l->radius = 0; l->type = 25;
             return l; }},
        {"bar at x 255 with height -5", [&] {
             auto b = f.add<Bar>(ObjKind::Bar);
             b->x = 255; b->height = -5; b->type = 17; b->min = 85; b->max = 165;
             return b; }},
        {"graph with set above 255", [&] {
             auto gr = f.add<Graph>(ObjKind::Graph);
             // 260 is 256 + 4: bit 2 is set, so the trigger shown is above, and bit 8 must survive
             // the fill.
             gr->set = 260; gr->type = 5; gr->min = 100; gr->max = 200; gr->width = 40; gr->height = 20;
             return gr; }, above},
        // The warning bits: only bit 2 is the trigger, bits 3 to 7 are the unit's
        // own, and bits 8 and up never reach a chooser. Each row follows one that
        // shows other warning rows, so the fill changes the choosers' rows.
        {"gauge warning above", [&] {
             auto g = f.add<Gauge>(ObjKind::Gauge);
             g->type = 1; g->max = 100; g->radius = 10; g->set = 4;
             return g; }, above},
        {"gauge with bits 3 to 7, warning below", [&] {
             auto g = f.add<Gauge>(ObjKind::Gauge);
             // 250 is 248 + 2: bits 3 to 7 are all set but bit 2 is clear, so the trigger shown is
             // below.
             g->type = 1; g->max = 100; g->radius = 10; g->set = 250;
             return g; }, below},
        {"gauge with set above 255", [&] {
             auto g = f.add<Gauge>(ObjKind::Gauge);
             // 261 is 256 + 4 + 1, so bit 2 is set and the trigger is above.
             g->type = 1; g->max = 100; g->radius = 10; g->set = 261;
             return g; }, above},
        {"bar warning above", [&] {
             auto b = f.add<Bar>(ObjKind::Bar);
             b->type = 1; b->max = 100; b->width = 20; b->height = 5; b->set = 7;
             return b; }, above},
        {"bar with bits 3 to 7, warning below", [&] {
             auto b = f.add<Bar>(ObjKind::Bar);
             b->type = 1; b->max = 100; b->width = 20; b->height = 5; b->set = 248;
             return b; }, below},
        {"bar with set above 255", [&] {
             auto b = f.add<Bar>(ObjKind::Bar);
             // 0x3F6 ends in binary 0110, so bit 2 is set; bits 8 and 9 lie beyond one byte and
             // must still be held afterwards.
             b->type = 1; b->max = 100; b->width = 20; b->height = 5; b->set = 0x3F6;
             return b; }, above},
    };
    // Any kind other than Gauge or Bar falls through to the graph's chooser, so a case may name a
    // trigger only if it makes one of these three kinds.
    const auto triggerChooser = [](ObjKind kind) {
        return kind == ObjKind::Gauge ? "gwt" : kind == ObjKind::Bar ? "bwt" : "grwt";
    };
    for (const Case &c : cases) {
        const DisplayObjectPtr obj = c.make();
        QVERIFY2(obj, c.name);
        const QByteArray before = held(f, *obj);
        // The first pass replaces what the previous case left in the controls; the second selects
        // the same object again, when they already show its values.
        for (int pass = 0; pass < 2; ++pass) {
            f.resetCounts();
            f.select(obj);
            QVERIFY2(held(f, *obj) == before, qPrintable(QStringLiteral("%1, fill %2: %3 became %4")
                                                             .arg(QString::fromLatin1(c.name)).arg(pass + 1)
                                                             .arg(QString::fromLatin1(before.toHex()))
                                                             .arg(QString::fromLatin1(held(f, *obj).toHex()))));
            if (c.trigger)
                QCOMPARE(shown(f.w, triggerChooser(obj->Kind())), QString::fromLatin1(c.trigger));
            // No packet at all is accepted too: a fill need not queue anything, but what it queues
            // must match the object.
            QVERIFY2(f.waiting().size() <= 1, c.name);
            for (const QByteArray &packet : f.waiting())
                QVERIFY2(packet == f.packetOf(*obj), c.name);
        }
    }
}

// Under a type whose list lacks the gauge's value the chooser keeps its row,
// and the range is still shown in the units of the gauge's own value.
void PanelFill::gaugeTypeWithoutRowKeepsChooser()
{
    PanelWindow f;
    auto rpm = f.add<Gauge>(ObjKind::Gauge);
    rpm->type = 1;
    auto sensor = f.add<Gauge>(ObjKind::Gauge);
    sensor->type = 64;
    sensor->min = 5;
    sensor->max = 900;
    // This list has a row for type 1 but none for type 64. Selecting the RPM gauge first gives the
    // chooser a known row, so keeping it can be told from showing nothing.
    f.w->gtype->Setup(5);
    f.select(rpm);
    QCOMPARE(f.w->gtype->currentText(), QStringLiteral("RPM"));
    f.select(sensor);
    QCOMPARE(f.w->gtype->currentText(), QStringLiteral("RPM"));
    // The chooser still reads RPM, yet that row must not be written into the gauge as type 1.
    QCOMPARE(sensor->type, 64);
    QCOMPARE(f.w->gmin->text(), QStringLiteral("5"));
    QCOMPARE(f.w->gmax->text(), QStringLiteral("900"));
    QCOMPARE(sensor->max, 900);
}

// Clicking the empty canvas shows page 0 and gives the canvas the keys; the
// controls keep what they showed and nothing is sent.
void PanelFill::deselectKeepsControls()
{
    PanelWindow f;
    auto g = f.add<Gauge>(ObjKind::Gauge);
    g->type = 11;
    g->segments = 7;
    f.select(g);
    // The focus starts in a field, so the check below proves that deselecting moved it to the
    // canvas.
    f.w->gseg->setFocus();
    f.resetCounts();
    f.select(nullptr);
    QCOMPARE(f.w->Info->currentIndex(), 0);
    QCOMPARE(f.w->focusWidget(), static_cast<QWidget *>(f.w->TheLCD));
    QCOMPARE(f.w->gseg->text(), QStringLiteral("7"));
    QCOMPARE(f.w->gtype->currentText(), QStringLiteral("ECT"));
    QCOMPARE(f.host.sends, 0);
    QVERIFY(f.waiting().isEmpty());
    // A second object selected with Shift leaves page 0 as well.
    auto b = f.add<Bar>(ObjKind::Bar);
    // The single selection brings back the gauge's page, so page 0 after the next line can only
    // come from adding the second object.
    f.select(g);
    f.w->Editor->Sel(b, true);
    QCOMPARE(f.w->Info->currentIndex(), 0);
}

// After a Shift-click took the only object out of the selection the panel still
// shows its page, but typing changes nothing and queues nothing.
void PanelFill::shiftClickedObjectIsNotEdited()
{
    PanelWindow f;
    auto g = f.add<Gauge>(ObjKind::Gauge);
    g->segments = 7;
    f.select(g);
    f.w->Editor->Desel(g);
    QCOMPARE(f.w->Info->currentIndex(), 1);
    f.resetCounts();
    f.w->gseg->setText(QStringLiteral("12"));
    // Choosing a row goes through the type chooser's own handler, so both ways of editing, text
    // and row, are tried against the deselected gauge.
    f.w->gtype->Get(1);
    QCOMPARE(g->segments, 7);
    QCOMPARE(g->type, 0);
    QVERIFY(f.waiting().isEmpty());
}

// A drag repeats the selection signal for the same object with Dragging set. The fields must
// follow the move, while edits made meanwhile neither reach the object nor send anything.
void PanelFill::dragRefillsButStoresNothing()
{
    PanelWindow f;
    auto g = f.add<Gauge>(ObjKind::Gauge);
    g->x = 40;
    g->segments = 7;
    f.select(g);
    f.resetCounts();
    // Set before the signal, so that the refill itself already runs as part of a drag and the zero
    // counts at the end cover it too.
    g->Dragging = true;
    g->x = 41;
    emit f.w->TheLCD->SelectObj(g);
    QCOMPARE(f.w->gx->text(), QStringLiteral("41"));
    f.w->gseg->setText(QStringLiteral("9"));
    f.w->gtype->Get(3);
    QCOMPARE(g->segments, 7);
    QCOMPARE(g->type, 0);
    QCOMPARE(f.host.sends, 0);
    QVERIFY(f.waiting().isEmpty());
}

// The same repeated signal without Dragging: the field follows the move from 40 to 39, and one
// packet with the new position waits, where a drag leaves none.
void PanelFill::nudgeRefillsAndResendsTheSame()
{
    PanelWindow f;
    auto l = f.add<Light>(ObjKind::Light);
    l->x = 40;
    l->radius = 4;
    f.select(l);
    f.resetCounts();
    l->x = 39;
    emit f.w->TheLCD->SelectObj(l);
    QCOMPARE(f.w->lx->text(), QStringLiteral("39"));
    QCOMPARE(l->x, 39);
    // Comparing whole lists demands exactly one packet, built from the light as it is after the
    // move.
    QCOMPARE(f.waiting(), QList<QByteArray>{f.packetOf(*l)});
}

// Leaving page 1 of Pages shows the empty panel page but keeps the selection, so coming back fills
// the bar's page again without a new select call.
void PanelFill::leavingTheLayoutPageEmptiesThePanel()
{
    PanelWindow f;
    f.w->Pages->setCurrentIndex(1);
    auto b = f.add<Bar>(ObjKind::Bar);
    b->width = 33;
    f.select(b);
    QCOMPARE(f.w->Info->currentIndex(), 3);
    f.w->Pages->setCurrentIndex(0);
    QCOMPARE(f.w->Info->currentIndex(), 0);
    // Written straight to the object, so no control hears of it; seeing 34 later proves the return
    // reads the object again and does not just uncover the old text.
    b->width = 34;  // changed while away
    f.w->Pages->setCurrentIndex(1);
    QCOMPARE(f.w->Info->currentIndex(), 3);
    QCOMPARE(f.w->bwidth->text(), QStringLiteral("34"));
}

// The test needs a full widget application, which this macro creates. The class is declared in a
// .cpp, so its moc output has to be included below it.
QTEST_MAIN(PanelFill)
#include "tst_panel_fill.moc"
