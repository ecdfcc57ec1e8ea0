/*
 * Puts a modal question on screen and blocks in a nested event loop until it is answered. Confirm
 * builds the window, and the button slots record that an answer was given before they finish the
 * dialog; the reject and close overrides let a dismissal through only once that is recorded. A
 * test hook, when set, is consulted before the shutdown check and before any window is built.
 */
#include "app/ConfirmWin.h"

#include "app/Waits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {
std::function<bool(const QString &)> &answerHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

QPointer<ConfirmWin> &showingWindow()
{
    static QPointer<ConfirmWin> window;
    return window;
}

QFont smallFont()
{
    QFont font(QStringLiteral("Geneva"));
    font.setPointSize(10);
    return font;
}
} // namespace

ConfirmWin::ConfirmWin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    Layout();
    _CreateControls0();
}

void ConfirmWin::Layout()
{
    setWindowTitle(QStringLiteral("Confirm"));
    setFixedSize(357, 153);
    setModal(true);
}

void ConfirmWin::_CreateControls0()
{
    Msg = new QPlainTextEdit(this);
    Msg->setObjectName(QStringLiteral("Msg"));
    Msg->setGeometry(20, 14, 317, 98);
    Msg->setFont(smallFont());
    Msg->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Msg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Msg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    YESBTN = new QPushButton(QStringLiteral("Yes"), this);
    YESBTN->setObjectName(QStringLiteral("YESBTN"));
    YESBTN->setGeometry(268, 124, 69, 20);
    YESBTN->setFont(smallFont());
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter could press one
    // even when Confirm was asked to leave neither as the default.
    YESBTN->setAutoDefault(false);
    connect(YESBTN, &QPushButton::clicked, this, &ConfirmWin::YESBTN_Action);

    NOBTN = new QPushButton(QStringLiteral("No"), this);
    NOBTN->setObjectName(QStringLiteral("NOBTN"));
    NOBTN->setGeometry(187, 124, 69, 20);
    NOBTN->setFont(smallFont());
    NOBTN->setAutoDefault(false);
    connect(NOBTN, &QPushButton::clicked, this, &ConfirmWin::NOBTN_Action);
}

void ConfirmWin::YESBTN_Action()
{
    Reply = true;
    // Set before done, because finishing the dialog may deliver a close event, which closeEvent
    // refuses while this is still false.
    m_answered = true;
    done(QDialog::Accepted);
}

void ConfirmWin::NOBTN_Action()
{
    m_answered = true;
    done(QDialog::Rejected);
}

void ConfirmWin::reject()
{
    if (m_answered)
        QDialog::reject();
}

void ConfirmWin::closeEvent(QCloseEvent *event)
{
    if (!m_answered) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool ConfirmWin::Confirm(const QString &message, int defaultButton)
{
    if (answerHook())
        return answerHook()(message);
    // The run is ending: no new question goes up, and nothing is agreed to.
    if (Waits::ShuttingDown())
        return false;

    // On the heap and guarded: the parent window may go away while the question
    // waits (the run ending), taking the question with it.
    QPointer<ConfirmWin> window = new ConfirmWin(QApplication::activeWindow());
    window->Msg->setPlainText(message);
    window->Msg->setReadOnly(true);
    if (defaultButton == 0)
        window->NOBTN->setDefault(true);
    else if (defaultButton == 1)
        window->YESBTN->setDefault(true);
    // Questions can nest: exec runs an event loop in which another Confirm may start. The inner
    // call saves the outer window here and puts it back when it ends, so showing() again reports
    // the outer one.
    const QPointer<ConfirmWin> previous = showingWindow();
    showingWindow() = window;
    window->exec();
    showingWindow() = previous;
    // The guard is null if the parent's destruction took the window along during exec. That counts
    // as No, and the delete below then does nothing.
    const bool reply = window && window->Reply;
    delete window.data();
    return reply;
}

ConfirmWin *ConfirmWin::showing()
{
    return showingWindow();
}

void ConfirmWin::SetAnswerForTests(std::function<bool(const QString &)> answer)
{
    answerHook() = std::move(answer);
}

void ConfirmWin::ResetAnswerForTests()
{
    answerHook() = nullptr;
}
