#pragma once
#include "ui/panels/FormControls.h"

// Value chooser: a popup menu whose every row carries an integer code (0 is a
// code like any other); separator rows carry none. A stored value is shown by
// choosing the first row with its code.
class SuperPop : public PopupMenu
{
    Q_OBJECT
public:
    using PopupMenu::PopupMenu;

    // Appends a row carrying `code`. Chooses no row.
    void Add(const QString &text, int code);
    // Appends a separator row, which carries no code and matches none.
    void AddSeparator();
    // Appends rows and separators as listed.
    void AddRows(const QList<struct ChooserRow> &rows);
    // Chooses the first row carrying `code`; with no such row the choice stays
    // as it was (nothing chosen, or the row chosen before).
    void Get(int code);
    // Rebuilds the rows as the data-item list of engine-computer type `ecu`; the
    // odometer group only on the text page's chooser "ttype". Leaves no row chosen.
    void Setup(int ecu);

    // The code of the chosen row; false in `ok` when no row is chosen or it has none.
    int ChosenCode(bool *ok = nullptr) const;
    // Whether `row` carries a code (separators and rows out of range do not).
    bool RowHasCode(int row) const;

private:
    // Whether this chooser is the one the main window knows as "ttype".
    bool isTextTypeChooser() const;
};
