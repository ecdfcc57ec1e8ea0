// The property panel's form: six pages, page 0 empty, and on pages 1 to 5 every
// label, field and value chooser with its place, caption and flags.
#include "ui/panels/FormControls.h"
#include "ui/panels/PropertyPanel.h"
#include "ui/panels/SuperPop.h"

#include <QLabel>
#include <QTest>

namespace {
// Places are counted from the window's content area, as the form gives them.
QRect contentPlace(const QWidget *control)
{
    // Maps the control's corner to its top-level window, here the panel itself, and adds the
    // panel's own offset in the content area. A field expected at x 948 therefore sits at 948 -
    // kLeft inside the panel. This holds only while the panel has no parent window.
    return QRect(control->mapTo(control->window(), QPoint(0, 0))
                     + QPoint(PropertyPanel::kLeft, PropertyPanel::kTop),
                 control->size());
}
} // namespace

// All tests share one panel, and Qt Test runs the slots in the order they are declared. That order
// matters: pages() needs page 0 still current, and fields() needs every field still empty, while
// the later tests type into ttext and turn the pages.
class PropertyPanelForm : public QObject
{
    Q_OBJECT
private slots:
    void pages();
    void fields_data();
    void fields();
    void labels_data();
    void labels();
    void choosersStartEmpty();
    void textFieldRefusesTenthCharacter();
    void pageShowsOnlyItsControls();

private:
    PropertyPanel panel;
};

void PropertyPanelForm::pages()
{
    QCOMPARE(panel.count(), 6);
    QCOMPARE(panel.currentIndex(), 0);
    QVERIFY(panel.widget(0)->children().isEmpty());
    // 92 is the 46 rows of fields_data() plus the 46 rows of labels_data(). A control added to the
    // form changes this figure and needs a row in one of the two tables.
    QCOMPARE(panel.ControlNames().size(), 92);
}

void PropertyPanelForm::fields_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("readOnly");
    // Narrow fields share their left edge and size, so a row gives only the top. The tops follow
    // no common step between pages: gy, ty and ly sit at 76, by and gry at 77.
    auto row = [](const char *name, int page, int top, bool readOnly) {
        QTest::newRow(name) << page << QRect(948, top, 40, 20) << readOnly;
    };
    row("gx", 1, 54, true); row("gy", 1, 76, true); row("grad", 1, 98, true);
    row("gseg", 1, 137, false); row("gsegs", 1, 159, false); row("gsege", 1, 181, false);
    row("gmin", 1, 220, false); row("gmax", 1, 242, false); row("gwarn", 1, 264, false);
    row("tx", 2, 54, true); row("ty", 2, 76, true);
    // The text field is written out because it has the choosers' left edge and width (928, 74)
    // instead of the narrow 948 and 40.
    QTest::newRow("ttext") << 2 << QRect(928, 119, 74, 20) << false;
    row("bx", 3, 54, true); row("by", 3, 77, true); row("bwidth", 3, 99, false); row("bht", 3, 121, false);
    row("bmin", 3, 160, false); row("bmax", 3, 182, false); row("bwarn", 3, 204, false);
    row("lx", 4, 54, true); row("ly", 4, 76, true); row("lrad", 4, 98, true);
    row("grx", 5, 54, true); row("gry", 5, 77, true); row("grwidth", 5, 99, false); row("grht", 5, 121, false);
    row("grmin", 5, 160, false); row("grmax", 5, 182, false); row("grwarn", 5, 204, false);
    // The closing false only fills the readOnly column: fields() checks that flag on an EditField
    // and ignores it for a chooser.
    auto chooser = [](const char *name, int page, int top) {
        QTest::newRow(name) << page << QRect(928, top, 74, 20) << false;
    };
    chooser("gwt", 1, 296); chooser("gwtype", 1, 324); chooser("gstyle", 1, 374); chooser("gistyle", 1, 402);
    chooser("gnstyle", 1, 430); chooser("gtype", 1, 458);
    chooser("tfont", 2, 145); chooser("tori", 2, 169); chooser("ttype", 2, 193);
    chooser("bwt", 3, 236); chooser("bwtype", 3, 264); chooser("btype", 3, 304);
    chooser("ltype", 4, 130); chooser("ltxt", 4, 162);
    chooser("grwt", 5, 236); chooser("grwtype", 5, 264); chooser("grtype", 5, 304);
}

void PropertyPanelForm::fields()
{
    QFETCH(int, page);
    QFETCH(QRect, place);
    QFETCH(bool, readOnly);
    // The row's tag is also the control's name, so a row in the table must be spelled exactly as
    // the form names the control.
    QWidget *control = panel.Control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    // The place alone would not show a control put on the wrong page, since pages reuse the same
    // coordinates: gx, tx, bx, lx and grx all share one rectangle.
    QCOMPARE(control->parentWidget(), panel.widget(page));
    QCOMPARE(contentPlace(control), place);
    if (auto *field = qobject_cast<EditField *>(control)) {
        QCOMPARE(field->isReadOnly(), readOnly);
        QVERIFY(field->text().isEmpty());
    } else {
        // Whatever is not an edit field must be a value chooser; no third kind of control passes.
        QVERIFY(qobject_cast<SuperPop *>(control));
    }
}

