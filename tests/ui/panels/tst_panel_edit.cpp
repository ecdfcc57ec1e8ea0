// The edit guard and apply-and-send every panel handler goes through, and the
// numbers the location and size fields accept, without any widget.
#include "display/DisplayObjects.h"
#include "ui/panels/PanelEdit.h"
#include "ui/panels/PositionField.h"

#include <QStringList>
#include <QTest>

#include <climits>

namespace {
// The window as the guard sees it, recording redraws and sends in order.
struct FakeHost : PanelHost
{
    // Empty by default, so a fresh host has nothing selected. It is shared, which lets a test
    // check that the guard returns this very object.
    DisplayObjectPtr selected;
    bool selecting = false;
    // Redraw and Send append to the same list, so it also shows which of the two came first; two
    // counters would lose that.
    QStringList calls;

    DisplayObjectPtr SelectedObject() const override { return selected; }
    bool Selecting() const override { return selecting; }
    void Redraw() override { calls << QStringLiteral("draw"); }
    void Send(const DisplayObject &obj) override { calls << QStringLiteral("send %1").arg(int(obj.Kind())); }
};

// For a guard that asks for a Gauge, only Gauge passes: None has no object, DraggedGauge has the
// right kind at the wrong moment, and Bar is the wrong kind.
enum class Sel { None, Gauge, DraggedGauge, Bar };

DisplayObjectPtr make(Sel sel)
{
    switch (sel) {
    case Sel::None:
        return nullptr;
    case Sel::Gauge:
        return std::make_shared<Gauge>();
    case Sel::DraggedGauge: {
        auto g = std::make_shared<Gauge>();
        g->Dragging = true;
        return g;
    }
    case Sel::Bar:
        return std::make_shared<Bar>();
    }
    return nullptr;
}
} // namespace

// QTest columns and QFETCH need the metatype of a custom type. The macro has to stand at global
// scope, so it comes after the unnamed namespace closes.
Q_DECLARE_METATYPE(Sel)
Q_DECLARE_METATYPE(PanelEdit::WhileSelecting)

class PanelEditTest : public QObject
{
    Q_OBJECT
private slots:
    void chooserGuard_data();
    void chooserGuard();
    void fieldGuard_data();
    void fieldGuard();
    void redrawThenSend();
    void positionNumbers_data();
    void positionNumbers();
};

// Each refusing row breaks a single condition where it can, so a failure names the check that went
// missing.
void PanelEditTest::chooserGuard_data()
{
    QTest::addColumn<Sel>("selection");
    QTest::addColumn<bool>("selecting");
    QTest::addColumn<PanelEdit::WhileSelecting>("rule");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("rowHasCode");
    QTest::addColumn<bool>("acts");
    using R = PanelEdit::WhileSelecting;
    QTest::newRow("chosen row with code") << Sel::Gauge << false << R::Quiet << 2 << true << true;
    QTest::newRow("first row") << Sel::Gauge << false << R::Quiet << 0 << true << true;
    QTest::newRow("no row chosen") << Sel::Gauge << false << R::Quiet << -1 << true << false;
    // Act lifts only the refusal during a fill. Row -1 is still refused, even though a code is
    // supplied with it.
    QTest::newRow("no row chosen, acting chooser") << Sel::Gauge << true << R::Act << -1 << true << false;
    // A separator has a valid row number but no code, so the empty optional alone must stop it.
    QTest::newRow("separator") << Sel::Gauge << false << R::Quiet << 3 << false << false;
    QTest::newRow("during the fill") << Sel::Gauge << true << R::Quiet << 2 << true << false;
    QTest::newRow("during the fill, acting chooser") << Sel::Gauge << true << R::Act << 2 << true << true;
    QTest::newRow("nothing selected") << Sel::None << false << R::Quiet << 2 << true << false;
    QTest::newRow("another kind") << Sel::Bar << false << R::Quiet << 2 << true << false;
    QTest::newRow("being dragged") << Sel::DraggedGauge << false << R::Quiet << 2 << true << false;
}

void PanelEditTest::chooserGuard()
{
    QFETCH(Sel, selection);
    QFETCH(bool, selecting);
    QFETCH(PanelEdit::WhileSelecting, rule);
    QFETCH(int, row);
    QFETCH(bool, rowHasCode);
    QFETCH(bool, acts);
    FakeHost host;
    host.selected = make(selection);
    host.selecting = selecting;
    PanelEdit edit(host);
    // No row uses -7 as a code, so a refused call that wrote to the output anyway would show up.
    int code = -7;
    // The code travels as an optional because 0 is a real code: a plain int could not tell it from
    // a separator.
    const auto target = edit.ChooserTarget<Gauge>(row, rowHasCode ? std::optional<int>(0) : std::nullopt, code, rule);
    QCOMPARE(bool(target), acts);
    QCOMPARE(code, acts ? 0 : -7);  // code 0 is a code like any other
    if (acts)
        QCOMPARE(target.get(), host.selected.get());
    QVERIFY(host.calls.isEmpty());  // the guard itself changes nothing
}

