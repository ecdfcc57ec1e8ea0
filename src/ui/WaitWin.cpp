#include "ui/WaitWin.h"

#include "app/Spec.h"
#include "ui/VOZErod.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 74;

QPointer<WaitWin> &openNotice()
{
    static QPointer<WaitWin> notice;
    return notice;
}
} // namespace

WaitWin *WaitWin::instance()
{
    if (!openNotice()) {
        auto *notice = new WaitWin;
        openNotice() = notice;
        notice->show();
        notice->Event_Open();
    }
    return openNotice();
}

WaitWin *WaitWin::existing()
{
    return openNotice();
}

WaitWin::WaitWin()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // Closing ends the notice; the next showing makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // The user keeps typing into the main window while the notice is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    Layout();
}

void WaitWin::Layout()
{
    setFixedSize(kWidth, kHeight);
    StaticText1 = new QLabel(this);
    StaticText1->setGeometry(20, 14, 260, 40);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setStyleSheet(QStringLiteral("color: black;"));
    StaticText1->setText(QStringLiteral("Please Wait! The display is in the middle of a major change or update."));
}

void WaitWin::Event_Open()
{
    Spec::WaitWinOpen = true;
    // Centred horizontally over the main window; the height is the platform's.
    if (VOZErod *window = VOZErod::existing()) {
        const QRect frame = window->frameGeometry();
        const int left = Spec::ToInt(frame.left() + frame.width() / 2.0 - width() / 2.0);
        move(left, y());
    }
}

void WaitWin::Event_Close()
{
    Spec::WaitWinOpen = false;
}

void WaitWin::closeEvent(QCloseEvent *event)
{
    Event_Close();
    QWidget::closeEvent(event);
}
