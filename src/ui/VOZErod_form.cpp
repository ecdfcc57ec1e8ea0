// The main window's form: shared building helpers and the window-level controls.
#include "ui/VOZErodForm.h"

#include "display/LCD.h"
#include "link/SuperSerial.h"
#include "platform/FTDId2xx.h"
#include "platform/ToolBar.h"
#include "ui/KeyboardRest.h"
#include "ui/panels/FormControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {
// The page builders ask for their page by a fixed index, from 0 for Settings to 3 for Com, so this
// count must stay above the highest of them. With fewer pages, Page(3) would return null.
constexpr int kMainPages = 4;  // Settings, Layout, Sensors, Com

} // namespace

// The window must already have its central widget, because the pointer is read once here and Place
// later measures against it.
VOZErodForm::VOZErodForm(VOZErod *window)
    : w(window)
    , content(window->centralWidget())
{
}

// Files a control under its name and appends the name to a list that keeps the sequence of
// registration. Names should be unique, since a repeated one is appended to that list again.
void VOZErodForm::Register(QObject *control, const QString &name)
{
    control->setObjectName(name);
    w->m_controls.insert(name, control);
    w->m_controlOrder.append(name);
}

// Takes a position in content coordinates, however deeply the widget is nested, and converts it to
// the parent's own. With the page stack at 84,12, a group box given as 116,24 lands at 32,12 in
// its page, and a popup given as 136,53 lands at 20,29 in that box. A parent must be placed before
// its children, because the conversion uses the position the parent has at that moment.
void VOZErodForm::Place(QWidget *widget, int left, int top, int width, int height)
{
    QPoint at(left, top);
    QWidget *parent = widget->parentWidget();
    // mapFrom needs content to be an ancestor of the parent, so a direct child of content, or a
    // widget without a parent, keeps the coordinates as given.
    if (parent && parent != content && content->isAncestorOf(parent))
        at = parent->mapFrom(content, at);
    widget->setGeometry(at.x(), at.y(), width, height);
}

// Handlers are stored on the window in the order they are added and are not called here. As they
// run later, they should capture the window or a control, not this form object.
void VOZErodForm::OnOpen(std::function<void()> handler)
{
    w->m_openHandlers.append(std::move(handler));
}

// Reads the window's page stack, so BuildWindowControls has to create it before a page builder
// runs.
QWidget *VOZErodForm::Page(int mainPage) const
{
    return w->Pages->widget(mainPage);
}

QGroupBox *VOZErodForm::GroupBox(const QString &name, QWidget *parent, const QString &caption, int left,
                                 int top, int width, int height)
{
    auto *box = Add(new QGroupBox(caption, parent), name);
    Place(box, left, top, width, height);
    return box;
}

QLabel *VOZErodForm::StaticText(const QString &name, QWidget *parent, const QString &text, int left,
                                int top, int width, int height, Qt::Alignment align)
{
    auto *label = Add(new QLabel(text, parent), name);
    label->setAlignment(align);
    Place(label, left, top, width, height);
    return label;
}

PopupMenu *VOZErodForm::Popup(const QString &name, QWidget *parent, const QStringList &rows, int left,
                              int top, int width, int height)
{
    auto *popup = Add(new PopupMenu(parent), name);
    // The rows go in before the caller connects Change, so filling the list does not reach the
    // window's handler.
    popup->addItems(rows);
    Place(popup, left, top, width, height);
    return popup;
}

EditField *VOZErodForm::Field(const QString &name, QWidget *parent, const QString &text, int left, int top,
                              int width, int height)
{
    auto *field = Add(new EditField(parent), name);
    // The qualified call goes straight to the QLineEdit base and passes by any setText that
    // EditField declares itself.
    field->QLineEdit::setText(text);
    Place(field, left, top, width, height);
    return field;
}

QCheckBox *VOZErodForm::CheckBox(const QString &name, QWidget *parent, const QString &caption, int left,
                                 int top, int width, int height)
{
    auto *box = Add(new QCheckBox(caption, parent), name);
    Place(box, left, top, width, height);
    return box;
}

QPushButton *VOZErodForm::PushButton(const QString &name, QWidget *parent, const QString &caption,
                                     int left, int top, int width, int height)
{
    auto *button = Add(new QPushButton(caption, parent), name);
    // In a Qt dialog, Enter can press a default or auto-default button, so both properties are
    // switched off.
    button->setAutoDefault(false);
    button->setDefault(false);
    Place(button, left, top, width, height);
    return button;
}

