// The fixed-list choosers in the window (warning, gauge appearance, light, text)
// and the text field: rows after opening, what a choice stores and sends, and
// the edit guard.
#include "PanelWindowFixture.h"

#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"

#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {
// Counts the rows that carry no code. The tests subtract this from count() to get the coded rows,
// so a gauge style list of 59 entries with 9 separators gives 50.
int separators(const SuperPop *chooser)
{
    int n = 0;
    for (int row = 0; row < chooser->count(); ++row)
        n += chooser->RowHasCode(row) ? 0 : 1;
    return n;
}

// Chooses the row labelled `label` as the user does.
bool choose(SuperPop *chooser, const QString &label)
{
    // A null chooser takes the same path as an unknown label: row becomes -1 and the function
    // returns false. Callers can therefore pass an unchecked qobject_cast result and let QVERIFY
    // report it.
    const int row = chooser ? chooser->findText(label) : -1;
    if (row < 0)
        return false;
    // Returning true only means that the row exists and was set. Whether the window acted on the
    // choice has to be checked on the object and on the send count.
    chooser->setCurrentIndex(row);
    return true;
}
} // namespace

class PanelChoices : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and before each data row, so no chooser row,
    // object or count carries over from one case to the next.
    void init()
    {
        f = std::make_unique<PanelWindow>();
        f->holdSendsOnPanelPage();
    }
    void cleanup() { f.reset(); }

    void openFillsRows_data();
    void openFillsRows();
    void warningChoice_data();
    void warningChoice();
    void warningFillShowsRows();
    void warningChooserActsOnItsKindOnly();
    void gaugeLookChoice_data();
    void gaugeLookChoice();
    void lightChoice_data();
    void lightChoice();
    void choiceRefusedWhileDraggingOrFilling();
    void codeWithoutRowKeepsChooser();
    void textChoice_data();
    void textChoice();
    void textTyped_data();
    void textTyped();
    void textOfTenBytesKeptAndNotExtended();
    void everyByteSurvivesFillAndEdit();

private:
    // Owned here, built by init() and destroyed by cleanup(). Widget pointers taken from it are
    // valid only within one test run.
    std::unique_ptr<PanelWindow> f;
};

void PanelChoices::openFillsRows_data()
{
    // The two numbers are kept apart so that a separator turned into a row, or the reverse, fails
    // even when the total stays the same.
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<int>("coded");
    QTest::addColumn<int>("separators");
    for (const char *name : {"gwt", "bwt", "grwt"})
        QTest::newRow(name) << name << 2 << 0;
    for (const char *name : {"gwtype", "bwtype", "grwtype"})
        QTest::newRow(name) << name << 4 << 0;
    QTest::newRow("gstyle") << "gstyle" << 50 << 9;
    QTest::newRow("gistyle") << "gistyle" << 4 << 0;
    QTest::newRow("gnstyle") << "gnstyle" << 17 << 1;
    QTest::newRow("ltype") << "ltype" << 34 << 4;
    QTest::newRow("ltxt") << "ltxt" << 2 << 0;
    QTest::newRow("tfont") << "tfont" << 9 << 0;
    QTest::newRow("tori") << "tori" << 4 << 0;
    // These are the counts tst_panel_controls.cpp expects of the chooser named "ttype" after
    // Setup(1), with the odometer group included.
    QTest::newRow("ttype") << "ttype" << 41 << 2;
}

void PanelChoices::openFillsRows()
{
    QFETCH(QString, chooser);
    QFETCH(int, coded);
    QFETCH(int, separators);
    // The chooser is looked up by its form name. A wrong name or a control of another class gives
    // null, which the next check stops before it is used.
    auto *c = qobject_cast<SuperPop *>(f->w->Control(chooser));
    QVERIFY(c);
    // The leading :: is needed because the fetched variable `separators` hides the function of the
    // same name.
    QCOMPARE(c->count() - ::separators(c), coded);
    QCOMPARE(::separators(c), separators);
    QCOMPARE(c->currentIndex(), -1);  // the open handlers choose no row
}

