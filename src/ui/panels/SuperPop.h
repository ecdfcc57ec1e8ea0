#pragma once
#include "ui/panels/FormControls.h"

// Value chooser: a popup menu whose every row carries an integer code.
class SuperPop : public PopupMenu
{
    Q_OBJECT
public:
    using PopupMenu::PopupMenu;

    // Appends a row carrying `code`.
    void Add(const QString &text, int code);
    // Chooses the first row carrying `code`; with no such row the choice stays.
    void Get(int code);
    // The code of the chosen row; false in `ok` when no row is chosen or it has none.
    int ChosenCode(bool *ok = nullptr) const;
};
