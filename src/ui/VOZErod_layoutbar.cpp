// Layout toolbar, page selector and object palette.
#include "ui/VOZErod.h"

#include "app/MsgBox.h"
#include "app/Resources.h"
#include "app/Spec.h"
#include "display/LCD.h"
#include "link/Packet.h"
#include "link/SuperSerial.h"
#include "platform/ToolBar.h"
#include "transfer/LayoutTransfer.h"
#include "ui/panels/FormControls.h"
#include "ui/panels/Palette.h"

#include <QComboBox>
#include <QDrag>
#include <QMimeData>
#include <QStackedWidget>

#include <algorithm>

// ---- layout toolbar

void VOZErod::KT1_Open()
{
    struct ButtonRow
    {
        const char *name;
        const char *caption;
        QImage (*picture)();
    };
    static const ButtonRow rows[] = {
        {"Save", "Save Layout", &Resources::save},
        {"Revert", "Revert", &Resources::revert},
        {"ClearP", "Clear Page", &Resources::clearpage},
        {"ClearA", "Clear All", &Resources::clearall},
    };
    KT1->Setup(QStringLiteral("Main"), 114, 18, 717, 50, false, std::make_shared<KTBStyleFudge>(), 0, false, 32);
    for (const ButtonRow &row : rows) {
        const QString caption = QString::fromLatin1(row.caption);
        const QImage picture = row.picture();
        // One picture serves as the large and the small icon.
        KT1->CreateButton(QString::fromLatin1(row.name), caption, caption, Spec::MakePicWithMask(picture),
                          Spec::CreateMask(picture), Spec::MakePicWithMask(picture), Spec::CreateMask(picture),
                          true, true, nullptr);
    }
    KT1->CreateSpacer(true);
    KT1->CreateControl(QStringLiteral("Page"), QStringLiteral("Page"), QStringLiteral("Page"), true, Page, false);
    KT1->NoCustomize = true;
    KT1->Update();
}

void VOZErod::KT1_Action(const QString &name, const QString &)
{
    // Every button acts on the whole layout, which a read-back is still filling.
    if (LayoutBeingRead())
        return;
    const auto is = [&name](const char *word) {
        return name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    if ((is("Save") || is("Revert")) && RefusedForInterruptedUpload())
        return;
    if ((is("ClearP") || is("ClearA")) && LayoutChangeRefused())
        return;
    if (is("Save")) {
        // The unit stores the layout it shows: not while a change has sent its
        // objects but not yet its totals (the click came inside the change's pause).
        if (Transfer().ChangeUnderWay()) {
            MsgBox(QStringLiteral("The last change to the layout is still being sent to the display, so the "
                                  "layout was not saved. Choose Save Layout again once it has been sent."));
            return;
        }
        Sline->AddPacket(AckO, QByteArrayLiteral("sg"));
    } else if (is("Revert")) {
        // The escape bytes and "V" take the unit into its loader and "E" restarts
        // it with the layout it last stored; the answer to "E" makes the reply
        // handling identify the unit again and read that layout back.
        Sline->AddPacket(AckO, QByteArray(2, '\x1b'));
        Sline->AddPacket(Identify, QByteArrayLiteral("V"));
        Sline->AddPacket(AckCR, QByteArrayLiteral("E"));
    } else if (is("ClearP")) {
        ClearPage(true);
    } else if (is("ClearA")) {
        // The totals' pause runs the event loop: the emptied canvas must stay
        // what the page selector shows until the counts are queued.
        HoldPage(true);
        Info->setCurrentIndex(0);
        TheLCD->setFocus();
        // Empties every page and the selection; the drawing order and the
        // panel follow the canvas's Cleared event.
        TheLCD->ClearAll();
        Order.clear();
        UpdateTotals();
        HoldPage(false);
    }
}

// ---- page selector

void VOZErod::HoldPage(bool hold)
{
    m_pageHolds = std::max(0, m_pageHolds + (hold ? 1 : -1));
    updatePageSelector();
}

void VOZErod::updatePageSelector()
{
    if (Page)
        Page->setEnabled(m_pageHolds == 0 && !LayoutBeingRead());
}

void VOZErod::Page_Change()
{
    if (!TheLCD)
        return;
    // The drawing order follows the page shown at once, so everything that acts
    // on "the page shown" (clearing, saving, drops, new objects) reads the page
    // the user now sees. The page is drawn before a renumbered layout is re-sent,
    // which pauses. The selection and the property panel stay as they are.
    const bool renumbered = Transfer().RebuildOrder();
    TheLCD->DrawMe();
    if (!renumbered)
        return;
    HoldPage(true);
    SendAll();
    HoldPage(false);
}

// ---- object palette

void VOZErod::showWell(ImageWell *well, int number)
{
    if (well)
        well->setImage(Palette::Picture(number));
}

bool VOZErod::wellPressed()
{
    m_wellDragStarted = false;
    return true;
}

void VOZErod::dragFromWell(ImageWell *well, int number, int x, int y)
{
    // A drag runs until the button is released; moves that reach the well after
    // it (some window systems replay one) start no second drag for the same press.
    if (!well || m_wellDragStarted)
        return;
    QMimeData *data = Palette::DragData(number);
    if (!data)
        return;
    m_wellDragStarted = true;
    auto *drag = new QDrag(well);
    drag->setMimeData(data);
    // The feedback is the well itself, held where it was grabbed.
    drag->setPixmap(well->grab());
    drag->setHotSpot(QPoint(std::clamp(x, 0, well->width() - 1), std::clamp(y, 0, well->height() - 1)));
    Palette::RunDrag(*drag);
}

void VOZErod::ImageWell1_Open() { showWell(ImageWell1, 1); }
bool VOZErod::ImageWell1_MouseDown(int, int) { return wellPressed(); }
void VOZErod::ImageWell1_MouseDrag(int x, int y) { dragFromWell(ImageWell1, 1, x, y); }
void VOZErod::ImageWell2_Open() { showWell(ImageWell2, 2); }
bool VOZErod::ImageWell2_MouseDown(int, int) { return wellPressed(); }
void VOZErod::ImageWell2_MouseDrag(int x, int y) { dragFromWell(ImageWell2, 2, x, y); }
void VOZErod::ImageWell3_Open() { showWell(ImageWell3, 3); }
bool VOZErod::ImageWell3_MouseDown(int, int) { return wellPressed(); }
void VOZErod::ImageWell3_MouseDrag(int x, int y) { dragFromWell(ImageWell3, 3, x, y); }
void VOZErod::ImageWell4_Open() { showWell(ImageWell4, 4); }
bool VOZErod::ImageWell4_MouseDown(int, int) { return wellPressed(); }
void VOZErod::ImageWell4_MouseDrag(int x, int y) { dragFromWell(ImageWell4, 4, x, y); }
void VOZErod::ImageWell5_Open() { showWell(ImageWell5, 5); }
bool VOZErod::ImageWell5_MouseDown(int, int) { return wellPressed(); }
void VOZErod::ImageWell5_MouseDrag(int x, int y) { dragFromWell(ImageWell5, 5, x, y); }