void PanelChoices::warningChoice_data()
{
    // One number holds both warning settings: the value 4 selects the trigger side and the low two
    // bits (0 to 3) select what flashes. A choice replaces its own part and keeps the other.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("stored");
    const int gauge = int(ObjKind::Gauge), bar = int(ObjKind::Bar), graph = int(ObjKind::Graph);
    // 7 is 4 + 3. Choosing "below" clears the 4 and leaves the flash part, 3. The next row clears
    // the 3 instead and leaves 4.
    QTest::newRow("7 below") << gauge << "gwt" << 7 << "Trigger Warning Below Threshold" << 3;
    QTest::newRow("7 no warning") << gauge << "gwtype" << 7 << "No Warning" << 4;
    QTest::newRow("3 above") << bar << "bwt" << 3 << "Trigger Warning Above Threshold" << 7;
    // 200 has none of the low three bits set, so both flash bits give 200 + 3 = 203 and the
    // trigger bit gives 200 + 4 = 204. The higher bits have to survive the choice.
    QTest::newRow("200 both") << bar << "bwtype" << 200 << "Flash Screen And Item" << 203;
    QTest::newRow("200 above") << graph << "grwt" << 200 << "Trigger Warning Above Threshold" << 204;
    // The result is cut to one byte: 260 is 256 + 4, screen only adds 1 to make 261, and 261
    // without the 256 is 5.
    QTest::newRow("260 screen only") << graph << "grwtype" << 260 << "Flash Screen Only" << 5;
    // The value does not change here, but the choice must still cause one send and one redraw.
    QTest::newRow("same row again sends") << gauge << "gwtype" << 2 << "Flash Item Only" << 2;
}

void PanelChoices::warningChoice()
{
    QFETCH(int, kind);
    QFETCH(QString, chooser);
    QFETCH(int, set);
    QFETCH(QString, label);
    QFETCH(int, stored);
    DisplayObjectPtr obj = f->w->Transfer().AddWithoutSending(ObjKind(kind));
    // The three classes each have their own `set`, so the test keeps a pointer to whichever one
    // the object has. The pointer reaches into the object and relies on `obj` staying alive until
    // the end of the test.
    int *objSet = nullptr;
    if (auto g = std::dynamic_pointer_cast<Gauge>(obj))
        objSet = &g->set;
    else if (auto b = std::dynamic_pointer_cast<Bar>(obj))
        objSet = &b->set;
    else if (auto gr = std::dynamic_pointer_cast<Graph>(obj))
        objSet = &gr->set;
    QVERIFY(objSet);
    *objSet = set;
    // The value has to be in place before this, because selecting fills the choosers from the
    // object.
    f->select(obj);
    auto *c = qobject_cast<SuperPop *>(f->w->Control(chooser));
    if (c->currentText() == label)
        c->setCurrentIndex(-1);  // a user's choice of the row shown still reports a change
    // Cleared after the fill and after the possible step to -1, so that the counts below belong to
    // the one choice that follows.
    f->resetCounts();
    QVERIFY(choose(c, label));
    QCOMPARE(*objSet, stored);
    QCOMPARE(f->host.sends, 1);
    QCOMPARE(f->host.redraws, 1);
    // The expected packet is built from the object after the choice, so a packet made before the
    // new value was stored would not match. Comparing whole lists also rules out a second waiting
    // packet.
    QCOMPARE(f->waiting(), QList<QByteArray>{f->packetOf(*obj)});
}

void PanelChoices::warningFillShowsRows()
{
    // The fill splits one number over two choosers: 7 gives the trigger row for 4 and the flash
    // row for 3.
    auto g = f->add<Gauge>(ObjKind::Gauge);
    g->set = 7;
    f->select(g);
    QCOMPARE(f->w->gwt->currentText(), QStringLiteral("Trigger Warning Above Threshold"));
    QCOMPARE(f->w->gwtype->currentText(), QStringLiteral("Flash Screen And Item"));
    // Filling moves both choosers, and those moves must not be taken for choices and written back.
    QCOMPARE(g->set, 7);
    // Selecting the same object again has to refresh the choosers. With 0, both must move to their
    // rows for code 0 and not stay where the 7 put them.
    g->set = 0;
    f->select(g);
    QCOMPARE(f->w->gwt->currentText(), QStringLiteral("Trigger Warning Below Threshold"));
    QCOMPARE(f->w->gwtype->currentText(), QStringLiteral("No Warning"));
}

