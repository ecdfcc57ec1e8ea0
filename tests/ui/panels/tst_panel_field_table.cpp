// Every editable kind of panel field, typed into key by key: what the selected
// object holds after each keystroke, and what its last queued write packet
// carries for the field.
#include "PanelWindowFixture.h"
#include "ui/panels/FormControls.h"

#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using Steps = QList<int>;

namespace {
// Two-byte field of a packet, high byte first.
int word(const QByteArray &packet, int at)
{
    return (quint8(packet.at(at)) << 8) | quint8(packet.at(at + 1));
}

// Offsets in the written packets: two letters, the object number, the record.
namespace at {
constexpr int gaugeSegments = 9, gaugeMin = 12, gaugeMax = 14, gaugeWarn = 16;
constexpr int barMin = 7, barMax = 9, barWarn = 11;
} // namespace at

QByteArrayList objectPackets(const QList<QByteArray> &waiting, const char *letters)
{
    QByteArrayList out;
    for (const QByteArray &p : waiting) {
        if (p.startsWith(letters))
            out.append(p);
    }
    return out;
}

constexpr int kPlain = 1;   // RPM: raw value = the typed number
constexpr int kVolts = 4;   // TPS Voltage: 5/255 V steps
constexpr int kTrim = 67;   // Short Term O2 Correction: percent + 100
constexpr int kMap = 7;     // Calculated MAP: gauge PSI up to 59

struct FieldInfo
{
    ObjKind kind;
    std::function<int(const DisplayObject &)> property;
    int wireAt;      // offset in the written packet
    int wireBytes;   // 1 or 2
};

template<class T>
std::function<int(const DisplayObject &)> prop(int T::*member)
{
    return [member](const DisplayObject &o) { return static_cast<const T &>(o).*member; };
}

FieldInfo infoFor(const QString &field)
{
    static const QHash<QString, FieldInfo> fields = {
        {"gseg", {ObjKind::Gauge, prop<Gauge>(&Gauge::segments), at::gaugeSegments, 1}},
        {"gmin", {ObjKind::Gauge, prop<Gauge>(&Gauge::min), at::gaugeMin, 2}},
        {"gmax", {ObjKind::Gauge, prop<Gauge>(&Gauge::max), at::gaugeMax, 2}},
        {"gwarn", {ObjKind::Gauge, prop<Gauge>(&Gauge::warn), at::gaugeWarn, 2}},
        {"bmin", {ObjKind::Bar, prop<Bar>(&Bar::min), at::barMin, 2}},
        {"bmax", {ObjKind::Bar, prop<Bar>(&Bar::max), at::barMax, 2}},
        {"bwarn", {ObjKind::Bar, prop<Bar>(&Bar::warn), at::barWarn, 2}},
        {"grmin", {ObjKind::Graph, prop<Graph>(&Graph::min), at::barMin, 2}},
        {"grmax", {ObjKind::Graph, prop<Graph>(&Graph::max), at::barMax, 2}},
        {"grwarn", {ObjKind::Graph, prop<Graph>(&Graph::warn), at::barWarn, 2}},
    };
    return fields.value(field);
}

const char *lettersOf(ObjKind kind)
{
    switch (kind) {
    case ObjKind::Gauge: return "wg";
    case ObjKind::Bar: return "wb";
    case ObjKind::Graph: return "wx";
    default: return "w?";
    }
}
} // namespace

class PanelFieldTable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        fixture = std::make_unique<PanelWindow>();
        fixture->holdSendsOnPanelPage();
    }
    void cleanupTestCase() { fixture.reset(); }
    // A row that failed half-way leaves its object behind; the next row starts
    // from an empty canvas all the same (five leftover graphs would refuse a sixth).
    void cleanup()
    {
        const QList<DisplayObjectPtr> left = fixture->w->Order;
        for (const DisplayObjectPtr &obj : left)
            fixture->w->Editor->Remove(obj, false);
    }
    void typed_data();
    void typed();

private:
    std::unique_ptr<PanelWindow> fixture;
};

