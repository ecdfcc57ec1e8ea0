#pragma once
#include <QHash>
#include <QStackedWidget>
#include <QStringList>

class EditField;
class QLabel;
class SuperPop;

// The property panel's form: six pages, page 0 empty and pages 1 to 5 for the
// object kinds (1 Gauge, 2 Txt, 3 Bar, 4 Light, 5 Graph), each with its labels,
// edit fields and value choosers. The main window binds their events.
class PropertyPanel : public QStackedWidget
{
    Q_OBJECT
public:
    // Left and top of the panel in the window's content area; the controls'
    // places are counted from there too.
    static constexpr int kLeft = 843;
    static constexpr int kTop = 42;
    static constexpr int kWidth = 169;
    static constexpr int kHeight = 488;

    explicit PropertyPanel(QWidget *parent = nullptr);

    // The controls by name, and their names in creation order.
    QWidget *Control(const QString &name) const { return m_controls.value(name); }
    QStringList ControlNames() const { return m_order; }
    EditField *Field(const QString &name) const;
    SuperPop *Chooser(const QString &name) const;
    QLabel *Label(const QString &name) const;

private:
    QHash<QString, QWidget *> m_controls;
    QStringList m_order;
};