void PanelChoices::warningChooserActsOnItsKindOnly()
{
    auto gr = f->add<Graph>(ObjKind::Graph);
    gr->set = 0;
    f->select(gr);
    f->resetCounts();
    // Both rows exist, so choose() succeeds although a graph is selected. The bar and gauge
    // choosers must leave the graph's `set` alone and send nothing.
    QVERIFY(choose(f->w->bwtype, QStringLiteral("Flash Item Only")));
    QVERIFY(choose(f->w->gwt, QStringLiteral("Trigger Warning Above Threshold")));
    QCOMPARE(gr->set, 0);
    QCOMPARE(f->host.sends, 0);
}

void PanelChoices::gaugeLookChoice_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("istyle");
    QTest::addColumn<int>("nstyle");
    // Marks a field that the choice must leave at its starting value. No expected code is
    // negative, so it cannot be mistaken for one.
    const int keep = -1;
    // Codes do not follow list order: the top cut is listed before the bottom cut but stores 2
    // against 1. A handler that stored the row number would fail here.
    QTest::newRow("top cut") << "gstyle" << "Full Circle With Top Cut" << 2 << keep << keep;
    QTest::newRow("bottom cut") << "gstyle" << "Full Circle With Bottom Cut" << 1 << keep << keep;
    QTest::newRow("slice 8") << "gstyle" << "1/8 Slice 8" << 20 << keep << keep;
    // The looks without a perimeter are the plain codes plus 128, so slice 8 goes from 20 to 148.
    // The reversed needles below follow the same pattern, for example 4 + 128 = 132.
    QTest::newRow("no perimeter slice 8") << "gstyle" << "No Perimeter 1/8 Slice 8" << 148 << keep << keep;
    QTest::newRow("slice 1") << "gstyle" << "1/8 Slice 1" << 21 << keep << keep;
    QTest::newRow("full circle") << "gstyle" << "Full Circle" << 0 << keep << keep;
    // "None" is stored as 255 for increments and needles, because 0 is already a visible look in
    // both lists.
    QTest::newRow("increment none") << "gistyle" << "None" << keep << 255 << keep;
    QTest::newRow("increment inside") << "gistyle" << "Increment Inside Of Gauge Perimeter" << keep << 0 << keep;
    QTest::newRow("increment through") << "gistyle" << "IncrementThrough Gauge Perimeter" << keep << 1 << keep;
    QTest::newRow("needle none") << "gnstyle" << "None" << keep << keep << 255;
    QTest::newRow("needle centre") << "gnstyle" << "Needle From Center" << keep << keep << 0;
    QTest::newRow("reverse lines") << "gnstyle" << "Reverse Lines From Start To Finish" << keep << keep << 132;
    QTest::newRow("reverse ball") << "gnstyle" << "Reverse Ball On Inside Of Gauge Perimeter" << keep << keep << 134;
}

void PanelChoices::gaugeLookChoice()
{
    QFETCH(QString, chooser);
    QFETCH(QString, label);
    QFETCH(int, style);
    QFETCH(int, istyle);
    QFETCH(int, nstyle);
    auto g = f->add<Gauge>(ObjKind::Gauge);
    // The starting codes 9, 2 and 8 differ from the expected codes in their columns, so a choice
    // that stored nothing, or wrote to the wrong field, cannot pass.
    g->style = 9;
    g->istyle = 2;
    g->nstyle = 8;
    f->select(g);
    f->resetCounts();
    QVERIFY(choose(qobject_cast<SuperPop *>(f->w->Control(chooser)), label));
    QCOMPARE(g->style, style < 0 ? 9 : style);
    QCOMPARE(g->istyle, istyle < 0 ? 2 : istyle);
    QCOMPARE(g->nstyle, nstyle < 0 ? 8 : nstyle);
    QCOMPARE(f->host.sends, 1);
    QCOMPARE(f->host.redraws, 1);
    QCOMPARE(f->waiting(), QList<QByteArray>{f->packetOf(*g)});
}

