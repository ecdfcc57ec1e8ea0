#pragma once
#include "ui/VOZErod.h"

#include <Qt>

#include <functional>

class QLabel;
class QWidget;

// Builds the main window's form: makes each control, registers it under its
// name, places it (positions are counted from the window's content area, also
// for controls inside a page, a group box or a toolbar), applies its settings
// and binds its events to the window's handlers. One source file per main page.
class VOZErodForm
{
public:
    explicit VOZErodForm(VOZErod *window);

    void BuildWindowControls();
    void BuildSettingsPage();
    void BuildLayoutPage();
    void BuildSensorsPage();
    void BuildComPage();
    void BuildPropertyPanel();

    // Shared by the page builders.
    template <class T>
    T *Add(T *control, const QString &name)
    {
        Register(control, name);
        return control;
    }
    void Register(QObject *control, const QString &name);
    // Places `w` at content coordinates, whatever its parent.
    void Place(QWidget *w, int left, int top, int width, int height);
    // The open handler of a control; runs once when the window opens.
    void OnOpen(std::function<void()> handler);

    QWidget *Page(int mainPage) const;
    QGroupBox *GroupBox(const QString &name, QWidget *parent, const QString &caption, int left, int top,
                        int width, int height);
    QLabel *StaticText(const QString &name, QWidget *parent, const QString &text, int left, int top,
                       int width, int height, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    PopupMenu *Popup(const QString &name, QWidget *parent, const QStringList &rows, int left, int top,
                     int width, int height);
    EditField *Field(const QString &name, QWidget *parent, const QString &text, int left, int top,
                     int width, int height);
    QCheckBox *CheckBox(const QString &name, QWidget *parent, const QString &caption, int left, int top,
                        int width, int height);
    QPushButton *PushButton(const QString &name, QWidget *parent, const QString &caption, int left,
                            int top, int width, int height);
    // A calibration list: heading "Volt" | "Real" and 15 rows "0" | "0".
    ListBox *CalibrationList(const QString &name, QWidget *parent, int left, int top, int width,
                             int height);

    VOZErod *w;
    QWidget *content;  // the window's content area (central widget)
};
