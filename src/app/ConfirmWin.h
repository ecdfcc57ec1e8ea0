#pragma once
#include <QDialog>
#include <QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// The modal Yes/No question. Each question gets a window of its own, so its
// answer always starts as No.
class ConfirmWin : public QDialog
{
    Q_OBJECT
public:
    // Asks and waits; true only when the user pressed Yes. defaultButton 0 makes
    // No the default button, 1 makes Yes the default, anything else leaves neither.
    static bool Confirm(const QString &message, int defaultButton);

    // While set, Confirm returns the hook's answer without showing a window.
    static void SetAnswerForTests(std::function<bool(const QString &message)> answer);
    static void ResetAnswerForTests();

    // The question on screen, or nullptr.
    static ConfirmWin *showing();

    bool Reply = false;
    QPlainTextEdit *Msg = nullptr;
    QPushButton *YESBTN = nullptr;
    QPushButton *NOBTN = nullptr;

protected:
    // No close button and no cancel button: only Yes or No answers. (Escape and
    // the window manager's close are ignored.)
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit ConfirmWin(QWidget *parent);
    void Layout();
    void _CreateControls0();
    void YESBTN_Action();
    void NOBTN_Action();

    bool m_answered = false;
};
