// The main window's layout transfer: object senders, totals, the drawing order,
// page clearing and layout files. The work is done by LayoutTransfer; here are
// the window's entry points and the dialogs.
#include "ui/VOZErod.h"

#include "app/ConfirmWin.h"
#include "app/FileDialogs.h"
#include "app/Files.h"
#include "app/MsgBox.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "transfer/LayoutTransfer.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStackedWidget>

namespace {
QString layoutFilter()
{
    const QString filter = Files::NameFilter(QStringLiteral("Calibration"));
    return filter.isEmpty() ? QStringLiteral("Calibration (*.kv7)") : filter;
}
} // namespace

LayoutTransfer &VOZErod::Transfer()
{
    if (!m_transfer) {
        m_transfer = std::make_shared<LayoutTransfer>(*TheLCD, *Sline, Order);
        m_transfer->emptyPanel = [this] {
            if (Info)
                Info->setCurrentIndex(0);
            if (TheLCD)
                TheLCD->setFocus();
        };
        m_transfer->holdPage = [this](bool hold) { HoldPage(hold); };
    }
    return *m_transfer;
}

void VOZErod::SendGauge(const Gauge *obj, bool) { Transfer().Send(obj); }
void VOZErod::SendTxt(const Txt *obj, bool) { Transfer().Send(obj); }
void VOZErod::SendBar(const Bar *obj, bool) { Transfer().Send(obj); }
void VOZErod::SendLight(const Light *obj, bool) { Transfer().Send(obj); }
void VOZErod::SendGraph(const Graph *obj, bool) { Transfer().Send(obj); }

void VOZErod::SendAll() { Transfer().SendAll(); }
void VOZErod::UpdateTotals() { Transfer().UpdateTotals(); }
void VOZErod::AddObjects() { Transfer().AddObjects(); }
void VOZErod::ClearPage(bool sendNow) { Transfer().ClearPage(sendNow); }

void VOZErod::LoadFile(const QByteArray &layoutData)
{
    // Templates and imports add to the layout, which a read-back is still filling.
    if (LayoutBeingRead() || LayoutChangeRefused())
        return;
    QByteArray image = layoutData;
    if (image.isEmpty()) {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select an LCD layout to open"),
                                                          QString(), layoutFilter());
        if (path.isEmpty())
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            MsgBox(QStringLiteral("The layout file \"%1\" could not be opened: %2")
                       .arg(QFileInfo(path).fileName(), file.errorString()));
            return;
        }
        image = file.readAll();
    }
    QString error;
    const bool loaded = Transfer().Import(
        image,
        [] {
            return ConfirmWin::Confirm(QStringLiteral("Would you like to erase the current page and then import the "
                                                      "layout you've selected?"),
                                       1);
        },
        &error);
    if (!loaded)
        MsgBox(QStringLiteral("This layout could not be loaded, and nothing was changed. %1").arg(error));
}

void VOZErod::SaveFile()
{
    const QString chosen = FileDialogs::SaveFileName(this, QStringLiteral("KV7 Layout.kv7"), layoutFilter(),
                                                     QStringLiteral("kv7"));
    if (chosen.isEmpty())
        return;
    // The dialog adds the suffix itself and asks before replacing what it returns.
    // Should a name still come back without one, the file actually written is not
    // the one the dialog asked about: ask here, and "No" writes nothing.
    QString path = chosen;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".kv7");
    if (path != chosen && QFileInfo::exists(path)
        && !ConfirmWin::Confirm(QStringLiteral("\"%1\" already exists. Do you want to replace it?")
                                    .arg(QFileInfo(path).fileName()),
                                0))
        return;
    SaveLayoutTo(path);
}

bool VOZErod::SaveLayoutTo(const QString &path)
{
    // Written aside and renamed at the end: a failed save leaves an older file whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray image = Transfer().PageImage();
        if (file.write(image) == image.size() && file.commit())
            return true;
    }
    MsgBox(QStringLiteral("The layout could not be saved to \"%1\": %2")
               .arg(QFileInfo(path).fileName(), file.errorString()));
    return false;
}
