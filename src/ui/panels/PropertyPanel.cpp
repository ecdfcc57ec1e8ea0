/*
 * Builds the whole form from one constant table: the constructor walks the rows in order, creates
 * a widget for each on its page, places it and records it by name. The names are the only link
 * between the table and the code that uses the panel, because the typed lookups find a control by
 * name and then check its class. After construction the set of controls does not change here.
 */
#include "ui/panels/PropertyPanel.h"

#include "ui/panels/FormControls.h"
#include "ui/panels/SuperPop.h"
#include "ui/panels/TextField.h"

#include <QLabel>

namespace {
enum class Kind { Label, Field, ReadOnlyField, Chooser };

// One line of the table. The places are in the window's content area, not relative to the page;
// the constructor converts them.
struct ControlRow
{
    const char *name;
    Kind kind;
    // Index into the constructor's page array, so it must stay within 0 to 5.
    int page;
    int left;
    int top;
    int width;
    // Null for the other kinds, which is harmless because only the label branch reads it.
    const char *text;  // labels only
};

// Window coordinates shared by the rows. Less the panel's left edge of 843, labels start at 10
// within the page, fields at 105 and choosers at 85.
constexpr int kLabelLeft = 853;
constexpr int kFieldLeft = 948;
constexpr int kChooserLeft = 928;
constexpr int kFieldWidth = 40;
constexpr int kChooserWidth = 74;
constexpr int kRowHeight = 20;
constexpr int kTextLimit = 9;

// Covers only the narrow numeric fields. The "ttext" row is written out in full in the table
// because it is an edit field with a chooser's place and width.
constexpr ControlRow field(const char *name, int page, int top, bool readOnly = false)
{
    return {name, readOnly ? Kind::ReadOnlyField : Kind::Field, page, kFieldLeft, top, kFieldWidth, nullptr};
}
constexpr ControlRow chooser(const char *name, int page, int top)
{
    return {name, Kind::Chooser, page, kChooserLeft, top, kChooserWidth, nullptr};
}
constexpr ControlRow label(const char *name, int page, int top, int width, const char *text)
{
    return {name, Kind::Label, page, kLabelLeft, top, width, text};
}

// Every control in creation order.
constexpr ControlRow kControls[] = {
    // Gauge
    field("gx", 1, 54, true), field("gy", 1, 76, true), field("grad", 1, 98, true), field("gseg", 1, 137),
    field("gsegs", 1, 159), field("gsege", 1, 181), field("gmin", 1, 220), field("gmax", 1, 242),
    field("gwarn", 1, 264), chooser("gstyle", 1, 374), chooser("gistyle", 1, 402), chooser("gnstyle", 1, 430),
    label("StaticText13", 1, 54, 63, "X Location:"), label("StaticText14", 1, 77, 63, "Y Location:"),
    label("StaticText15", 1, 98, 63, "Radius:"), label("StaticText16", 1, 137, 63, "Segments:"),
    label("StaticText17", 1, 159, 83, "Start Segment:"), label("StaticText18", 1, 181, 83, "End Segment:"),
    label("StaticText19", 1, 220, 83, "Minimum Value:"), label("StaticText20", 1, 242, 83, "Maximum Value:"),
    label("StaticText21", 1, 264, 83, "Warning Value:"), label("StaticText22", 1, 374, 69, "Gauge Style:"),
    label("StaticText23", 1, 402, 69, "Increment:"), label("StaticText24", 1, 430, 69, "Needle Style:"),
    chooser("gtype", 1, 458), label("StaticText25", 1, 458, 69, "Type:"),
    // Txt
    field("tx", 2, 54, true), field("ty", 2, 76, true),
    {"ttext", Kind::Field, 2, kChooserLeft, 119, kChooserWidth, nullptr},
    label("StaticText26", 2, 54, 63, "X Location:"), label("StaticText27", 2, 77, 63, "Y Location:"),
    label("StaticText29", 2, 119, 63, "Text:"), label("StaticText31", 2, 145, 69, "Font:"),
    chooser("tfont", 2, 145), label("StaticText32", 2, 193, 69, "Type:"), chooser("ttype", 2, 193),
    label("StaticText33", 2, 169, 69, "Orientation:"), chooser("tori", 2, 169),
    // Warning choosers of the gauge and bar pages
    chooser("gwt", 1, 296), label("StaticText34", 1, 296, 76, "Warn Trigger:"), chooser("gwtype", 1, 324),
    label("StaticText35", 1, 324, 69, "Warn Type:"), chooser("bwt", 3, 236),
    label("StaticText36", 3, 236, 76, "Warn Trigger:"), chooser("bwtype", 3, 264),
    label("StaticText37", 3, 264, 69, "Warn Type:"),
    // Bar
    field("bx", 3, 54, true), field("by", 3, 77, true), field("bwidth", 3, 99), field("bht", 3, 121),
    field("bmin", 3, 160), field("bmax", 3, 182), field("bwarn", 3, 204),
    label("StaticText38", 3, 54, 63, "X Location:"), label("StaticText39", 3, 77, 63, "Y Location:"),
    label("StaticText40", 3, 99, 83, "Width:"), label("StaticText41", 3, 121, 83, "Height:"),
    label("StaticText42", 3, 160, 83, "Minimum Value:"), label("StaticText43", 3, 182, 83, "Maximum Value:"),
    label("StaticText44", 3, 204, 83, "Warning Value:"), chooser("btype", 3, 304),
    label("StaticText45", 3, 304, 69, "Type:"),
    // Light
    field("lx", 4, 54, true), field("ly", 4, 76, true), field("lrad", 4, 98, true),
    label("StaticText46", 4, 54, 63, "X Location:"), label("StaticText47", 4, 77, 63, "Y Location:"),
    label("StaticText48", 4, 98, 63, "Radius:"), chooser("ltype", 4, 130), label("StaticText49", 4, 130, 69, "Type:"),
    chooser("ltxt", 4, 162), label("StaticText50", 4, 162, 69, "Add Text:"),
    // Graph
    chooser("grwt", 5, 236), label("StaticText62", 5, 236, 76, "Warn Trigger:"), chooser("grwtype", 5, 264),
    label("StaticText63", 5, 264, 69, "Warn Type:"), field("grx", 5, 54, true), field("gry", 5, 77, true),
    field("grwidth", 5, 99), field("grht", 5, 121), field("grmin", 5, 160), field("grmax", 5, 182),
    field("grwarn", 5, 204), label("StaticText64", 5, 54, 63, "X Location:"),
    label("StaticText65", 5, 77, 63, "Y Location:"), label("StaticText66", 5, 99, 83, "Width:"),
    label("StaticText67", 5, 121, 83, "Height:"), label("StaticText68", 5, 160, 83, "Minimum Value:"),
    label("StaticText69", 5, 182, 83, "Maximum Value:"), label("StaticText70", 5, 204, 83, "Warning Value:"),
    chooser("grtype", 5, 304), label("StaticText71", 5, 304, 69, "Type:"),
};
} // namespace

