// Creating and removing objects, and palette drops with their limits.
#include "EditorFixture.h"

#include "editor/EditorGeometry.h"

using namespace editortest;

namespace {
// Creates objects by palette drop or direct Add calls and removes them again, checking the lists,
// the drawing order, the messages and the packets. A drop is turned into device coordinates,
// checked against the limits, added to its kind's list and to the order of the page shown, then
// sent in one "sl" to "sr" bracket. Removal closes the gap left in that order and sends only when
// asked to. Positions start at 1 and count within a page, while the number sent with an object
// counts within its kind. Spec::WaitR is shared state, so a test that sets it must clear it.
int count(const Fixture &f, ObjKind kind)
{
    return f.editor->Count(kind);
}
} // namespace

class ObjectsDropsTest : public QObject
{
    Q_OBJECT
private slots:
    void dropCreatesTheObjectInOneBatch();
    void dropDefaults_data();
    void dropDefaults();
    void limits_data();
    void limits();
    void oneGraphPerPage();
    void ignoredDrops();
    void dropAfterWaitingRequests();
    void dropOnThirdPage();
    void addWithoutSendingQueuesNothing();
    void removeKeepsTheOrderDense();
    void removeOfAnotherPagesObject();
    void removeWithSendNowResendsInABracket();
};

// Screen (60, 30) becomes device (20, 10). The whole exchange is compared byte for byte and in
// order, and afterwards neither a queued packet nor the busy flag may be left.
void ObjectsDropsTest::dropCreatesTheObjectInOneBatch()
{
    Fixture f;
    f.host->link.isConnected = true;
    dropItem(f, "Bar", 60, 30);
    QCOMPARE(f.lcd->bars.size(), 1);
    const auto bar = f.lcd->bars.first();
    QCOMPARE(bar->x, 20);
    QCOMPARE(bar->y, 10);
    QCOMPARE(f.host->order, QList<DisplayObjectPtr>{bar});
    // "sl", the bar (number 1 at (20, 10), 20 x 10, col 1, page 2, pos 1), the
    // totals, "sr"; the add returns once the queue has drained.
    const QByteArrayList expected = {
        "sl",
        QByteArray::fromHex("7762" "01" "140a140a" "0000" "0000" "0000" "0000" "01" "02" "01" "00" "00" "4f"),
        QByteArray::fromHex("7773" "0000010000" "4f"),
        "sr",
    };
    QCOMPARE(f.sent, expected);
    QVERIFY(f.host->link.Packets.isEmpty());
    QVERIFY(!Spec::WaitR); // answered
    QVERIFY(f.messages.isEmpty());
}

void ObjectsDropsTest::dropDefaults_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<int>("kind");
    QTest::newRow("Gauge") << QByteArray("Gauge") << int(ObjKind::Gauge);
    QTest::newRow("Text") << QByteArray("Text") << int(ObjKind::Txt);
    QTest::newRow("Bar") << QByteArray("Bar") << int(ObjKind::Bar);
    QTest::newRow("Light") << QByteArray("Light") << int(ObjKind::Light);
    QTest::newRow("Graph") << QByteArray("Graph") << int(ObjKind::Graph);
    // The kind's name is compared ignoring case.
    QTest::newRow("gauge") << QByteArray("gauge") << int(ObjKind::Gauge);
    QTest::newRow("TEXT") << QByteArray("TEXT") << int(ObjKind::Txt);
    QTest::newRow("bAR") << QByteArray("bAR") << int(ObjKind::Bar);
    QTest::newRow("light") << QByteArray("light") << int(ObjKind::Light);
    QTest::newRow("GRAPH") << QByteArray("GRAPH") << int(ObjKind::Graph);
}