void PropertyPanelForm::labels_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    // The left edge (853) and the height (20) are the same for every label and are added in
    // labels(). The "Y Location:" labels are all at 77, even beside fields at 76, so a label's top
    // cannot be taken from its field.
    const struct { const char *name; int page, top, width; const char *text; } rows[] = {
        {"StaticText13", 1, 54, 63, "X Location:"}, {"StaticText14", 1, 77, 63, "Y Location:"},
        {"StaticText15", 1, 98, 63, "Radius:"}, {"StaticText16", 1, 137, 63, "Segments:"},
        {"StaticText17", 1, 159, 83, "Start Segment:"}, {"StaticText18", 1, 181, 83, "End Segment:"},
        {"StaticText19", 1, 220, 83, "Minimum Value:"}, {"StaticText20", 1, 242, 83, "Maximum Value:"},
        {"StaticText21", 1, 264, 83, "Warning Value:"}, {"StaticText34", 1, 296, 76, "Warn Trigger:"},
        {"StaticText35", 1, 324, 69, "Warn Type:"}, {"StaticText22", 1, 374, 69, "Gauge Style:"},
        {"StaticText23", 1, 402, 69, "Increment:"}, {"StaticText24", 1, 430, 69, "Needle Style:"},
        {"StaticText25", 1, 458, 69, "Type:"},
        {"StaticText26", 2, 54, 63, "X Location:"}, {"StaticText27", 2, 77, 63, "Y Location:"},
        {"StaticText29", 2, 119, 63, "Text:"}, {"StaticText31", 2, 145, 69, "Font:"},
        {"StaticText33", 2, 169, 69, "Orientation:"}, {"StaticText32", 2, 193, 69, "Type:"},
        {"StaticText38", 3, 54, 63, "X Location:"}, {"StaticText39", 3, 77, 63, "Y Location:"},
        {"StaticText40", 3, 99, 83, "Width:"}, {"StaticText41", 3, 121, 83, "Height:"},
        {"StaticText42", 3, 160, 83, "Minimum Value:"}, {"StaticText43", 3, 182, 83, "Maximum Value:"},
        {"StaticText44", 3, 204, 83, "Warning Value:"}, {"StaticText36", 3, 236, 76, "Warn Trigger:"},
        {"StaticText37", 3, 264, 69, "Warn Type:"}, {"StaticText45", 3, 304, 69, "Type:"},
        {"StaticText46", 4, 54, 63, "X Location:"}, {"StaticText47", 4, 77, 63, "Y Location:"},
        {"StaticText48", 4, 98, 63, "Radius:"}, {"StaticText49", 4, 130, 69, "Type:"},
        {"StaticText50", 4, 162, 69, "Add Text:"},
        {"StaticText64", 5, 54, 63, "X Location:"}, {"StaticText65", 5, 77, 63, "Y Location:"},
        {"StaticText66", 5, 99, 83, "Width:"}, {"StaticText67", 5, 121, 83, "Height:"},
        {"StaticText68", 5, 160, 83, "Minimum Value:"}, {"StaticText69", 5, 182, 83, "Maximum Value:"},
        {"StaticText70", 5, 204, 83, "Warning Value:"}, {"StaticText62", 5, 236, 76, "Warn Trigger:"},
        {"StaticText63", 5, 264, 69, "Warn Type:"}, {"StaticText71", 5, 304, 69, "Type:"},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.page << r.top << r.width << QString::fromLatin1(r.text);
}

void PropertyPanelForm::labels()
{
    QFETCH(int, page);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(QString, text);
    QLabel *label = panel.Label(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), panel.widget(page));
    QCOMPARE(label->text(), text);
    QCOMPARE(contentPlace(label), QRect(853, top, width, 20));
}

// The form only places the choosers; their rows are not its business. A combo box without rows has
// the current index -1.
void PropertyPanelForm::choosersStartEmpty()
{
    for (const QString &name : panel.ControlNames()) {
        // The names cover labels and edit fields too, for which the chooser lookup gives null, so
        // those are passed over.
        if (SuperPop *chooser = panel.Chooser(name)) {
            QCOMPARE(chooser->count(), 0);
            QCOMPARE(chooser->currentIndex(), -1);
        }
    }
}

void PropertyPanelForm::textFieldRefusesTenthCharacter()
{
    EditField *text = panel.Field(QStringLiteral("ttext"));
    // Ten keys are sent one by one. The first nine are taken and the tenth, "9", is refused, which
    // leaves "012345678".
    QTest::keyClicks(text, QStringLiteral("0123456789"));
    QCOMPARE(text->text(), QStringLiteral("012345678"));
    // A validator, not a maximum length: text set by code is not cut.
    QVERIFY(text->maxLength() > 10);
    // QLineEdit cuts text set by code at its maximum length but does not put it through the
    // validator. Ten letters staying whole therefore shows that the limit of nine applies to
    // typing alone.
    text->setText(QStringLiteral("ABCDEFGHIJ"));
    QCOMPARE(text->text(), QStringLiteral("ABCDEFGHIJ"));
    for (const char *other : {"gmin", "bwarn", "grmax"})
        QVERIFY(panel.Field(QString::fromLatin1(other))->maxLength() > 9);
}

// A widget counts as visible only when all its ancestors are shown, so the panel itself has to be
// shown before the pages are turned. On page 0, which is empty, every control must be hidden; on
// pages 1 to 5 exactly the current page's children are visible.
void PropertyPanelForm::pageShowsOnlyItsControls()
{
    panel.resize(PropertyPanel::kWidth, PropertyPanel::kHeight);
    panel.show();
    for (int page = 0; page < 6; ++page) {
        // The loop leaves page 5 current, so a test that relies on the starting page has to be
        // declared before this one.
        panel.setCurrentIndex(page);
        for (const QString &name : panel.ControlNames()) {
            QWidget *control = panel.Control(name);
            QCOMPARE(control->isVisible(), control->parentWidget() == panel.widget(page));
        }
    }
    panel.hide();
}

QTEST_MAIN(PropertyPanelForm)
#include "tst_property_panel_form.moc"
