#pragma once
// Typing into a cell of a table list the way a user does.
#include "ui/panels/FormControls.h"

#include <QLineEdit>
#include <QTest>

// Opens the cell's editor, types `text` over what it holds and commits it with
// Return. False when no editor opened.
inline bool typeIntoCell(ListBox *list, int row, int column, const QString &text)
{
    list->setCurrentCell(row, column);
    list->editItem(list->item(row, column));
    // The open editor of that cell (earlier editors may still await deletion).
    auto *editor = qobject_cast<QLineEdit *>(list->indexWidget(list->model()->index(row, column)));
    if (!editor)
        return false;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}