void PanelEditTest::fieldGuard_data()
{
    QTest::addColumn<Sel>("selection");
    QTest::addColumn<bool>("selecting");
    QTest::addColumn<bool>("acts");
    QTest::newRow("gauge") << Sel::Gauge << false << true;
    QTest::newRow("gauge during the fill") << Sel::Gauge << true << true;  // fields decide for themselves
    QTest::newRow("nothing selected") << Sel::None << false << false;
    QTest::newRow("bar on the gauge page") << Sel::Bar << false << false;
    QTest::newRow("dragged gauge") << Sel::DraggedGauge << false << false;
}

// Fields have no row, code or rule to check, so only the selected object's kind and its dragging
// state decide.
void PanelEditTest::fieldGuard()
{
    QFETCH(Sel, selection);
    QFETCH(bool, selecting);
    QFETCH(bool, acts);
    FakeHost host;
    host.selected = make(selection);
    host.selecting = selecting;
    PanelEdit edit(host);
    QCOMPARE(bool(edit.FieldTarget<Gauge>()), acts);
    // Holds in the refused rows as well: the fill state is passed on whether or not there is a
    // target.
    QCOMPARE(edit.Selecting(), selecting);
}

// The host has no selected object here, so the light that is sent must be the one passed in. Its
// kind number gives the 4 in "send 4".
void PanelEditTest::redrawThenSend()
{
    FakeHost host;
    PanelEdit edit(host);
    Light light;
    edit.RedrawAndSend(light);
    QCOMPARE(host.calls, (QStringList{"draw", "send 4"}));
}

// In refused rows the stored column is a filler 0 and is not compared.
void PanelEditTest::positionNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("radius");  // the gauge radius: above 0 as well
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");
    QTest::newRow("12") << "12" << false << true << 12;
    QTest::newRow("1") << "1" << false << true << 1;
    QTest::newRow("254 largest") << "254" << false << true << 254;
    QTest::newRow("255 refused") << "255" << false << false << 0;
    QTest::newRow("300 refused") << "300" << false << false << 0;
    // The fraction is dropped, not rounded: rounding would make this 255, which is refused.
    QTest::newRow("254.9 below the bound") << "254.9" << false << true << 254;
    QTest::newRow("12.5 whole part") << "12.5" << false << true << 12;
    QTest::newRow("-5 kept with its sign") << "-5" << false << true << -5;
    QTest::newRow("empty gives 0") << "" << false << true << 0;
    QTest::newRow("letters give 0") << "abc" << false << true << 0;
    QTest::newRow("number then letters") << "7px" << false << true << 7;
    // Converting -1e20 straight to int is undefined in C++, so the value has to be clamped to the
    // int range first.
    QTest::newRow("huge negative saturates") << "-1e20" << false << true << INT_MIN;
    QTest::newRow("huge refused") << "1e20" << false << false << 0;
    QTest::newRow("radius 0 refused") << "0" << true << false << 0;
    QTest::newRow("radius empty refused") << "" << true << false << 0;
    QTest::newRow("radius -3 refused") << "-3" << true << false << 0;
    // The test for above 0 looks at the number before its fraction is dropped. 0.5 passes and is
    // stored as 0, although a typed 0 is refused.
    QTest::newRow("radius 0.5 accepted") << "0.5" << true << true << 0;
    QTest::newRow("radius 254") << "254" << true << true << 254;
    QTest::newRow("radius 255 refused") << "255" << true << false << 0;
}

void PanelEditTest::positionNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, radius);
    QFETCH(bool, accepted);
    QFETCH(int, stored);
    // An empty result means refused, which keeps it apart from an accepted 0 such as the one from
    // empty text.
    const auto value = PositionField::Accept(
        text, radius ? PositionField::Bound::PositiveBelowLimit : PositionField::Bound::BelowLimit);
    QCOMPARE(value.has_value(), accepted);
    // Reading an empty optional is undefined, so the value is compared only in accepted rows.
    if (accepted)
        QCOMPARE(*value, stored);
}

QTEST_APPLESS_MAIN(PanelEditTest)
#include "tst_panel_edit.moc"
