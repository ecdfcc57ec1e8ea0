// The main window's form: the property panel Info and the bindings of its
// fields and value choosers.
#include "ui/VOZErodForm.h"

#include "ui/panels/FormControls.h"
#include "ui/panels/PropertyPanel.h"
#include "ui/panels/SuperPop.h"

#include <QAction>
#include <QMenu>

namespace {
using Plain = void (VOZErod::*)();
using Construct = bool (VOZErod::*)(QMenu *, int, int);
using MenuAction = bool (VOZErod::*)(QAction *);

// Ties a panel field, found by name, to the window member that will point to it and to the handler
// for its text changes.
struct FieldBinding
{
    const char *name;
    EditField *VOZErod::*member;
    Plain textChange;
};

// Like FieldBinding, with one more method that is queued to run when the window opens.
struct ChooserBinding
{
    const char *name;
    SuperPop *VOZErod::*member;
    Plain change;
    Plain open;
};

// Needs no member pointer, because the fields named here are also in kFields and get their members
// there.
struct MenuBinding
{
    const char *name;
    Construct construct;
    MenuAction action;
};

// One word yields all entries: KV7_FIELD(gx) becomes {"gx", &VOZErod::gx,
// &VOZErod::gx_TextChange}. A wrong member or handler name stops the build, while the string is
// looked up in the panel at run time.
#define KV7_FIELD(n) {#n, &VOZErod::n, &VOZErod::n##_TextChange}
#define KV7_CHOOSER(n) {#n, &VOZErod::n, &VOZErod::n##_Change, &VOZErod::n##_Open}

const FieldBinding kFields[] = {
    KV7_FIELD(gx), KV7_FIELD(gy), KV7_FIELD(grad), KV7_FIELD(gseg), KV7_FIELD(gsegs), KV7_FIELD(gsege),
    KV7_FIELD(gmin), KV7_FIELD(gmax), KV7_FIELD(gwarn), KV7_FIELD(tx), KV7_FIELD(ty), KV7_FIELD(ttext),
    KV7_FIELD(bx), KV7_FIELD(by), KV7_FIELD(bwidth), KV7_FIELD(bht), KV7_FIELD(bmin), KV7_FIELD(bmax),
    KV7_FIELD(bwarn), KV7_FIELD(lx), KV7_FIELD(ly), KV7_FIELD(lrad), KV7_FIELD(grx), KV7_FIELD(gry),
    KV7_FIELD(grwidth), KV7_FIELD(grht), KV7_FIELD(grmin), KV7_FIELD(grmax), KV7_FIELD(grwarn),
};

const ChooserBinding kChoosers[] = {
    KV7_CHOOSER(gstyle), KV7_CHOOSER(gistyle), KV7_CHOOSER(gnstyle), KV7_CHOOSER(gtype), KV7_CHOOSER(tfont),
    KV7_CHOOSER(ttype), KV7_CHOOSER(tori), KV7_CHOOSER(gwt), KV7_CHOOSER(gwtype), KV7_CHOOSER(bwt),
    KV7_CHOOSER(bwtype), KV7_CHOOSER(btype), KV7_CHOOSER(ltype), KV7_CHOOSER(ltxt), KV7_CHOOSER(grwt),
    KV7_CHOOSER(grwtype), KV7_CHOOSER(grtype),
};

#undef KV7_FIELD
#undef KV7_CHOOSER

// The range fields of the gauge page offer the pressure conversion menu.
const MenuBinding kMenus[] = {
    {"gmin", &VOZErod::gmin_ConstructContextualMenu, &VOZErod::gmin_ContextualMenuAction},
    {"gmax", &VOZErod::gmax_ConstructContextualMenu, &VOZErod::gmax_ContextualMenuAction},
    {"gwarn", &VOZErod::gwarn_ConstructContextualMenu, &VOZErod::gwarn_ContextualMenuAction},
};
} // namespace

// The panel creates its own controls. This method registers them, points the window's members at
// them and connects their signals, so a new field needs both a control in the panel and a row in
// the table above.
void VOZErodForm::BuildPropertyPanel()
{
    VOZErod *const win = w;
    auto *panel = Add(new PropertyPanel(content), QStringLiteral("Info"));
    Place(panel, PropertyPanel::kLeft, PropertyPanel::kTop, PropertyPanel::kWidth, PropertyPanel::kHeight);
    win->Info = panel;
    for (const QString &name : panel->ControlNames())
        Register(panel->Control(name), name);

    // The lookup result is used at once, so each name in the table must be one the panel knows.
    for (const FieldBinding &b : kFields) {
        EditField *field = panel->Field(QString::fromLatin1(b.name));
        win->*b.member = field;
        QObject::connect(field, &EditField::TextChange, win, b.textChange);
    }
    // Called once the loop has set all the field members, so the window can already reach its
    // fields through them.
    win->BindRangeFields();
    for (const MenuBinding &b : kMenus) {
        EditField *field = panel->Field(QString::fromLatin1(b.name));
        QObject::connect(field, &EditField::ConstructContextualMenu, win, b.construct);
        QObject::connect(field, &EditField::ContextualMenuAction, win, b.action);
    }
    // The opening steps are queued in table order, from gstyle to grtype.
    for (const ChooserBinding &b : kChoosers) {
        SuperPop *chooser = panel->Chooser(QString::fromLatin1(b.name));
        win->*b.member = chooser;
        QObject::connect(chooser, &PopupMenu::Change, win, b.change);
        // Copying the method pointer lets the stored handler keep just this value instead of a
        // reference to the table row.
        const Plain open = b.open;
        OnOpen([win, open] { (win->*open)(); });
    }
}
