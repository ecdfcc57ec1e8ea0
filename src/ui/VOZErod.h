#pragma once
#include "display/DisplayObject.h"

#include <QList>
#include <QMainWindow>
#include <QString>

class SuperSerial;
class LCD;
class Packet;
class QComboBox;
class QStackedWidget;
class QTimer;

// The main window. Its handlers are split by subsystem over several source files
// (VOZErod_*.cpp); each subsystem declares its members in its own section below.
class VOZErod : public QMainWindow
{
    Q_OBJECT
public:
    // Main window accessor: the open main window, created and opened when none is.
    static VOZErod *instance();
    // The open main window, or nullptr; never creates one.
    static VOZErod *existing();

    ~VOZErod() override;

    // ---- shell (controls the other subsystems reach by name)
    SuperSerial *Sline = nullptr;
    LCD *TheLCD = nullptr;
    QStackedWidget *Info = nullptr;  // property panel; page 0 is the empty page
    QComboBox *Page = nullptr;       // page selector: rows "1".."5"
    QTimer *Timer1 = nullptr;        // 10 ms: drives the link
    QTimer *Timer2 = nullptr;        // 500 ms: probes a link whose port may have vanished
    QTimer *Timer3 = nullptr;        // 1000 ms: does nothing
    // Objects of the page on screen in drawing order; an object's pos is its
    // 1-based place here.
    QList<DisplayObjectPtr> Order;

    // Stored page number of the page on screen (selector index + 2).
    int CurrentPage() const;

    bool Event_CancelClose(bool appQuitting);
    void Event_Close();

    // ---- layout transfer and layout files
    void LoadFile(const QByteArray &layoutData);
    void SaveFile();
    void ClearPage(bool bracket);

    // ---- software update
    void CheckVersion(bool direct);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    VOZErod();
    void Layout();
    void Event_Open();
};