void PanelChoices::lightChoice_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("txt");
    // The light codes are out of step with the list as well: the last group before "none" takes
    // codes from 44 to 73, so the test checks the stored code and not the position.
    QTest::newRow("A10") << "ltype" << "A10 Input (S300)" << 71 << 1;
    QTest::newRow("reverse lockup") << "ltype" << "Reverse Lockup Solenoid (K-Pro)" << 72 << 1;
    QTest::newRow("closed loop") << "ltype" << "Closed Loop (All Hondata)" << 73 << 1;
    QTest::newRow("alternator") << "ltype" << "Alternator Control Output" << 44 << 1;
    QTest::newRow("EBC") << "ltype" << "EBC Active" << 47 << 1;
    QTest::newRow("none") << "ltype" << "None" << 0 << 1;
    QTest::newRow("no text") << "ltxt" << "No Text" << 22 << 0;
}

void PanelChoices::lightChoice()
{
    QFETCH(QString, chooser);
    QFETCH(QString, label);
    QFETCH(int, type);
    QFETCH(int, txt);
    auto l = f->add<Light>(ObjKind::Light);
    l->type = 22;
    l->txt = 1;
    f->select(l);
    // Confirms that the fill moved the chooser to the row for 22. The choices below then start
    // from a known row and count as changes.
    QCOMPARE(f->w->ltype->currentText(), QStringLiteral("Fan Output"));
    f->resetCounts();
    QVERIFY(choose(qobject_cast<SuperPop *>(f->w->Control(chooser)), label));
    QCOMPARE(l->type, type);
    QCOMPARE(l->txt, txt);
    QCOMPARE(f->host.sends, 1);
    QCOMPARE(f->waiting(), QList<QByteArray>{f->packetOf(*l)});
    f->select(l);  // the stored code shows its own row again
    QCOMPARE(qobject_cast<SuperPop *>(f->w->Control(chooser))->currentText(), label);
}

void PanelChoices::choiceRefusedWhileDraggingOrFilling()
{
    auto g = f->add<Gauge>(ObjKind::Gauge);
    g->style = 0;
    g->set = 0;
    f->select(g);
    f->resetCounts();
    // While the object is being dragged, a choice must not reach it. The flag belongs to the
    // object, so it blocks the look chooser and the warning chooser alike.
    g->Dragging = true;
    QVERIFY(choose(f->w->gstyle, QStringLiteral("Top Half")));
    QVERIFY(choose(f->w->gwtype, QStringLiteral("Flash Screen Only")));
    QCOMPARE(g->style, 0);
    QCOMPARE(g->set, 0);
    QCOMPARE(f->w->gstyle->currentText(), QStringLiteral("Top Half"));  // the chooser is not set back
    g->Dragging = false;
    auto l = f->add<Light>(ObjKind::Light);
    l->type = 30;
    f->select(l);
    // The counts start again here, so the final check on sends covers the choice made under
    // Selecting.
    f->resetCounts();
    // Stands in for a fill in progress, during which chooser changes come from the program and not
    // from the user. It has to be switched off by hand afterwards.
    f->w->Selecting = true;
    QVERIFY(choose(f->w->ltype, QStringLiteral("Fuel Cut")));
    f->w->Selecting = false;
    QCOMPARE(l->type, 30);
    QCOMPARE(f->host.sends, 0);
}

// A stored code without a row (read from a file) leaves the chooser on the row
// it showed, and nothing is stored for it.
void PanelChoices::codeWithoutRowKeepsChooser()
{
    // The first gauge puts both choosers on real rows. Without it there would be no earlier row to
    // keep, and the second gauge would prove nothing.
    auto a = f->add<Gauge>(ObjKind::Gauge);
    a->style = 5;
    a->nstyle = 2;
    f->select(a);
    auto b = f->add<Gauge>(ObjKind::Gauge);
    // Style 17 falls in the gap between 16 and 20, and needle 5 in the gap between 4 and 6.
    // Neither has a row in the lists.
    b->style = 17;
    b->nstyle = 5;
    f->select(b);
    QCOMPARE(f->w->gstyle->currentText(), QStringLiteral("Top Half"));
    QCOMPARE(f->w->gnstyle->currentText(), QStringLiteral("Needle Through Gauge Perimeter"));
    QCOMPARE(b->style, 17);
    QCOMPARE(b->nstyle, 5);
    auto l = f->add<Light>(ObjKind::Light);
    // 48 has no row either, although 47 and 49 do. The fill must leave the stored type as it is.
    l->type = 48;
    f->select(l);
    QCOMPARE(l->type, 48);
}