// The object is looked up through the drawing order, not through its kind's list, so one body
// serves every row. The fields checked in the switch are what a fresh drop starts with.
void ObjectsDropsTest::dropDefaults()
{
    QFETCH(QByteArray, item);
    QFETCH(int, kind);
    Fixture f;
    // 61 / 3 is 20.33 and 32 / 3 is 10.67; both lose their fraction, so the second does not become
    // 11.
    dropItem(f, item, 61, 32); // truncated to device (20, 10)
    QCOMPARE(f.host->order.size(), 1);
    const DisplayObjectPtr obj = f.host->order.first();
    QCOMPARE(int(obj->Kind()), kind);
    QCOMPARE(obj->page, 2);
    QCOMPARE(obj->pos, 1);
    QVERIFY(!obj->isSelected());
    QCOMPARE(EditorGeometry::X(*obj), 20);
    QCOMPARE(EditorGeometry::Y(*obj), 10);
    switch (obj->Kind()) {
    case ObjKind::Gauge: {
        const auto &g = static_cast<const Gauge &>(*obj);
        QCOMPARE(g.radius, 20);
        QCOMPARE(g.max, 1);
        QCOMPARE(g.col, 1);
        QCOMPARE(g.min, 0);
        break;
    }
    case ObjKind::Txt: {
        const auto &t = static_cast<const Txt &>(*obj);
        QCOMPARE(t.style, 2);
        QVERIFY(t.text.isEmpty());
        break;
    }
    case ObjKind::Light: QCOMPARE(static_cast<const Light &>(*obj).radius, 3); break;
    case ObjKind::Bar: {
        const auto &b = static_cast<const Bar &>(*obj);
        QCOMPARE(b.width, 20);
        QCOMPARE(b.height, 10);
        QCOMPARE(b.col, 1);
        break;
    }
    case ObjKind::Graph: {
        const auto &g = static_cast<const Graph &>(*obj);
        QCOMPARE(g.width, 20);
        QCOMPARE(g.height, 10);
        QCOMPARE(g.col, 1);
        break;
    }
    case ObjKind::None: QFAIL("no kind"); break;
    }
    // The object's letters are taken from the second packet itself, as they differ by kind. What
    // this pins is the sequence: one object packet, the totals, and the bracket around them.
    QCOMPARE(f.letters(), (QStringList{"sl", QString::fromLatin1(f.sent.at(1).left(2)), "ws", "sr"}));
}

void ObjectsDropsTest::limits_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("message");
    QTest::newRow("gauges") << QByteArray("Gauge") << int(ObjKind::Gauge) << 20
                            << "You've reached your limit of 20 gauges!";
    QTest::newRow("texts") << QByteArray("Text") << int(ObjKind::Txt) << 40 << "You've reached your limit of 40 texts!";
    QTest::newRow("bars") << QByteArray("Bar") << int(ObjKind::Bar) << 42 << "You've reached your limit of 42 bars!";
    QTest::newRow("lights") << QByteArray("Light") << int(ObjKind::Light) << 25
                            << "You've reached your limit of 25 lights!";
    QTest::newRow("graphs") << QByteArray("Graph") << int(ObjKind::Graph) << 5
                            << "You've reached your limit of 5 graphs!";
}

// The object that reaches the limit is accepted without a word. The next drop is refused with the
// message, and nothing is sent or added to the page.
void ObjectsDropsTest::limits()
{
    QFETCH(QByteArray, item);
    QFETCH(int, kind);
    QFETCH(int, limit);
    QFETCH(QString, message);
    Fixture f;
    // One short of the limit, spread over pages 1 to 4 (stored 2 to 5); the drop
    // goes onto the empty fifth page.
    f.page = 6;
    // For graphs this makes four, one on each of the stored pages 2 to 5, so the rule of one graph
    // per page does not get in the way. With gauges the 19 objects go round the same four pages.
    for (int i = 0; i < limit - 1; ++i) {
        f.page = 2 + i % 4;
        QVERIFY(f.editor->Add(ObjKind(kind), false, 1, 1));
    }
    f.page = 6;
    // Setting the page number does not reload the order, which still lists what the loop added. It
    // is emptied by hand to stand for the empty page, so the size of 1 checked below counts the
    // accepted drop alone.
    f.host->order.clear();
    dropItem(f, item, 30, 30);
    QCOMPARE(count(f, ObjKind(kind)), limit);
    QVERIFY(f.messages.isEmpty());
    f.forget();
    dropItem(f, item, 60, 60);
    QCOMPARE(count(f, ObjKind(kind)), limit);
    QCOMPARE(f.messages, QStringList{message});
    QVERIFY(f.traffic().isEmpty());
    QCOMPARE(f.host->order.size(), 1);
    // Other callers get nothing, silently.
    QVERIFY(!f.editor->Add(ObjKind(kind), false, 0, 0));
    QCOMPARE(f.messages.size(), 1);
}