ListBox *VOZErodForm::CalibrationList(const QString &name, QWidget *parent, int left, int top, int width,
                                      int height)
{
    auto *list = Add(new ListBox(15, 2, parent), name);
    list->SetHeading({QStringLiteral("Volt"), QStringLiteral("Real")});
    // Both columns of the 15 rows start as "0", and the caller connects CellAction afterwards, so
    // these writes do not count as edits.
    for (int row = 0; row < 15; ++row) {
        list->SetCell(row, 0, QStringLiteral("0"));
        list->SetCell(row, 1, QStringLiteral("0"));
    }
    Place(list, left, top, width, height);
    return list;
}

void VOZErodForm::BuildWindowControls()
{
    // The adapter wrapper is made with its settings and stays closed.
    auto *object1 = Add(new FTDId2xx(w), QStringLiteral("Object1"));
    object1->AutoConnect = false;
    object1->AutoDesc = QStringLiteral("FT232R USB UART");
    object1->BaudRate = 921600;
    object1->DataBits = 8;
    object1->StopBits = 1;
    object1->Parity = 0;
    object1->FIFO = false;
    object1->UseDataAvailable = false;
    object1->UseConnecting = false;
    object1->Processing = false;
    object1->Opened = false;
    QObject::connect(object1, &FTDId2xx::Detected, w, &VOZErod::Object1_Detected);

    w->Pages = Add(new QStackedWidget(content), QStringLiteral("Pages"));
    for (int page = 0; page < kMainPages; ++page)
        w->Pages->addWidget(new QWidget);
    Place(w->Pages, 84, 12, 757, 533);
    // Adding the first page and choosing the index can both emit currentChanged. The connection
    // follows them, so building the stack does not run Pages_Change.
    w->Pages->setCurrentIndex(0);
    QObject::connect(w->Pages, &QStackedWidget::currentChanged, w, &VOZErod::Pages_Change);

    // The link binds its own events when the form is complete (SetUpLink).
    w->Sline = Add(new SuperSerial(w), QStringLiteral("Sline"));
    w->ConButton = PushButton(QStringLiteral("ConButton"), content, QStringLiteral("Connect"), 2, 523, 70, 20);
    QObject::connect(w->ConButton, &QPushButton::clicked, w, &VOZErod::ConButton_Action);

    // The timers get their intervals in milliseconds but are not started here.
    w->Timer1 = Add(new QTimer(w), QStringLiteral("Timer1"));
    w->Timer1->setInterval(10);
    w->Timer2 = Add(new QTimer(w), QStringLiteral("Timer2"));
    w->Timer2->setInterval(500);
    w->Timer3 = Add(new QTimer(w), QStringLiteral("Timer3"));
    w->Timer3->setInterval(1000);
    QObject::connect(w->Timer3, &QTimer::timeout, w, &VOZErod::Timer3_Action);

    // Its top edge lies above the content area, as the form has always had it.
    w->stat = StaticText(QStringLiteral("stat"), content, QStringLiteral("Status: Disconnected"), 3, -3, 107, 20);
    // Its box is narrow: a slightly smaller text keeps the longest status whole.
    QFont statusFont = w->stat->font();
    statusFont.setPixelSize(10);
    w->stat->setFont(statusFont);

    // Has to come before the keyboard rest is set up, because this call assigns w->Info.
    BuildPropertyPanel();  // Info with its six pages

    // Placed after the panel is filled for the page shown: on the Layout page the
    // keyboard rests on the canvas, elsewhere on no control.
    auto *rest = new KeyboardRest(
        w, [win = w] { return win->Pages->currentIndex() == 1 ? static_cast<QWidget *>(win->TheLCD) : nullptr; },
        [win = w] { return win->Pages->currentWidget(); });
    // The two lambdas above read the window's members when they are called, so TheLCD may be
    // created later by the Layout page.
    rest->RestOnEveryPage(w->Pages);
    rest->RestOnHandOff(w->Info);
    OnOpen([rest] { rest->Rest(); });

    w->KT = Add(new KillerToolBar(content), QStringLiteral("KT"));
    Place(w->KT, 2, 12, 70, 500);
    // Added after the keyboard rest's handler, so it also stands after it in the list of open
    // handlers.
    OnOpen([this_w = w] { this_w->KT_Open(); });
    QObject::connect(w->KT, &KillerToolBar::Action, w, &VOZErod::KT_Action);
}
