#pragma once
#include <QWidget>

class QLabel;

// The busy notice: on screen while the unit applies a bracketed batch of layout
// changes. It never takes the keyboard focus and nothing waits for it.
class WaitWin : public QWidget
{
    Q_OBJECT
public:
    // The open notice, or a new one, which opens (shows) itself.
    static WaitWin *instance();
    // The open notice, or nullptr.
    static WaitWin *existing();

    QLabel *StaticText1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WaitWin();
    void Layout();
    void Event_Open();
    void Event_Close();
};