void PanelFieldTable::typed_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("code");      // the object's data item
    QTest::addColumn<QString>("keys");  // typed over the field's text; "" deletes it
    QTest::addColumn<Steps>("stored");  // the property after each keystroke
    QTest::addColumn<int>("wire");      // the field in the last queued packet; -1: none queued
    auto row = [](const char *tag, const char *field, int code, const char *keys, Steps stored, int wire) {
        QTest::newRow(tag) << QString::fromLatin1(field) << code << QString::fromUtf8(keys) << stored << wire;
    };
    // Position and size fields key by key (their other cases: tst_panel_fields).
    row("gseg 12 via 1, 12", "gseg", kPlain, "12", {1, 12}, 12);
    row("gseg 255 refused at the third key", "gseg", kPlain, "255", {2, 25, 25}, 25);
    // Range fields.
    row("gmin emptied", "gmin", kPlain, "", {0}, 0);
    row("bmin letters", "bmin", kPlain, "abc", {0, 0, 0}, 0);
    row("gmin volts", "gmin", kVolts, "4.5", {204, 204, 230}, 230);
    row("gmin negative refused", "gmin", kPlain, "-5", {0, 0}, 0);
    row("bmin 2000 V refused", "bmin", kVolts, "2000", {102, 1020, 10200, 10200}, 10200);
    row("gmax 2000 V refused", "gmax", kVolts, "2000", {102, 1020, 10200, 10200}, 10200);
    row("grmax 70000 refused", "grmax", kPlain, "70000", {7, 70, 700, 7000, 7000}, 7000);
    row("gmax 0 becomes 1", "gmax", kPlain, "0", {1}, 1);
    row("gmax 0 volts becomes 1", "gmax", kVolts, "0", {51}, 51);
    row("gmax emptied keeps", "gmax", kPlain, "", {500}, -1);
    row("bmax 0 stored", "bmax", kPlain, "0", {0}, 0);
    row("grmax -3 refused", "grmax", kPlain, "-3", {0, 0}, 0);
    row("gwarn -5 refused", "gwarn", kPlain, "-5", {0, 0}, 0);
    // A raw value below 0 is refused in every field that can produce one (the
    // gauge maximum raises any figure below 1 first).
    row("bmin -1 V refused", "bmin", kVolts, "-1", {0, 0}, 0);
    row("bmax -3 refused", "bmax", kPlain, "-3", {0, 0}, 0);
    row("bwarn -40000 refused", "bwarn", kPlain, "-40000", {0, 0, 0, 0, 0, 0}, 0);
    row("grmin trim -150 refused", "grmin", kTrim, "-150", {100, 99, 85, 85}, 85);
    row("grwarn -5 refused", "grwarn", kPlain, "-5", {0, 0}, 0);
    row("gmin MAP -20 psi refused", "gmin", kMap, "-20", {1013, 875, 875}, 875);
    row("gwarn trim -101 refused", "gwarn", kTrim, "-101", {100, 99, 90, 90}, 90);
    row("bwarn 65534", "bwarn", kPlain, "65534", {6, 65, 655, 6553, 65534}, 65534);
    row("bwarn 70000 refused", "bwarn", kPlain, "70000", {7, 70, 700, 7000, 7000}, 7000);
    row("grwarn 65535 refused", "grwarn", kPlain, "65535", {6, 65, 655, 6553, 6553}, 6553);
    row("gwarn 300 V", "gwarn", kVolts, "300", {153, 1530, 15300}, 15300);
    row("gwarn 2000 V refused", "gwarn", kVolts, "2000", {102, 1020, 10200, 10200}, 10200);
    row("grwarn emptied", "grwarn", kPlain, "", {0}, 0);
}

void PanelFieldTable::typed()
{
    QFETCH(QString, field);
    QFETCH(int, code);
    QFETCH(QString, keys);
    QFETCH(Steps, stored);
    QFETCH(int, wire);
    const FieldInfo info = infoFor(field);
    QVERIFY(info.property);
    VOZErod *w = fixture->w;
    EditField *edit = qobject_cast<EditField *>(w->Control(field));
    QVERIFY(edit);

    DisplayObjectPtr obj = w->Editor->Add(info.kind, false, 40, 40);
    QVERIFY(obj);
    obj->type = code;
    if (auto g = std::dynamic_pointer_cast<Gauge>(obj))
        g->max = 500;
    fixture->select(obj);
    QCOMPARE(w->Info->currentIndex(), int(info.kind));
    fixture->resetCounts();

    Steps seen;
    if (keys.isEmpty()) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        seen.append(info.property(*obj));
    } else {
        edit->selectAll();
        for (const QChar key : keys) {
            QTest::keyClicks(edit, QString(key));
            seen.append(info.property(*obj));
        }
    }
    QCOMPARE(seen, stored);

    const QByteArrayList packets = objectPackets(fixture->waiting(), lettersOf(info.kind));
    if (wire < 0) {
        QVERIFY(packets.isEmpty());
    } else {
        QCOMPARE(packets.size(), 1);  // a burst of edits leaves one packet waiting
        const QByteArray &p = packets.last();
        QCOMPARE(info.wireBytes == 2 ? word(p, info.wireAt) : int(quint8(p.at(info.wireAt))), wire);
    }
    w->Editor->Remove(obj, false);
}

QTEST_MAIN(PanelFieldTable)
#include "tst_panel_field_table.moc"