PropertyPanel::PropertyPanel(QWidget *parent)
    : QStackedWidget(parent)
{
    // The array index equals the stack index, since the pages are added in order; the table's page
    // numbers rely on that. addWidget makes the stack the owner of each page, and each page owns
    // its controls, so nothing is deleted by hand.
    QWidget *pages[6];
    for (QWidget *&page : pages) {
        page = new QWidget;
        addWidget(page);
    }
    // Creation order also matters to the user: Qt's default tab order follows it, so moving rows
    // in the table can change how Tab walks through a page.
    for (const ControlRow &row : kControls) {
        // Each kind must have a case in the switch below, because the pointer is used without a
        // null check after it.
        QWidget *control = nullptr;
        const QString name = QString::fromLatin1(row.name);
        switch (row.kind) {
        case Kind::Label:
            control = new QLabel(QString::fromLatin1(row.text), pages[row.page]);
            break;
        case Kind::Field:
        case Kind::ReadOnlyField: {
            auto *edit = new EditField(pages[row.page]);
            // Read-only fields are the same class as editable ones, so Field() finds both and the
            // program can still set their text.
            edit->setReadOnly(row.kind == Kind::ReadOnlyField);
            if (name == QLatin1String("ttext"))
                TextField::LimitTyping(edit, kTextLimit);  // typed text only: a shown text stays whole
            control = edit;
            break;
        }
        case Kind::Chooser:
            control = new SuperPop(pages[row.page]);
            break;
        }
        control->setObjectName(name);
        // Moves the window coordinates to the page's origin: "gx" at 948, 54 lands at 105, 12. A
        // change to kLeft or kTop therefore shifts the controls within the page unless the table
        // changes with it.
        control->setGeometry(row.left - kLeft, row.top - kTop, row.width, kRowHeight);
        // Names must be unique: a second row with the same name would replace the first in the
        // hash, yet appear twice in the list. The list exists because a QHash keeps no order.
        m_controls.insert(name, control);
        m_order.append(name);
    }
    // No table row uses page 0, so the panel starts out blank.
    setCurrentIndex(0);
}

// Null both for an unknown name and for a control of another class, such as Field("gstyle"), which
// is a chooser. A misspelt name thus shows up only when the result is used.
EditField *PropertyPanel::Field(const QString &name) const
{
    return qobject_cast<EditField *>(m_controls.value(name));
}

SuperPop *PropertyPanel::Chooser(const QString &name) const
{
    return qobject_cast<SuperPop *>(m_controls.value(name));
}

QLabel *PropertyPanel::Label(const QString &name) const
{
    return qobject_cast<QLabel *>(m_controls.value(name));
}