void PanelChoices::textChoice_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("ori");
    QTest::addColumn<int>("type");
    // Each row changes one of the three codes and repeats the starting values 10, 2 and 1 for the
    // others, so a chooser that writes to a neighbouring field is caught.
    QTest::newRow("small font") << "tfont" << "Small 5x7" << 20 << 2 << 1;
    QTest::newRow("snap font") << "tfont" << "Snap 21x25" << 18 << 2 << 1;
    QTest::newRow("vertical") << "tori" << "Top To Bottom" << 10 << 1 << 1;
    QTest::newRow("left") << "tori" << "Left Align - Left To Right" << 10 << 0 << 1;
    QTest::newRow("custom") << "ttype" << "Custom" << 10 << 2 << 0;
    QTest::newRow("odometer") << "ttype" << "Odometer With Tenths" << 10 << 2 << 80;
    QTest::newRow("trip without tenths") << "ttype" << "Trip Odometer Without Tenths" << 10 << 2 << 83;
}

void PanelChoices::textChoice()
{
    QFETCH(QString, chooser);
    QFETCH(QString, label);
    QFETCH(int, font);
    QFETCH(int, ori);
    QFETCH(int, type);
    auto t = f->add<Txt>(ObjKind::Txt);
    // The length is given because the constructor without it stops at the first NUL and would drop
    // the padding.
    t->text = QByteArray("Boost\0\0\0\0\0", 10);
    t->font = 10;
    t->ori = 2;
    t->type = 1;
    f->select(t);
    f->resetCounts();
    QVERIFY(choose(qobject_cast<SuperPop *>(f->w->Control(chooser)), label));
    QCOMPARE(t->font, font);
    QCOMPARE(t->ori, ori);
    QCOMPARE(t->type, type);
    QCOMPARE(t->text, QByteArray("Boost\0\0\0\0\0", 10));  // the text travels on
    QCOMPARE(f->host.sends, 1);
    QVERIFY(f->waiting().last().contains(QByteArray("Boost\0\0\0\0\0", 10)));
}

void PanelChoices::textTyped_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("stored");
    // The stored text is always ten bytes here, filled up with NULs. The field accepts nine
    // characters at most, which leaves the last byte as a NUL.
    QTest::newRow("Boost") << "Boost" << "Boost" << QByteArray("\x42\x6F\x6F\x73\x74\0\0\0\0\0", 10);
    QTest::newRow("nine letters, tenth refused")
        << "ABCDEFGHIJ" << "ABCDEFGHI" << QByteArray("ABCDEFGHI\0", 10);
    QTest::newRow("deleted") << "" << "" << QByteArray(10, '\0');
    // One byte per character, as the preview draws them.
    QTest::newRow("accented letters are one byte each") << QString::fromUtf8("ééééé") << QString::fromUtf8("ééééé")
                                                        << QByteArray("\xE9\xE9\xE9\xE9\xE9\0\0\0\0\0", 10);
    // In UTF-8 these letters would take two bytes each and nine would not fit. With one byte each,
    // the limit stays at nine characters and the tenth is refused.
    QTest::newRow("nine accented letters, tenth refused")
        << QString::fromUtf8("°éüÿ±²µ×÷Ä") << QString::fromUtf8("°éüÿ±²µ×÷")
        << QByteArray("\xB0\xE9\xFC\xFF\xB1\xB2\xB5\xD7\xF7\0", 10);
    // A character without a byte of its own is refused; the others go on.
    QTest::newRow("euro sign refused") << QString::fromUtf8("A€B") << "AB" << QByteArray("AB\0\0\0\0\0\0\0\0", 10);
}

