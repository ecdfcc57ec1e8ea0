#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// The download's progress window: a small floating window titled "Update" with
// a bar and a line of text. There is one at most; the user cannot close it. The
// update closes it when the download or the installation fails.
class DLWin : public QWidget
{
    Q_OBJECT
public:
    // The one progress window, created and shown on the first call.
    static DLWin *instance();
    // The window when it exists, or nullptr; never creates one.
    static DLWin *existing();
    // Closes and deletes the window when it exists.
    static void CloseExisting();

    QProgressBar *progress = nullptr;
    QLabel *Prog = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    DLWin();
    bool m_closing = false;
};