// The count runs over every page for the limit, but over the page shown for this rule.
void ObjectsDropsTest::oneGraphPerPage()
{
    Fixture f;
    f.make<Graph>(10, 10);
    dropItem(f, "Graph", 150, 150);
    QCOMPARE(f.messages, QStringList{"Only One Real-Time Graph Can Be Added Per Page."});
    QCOMPARE(f.lcd->Graphs.size(), 1);
    QVERIFY(f.traffic().isEmpty());
    // Unlike the limit on a kind, this refusal gives its message to direct callers as well, hence
    // the second message.
    QVERIFY(!f.editor->AddGraph(false, 50, 50));
    QCOMPARE(f.messages.size(), 2);
    // At five graphs in all, the limit speaks first.
    for (int pg = 3; pg <= 6; ++pg)
        f.make<Graph>(10, 10, pg);
    f.messages.clear();
    // The page shown still has its graph, so both rules would refuse this drop; the limit is
    // tested first and only its message appears.
    dropItem(f, "Graph", 150, 150);
    QCOMPARE(f.messages, QStringList{"You've reached your limit of 5 graphs!"});
}

// Each of these drops fails for a different reason and leaves no trace, not even a message: the
// canvas is busy, the name is unknown, or the data has the wrong format. Names ignore case but
// must match in full, so a plural or a trailing space is enough to refuse one.
void ObjectsDropsTest::ignoredDrops()
{
    Fixture f;
    Spec::WaitR = true;
    dropItem(f, "Gauge", 60, 60);
    // Cleared so that the drops below are refused for their own reasons and not because the canvas
    // is busy.
    Spec::WaitR = false;
    dropItem(f, "Needle", 60, 60);
    dropItem(f, "Gauges", 60, 60);
    dropItem(f, "gauge ", 60, 60);
    // The name is valid here, but it is offered as text/plain, which is not the format that the
    // canvas reads.
    dropItem(f, "Gauge", 60, 60, QStringLiteral("text/plain"));
    QVERIFY(f.host->order.isEmpty());
    QVERIFY(f.messages.isEmpty());
    QVERIFY(f.traffic().isEmpty());
}

// Packets already queued go out first, and the drop's bracket follows them unbroken. If they
// landed between "sl" and "sr", the batch would no longer be one unit.
void ObjectsDropsTest::dropAfterWaitingRequests()
{
    Fixture f;
    f.host->link.AddPacket(AckO, "ss");
    f.host->link.AddPacket(AckO, "sg");
    dropItem(f, "Light", 30, 30);
    QCOMPARE(f.letters(), (QStringList{"ss", "sg", "sl", "wl", "ws", "sr"}));
}

// Three objects stand on stored page 4, so the new gauge is fourth. The light on page 2 is not
// counted, since positions are kept per page.
void ObjectsDropsTest::dropOnThirdPage()
{
    Fixture f;
    f.page = 4;
    f.make<Bar>(1, 1, 4);
    f.make<Txt>(1, 1, 4);
    f.make<Light>(1, 1, 4);
    f.make<Light>(1, 1, 2);
    dropItem(f, "Gauge", 60, 60);
    const DisplayObjectPtr g = f.host->order.last();
    QCOMPARE(g->page, 4);
    QCOMPARE(g->pos, 4);
}