void PanelChoices::textTyped()
{
    QFETCH(QString, keys);
    QFETCH(QString, field);
    QFETCH(QByteArray, stored);
    auto t = f->add<Txt>(ObjKind::Txt);
    t->text = QByteArray("RPM\0\0\0\0\0\0\0", 10);
    f->select(t);
    QCOMPARE(f->w->ttext->text(), QStringLiteral("RPM"));
    f->resetCounts();
    // With everything selected, the first key replaces "RPM" in a single change, and Backspace
    // deletes it in one, so either way it costs one send.
    f->w->ttext->selectAll();
    if (keys.isEmpty())
        QTest::keyClick(f->w->ttext, Qt::Key_Backspace);
    for (const QChar key : keys)  // key by key, with the character's text (not only ASCII)
        QTest::sendKeyEvent(QTest::Click, f->w->ttext, Qt::Key_unknown, QString(key), Qt::NoModifier);
    QCOMPARE(f->w->ttext->text(), field);
    QCOMPARE(t->text, stored);
    QCOMPARE(f->host.sends, keys.isEmpty() ? 1 : field.size());  // one per accepted key
    // Repeated sends for the same object leave one waiting packet, with the latest state: typing
    // "Boost" sends five times, yet only the packet with the full word remains.
    QCOMPARE(f->waiting(), QList<QByteArray>{f->packetOf(*t)});
    // The text takes the ten bytes of the packet that start at offset 3.
    QCOMPARE(f->packetOf(*t).mid(3, 10), stored);
}

// A text of ten bytes without a NUL (from a file or the unit) is shown whole and
// kept by the fill; the user still cannot make it longer.
void PanelChoices::textOfTenBytesKeptAndNotExtended()
{
    auto t = f->add<Txt>(ObjKind::Txt);
    t->text = QByteArray("ABCDEFGHIJ");
    f->select(t);
    QCOMPARE(f->w->ttext->text(), QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(t->text, QByteArray("ABCDEFGHIJ"));
    f->resetCounts();
    // Moves the cursor to the end without selecting, so the next key would extend the text and not
    // replace it.
    f->w->ttext->end(false);
    QTest::keyClicks(f->w->ttext, QStringLiteral("K"));
    QCOMPARE(f->w->ttext->text(), QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(t->text, QByteArray("ABCDEFGHIJ"));
    QCOMPARE(f->host.sends, 0);
    QTest::keyClick(f->w->ttext, Qt::Key_Backspace);
    // Deleting brings the text back within the limit: nine characters and a closing NUL. From then
    // on the normal limit applies.
    QCOMPARE(t->text, QByteArray("ABCDEFGHI\0", 10));
    QTest::keyClicks(f->w->ttext, QStringLiteral("Z"));  // ten typed characters: refused
    QCOMPARE(f->w->ttext->text(), QStringLiteral("ABCDEFGHI"));
}

// Each byte the unit can hold, control bytes included, is shown as one
// character and stored back unchanged when the user types elsewhere in the text:
// "A", the byte, "B" selected, then "C" typed at the end.
void PanelChoices::everyByteSurvivesFillAndEdit()
{
    auto t = f->add<Txt>(ObjKind::Txt);
    // 0 is left out because NUL is the padding that ends the text. The counter is an int, since an
    // 8-bit one could never pass 0xFF and the loop would not end.
    for (int b = 0x01; b <= 0xFF; ++b) {
        // One byte for "A", one for b and eight for the rest make the ten bytes of a stored text.
        // The edited form puts "C" in place of one NUL, so its length is the same.
        const QByteArray text = QByteArray("A") + char(b) + QByteArray("B\0\0\0\0\0\0\0", 8);
        const QByteArray edited = QByteArray("A") + char(b) + QByteArray("BC\0\0\0\0\0\0", 8);
        // Names the byte in hex in the failure messages, which would otherwise not tell which of
        // the 255 rounds failed.
        const QByteArray tag = QByteArray::number(b, 16);
        t->text = text;
        f->select(t);
        // QChar(b) is the character whose code equals the byte, which is the Latin-1 mapping.
        QVERIFY2(f->w->ttext->text() == QString(QChar(u'A')) + QChar(b) + QChar(u'B'), tag);
        // Checked before typing, so that a byte changed by the fill is told apart from one changed
        // by the edit.
        QVERIFY2(t->text == text, tag);
        // The same object is used in all rounds, so what the previous round left waiting has to go
        // before this one is judged.
        f->resetCounts();
        f->w->ttext->end(false);
        QTest::keyClicks(f->w->ttext, QStringLiteral("C"));
        QVERIFY2(t->text == edited, tag + " stored " + t->text.toHex(' '));
        QVERIFY2(f->waiting() == QList<QByteArray>{f->packetOf(*t)}, tag);
        QVERIFY2(f->packetOf(*t).mid(3, 10) == edited, tag);
    }
}

// Creates a QApplication, which the widgets under test need.
QTEST_MAIN(PanelChoices)
#include "tst_panel_choices.moc"