// With sending off, the text still gets its defaults and its place in the order, but nothing is
// queued and DeselectAll is not raised. The caller is left to send the layout.
void ObjectsDropsTest::addWithoutSendingQueuesNothing()
{
    Fixture f;
    QSignalSpy deselect(f.lcd.get(), &LCD::DeselectAll);
    auto t = f.editor->AddText(false, 50, 50);
    QVERIFY(t);
    QCOMPARE(t->style, 2);
    QVERIFY(t->text.isEmpty());
    QCOMPARE(t->pos, 1);
    QVERIFY(f.traffic().isEmpty());
    QCOMPARE(deselect.count(), 0);
}

// Taking out the second of four moves the later ones up: c goes from 3 to 2 and d from 4 to 3.
// Removing the last one changes no other position.
void ObjectsDropsTest::removeKeepsTheOrderDense()
{
    Fixture f;
    auto a = f.make<Bar>(1, 1);
    auto b = f.make<Txt>(2, 2);
    auto c = f.make<Light>(3, 3);
    auto d = f.make<Bar>(4, 4);
    f.editor->Sel(b, false);
    f.editor->Remove(b, false);
    QCOMPARE(f.host->order, (QList<DisplayObjectPtr>{a, c, d}));
    QCOMPARE(a->pos, 1);
    QCOMPARE(c->pos, 2);
    QCOMPARE(d->pos, 3);
    QVERIFY(f.lcd->txts.isEmpty());
    // The caller deselects: the removed object is still selected.
    QCOMPARE(f.lcd->SelObj, QList<DisplayObjectPtr>{b});
    f.editor->Remove(d, false);
    QCOMPARE(a->pos, 1);
    QCOMPARE(c->pos, 2);
    QCOMPARE(f.lcd->bars, QList<std::shared_ptr<Bar>>{a});
    // A null object is ignored even when sending is asked for, so no empty batch goes out.
    f.editor->Remove(nullptr, true);
    QVERIFY(f.traffic().isEmpty());
}

// The removed bar has the same position as a but is on page 5. Removal must go by the object and
// its page: matching on the number alone would take a out of the order or move b up to 1.
void ObjectsDropsTest::removeOfAnotherPagesObject()
{
    Fixture f;
    auto a = f.make<Bar>(1, 1);
    auto b = f.make<Bar>(2, 2);
    auto elsewhere = f.make<Bar>(3, 3, 5);
    elsewhere->pos = 1;
    f.editor->Remove(elsewhere, false);
    QCOMPARE(a->pos, 1);
    QCOMPARE(b->pos, 2);
    QCOMPARE(f.host->order, (QList<DisplayObjectPtr>{a, b}));
    QCOMPARE(f.lcd->bars, (QList<std::shared_ptr<Bar>>{a, b}));
}

// Removing one object renumbers others of its kind, so the complete layout is sent again, the
// light on page 3 included.
void ObjectsDropsTest::removeWithSendNowResendsInABracket()
{
    Fixture f;
    f.make<Gauge>(1, 1);
    auto b = f.make<Bar>(2, 2);
    auto c = f.make<Bar>(3, 3);
    f.make<Light>(4, 4, 3);
    f.editor->Remove(b, true);
    // Every object of every page, the totals, then the close; c is now bar 1.
    QCOMPARE(f.letters(), (QStringList{"sl", "wg", "wb", "wl", "ws", "sr"}));
    const QByteArrayList t = f.traffic();
    // Byte 2 is the bar's number and byte 3 its x, which identifies it as c. Its number within the
    // bars is 1 while its position on the page is 2, behind the gauge.
    QCOMPARE(t.at(2).at(2), char(1));
    QCOMPARE(t.at(2).at(3), char(3));
    // The totals count one gauge, one bar and one light; the removed bar is already left out.
    QCOMPARE(t.at(4), QByteArray::fromHex("7773" "0100010100" "4f"));
    QCOMPARE(c->pos, 2);
}

QTEST_MAIN(ObjectsDropsTest)
#include "tst_objects_drops.moc"
