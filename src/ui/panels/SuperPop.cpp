#include "ui/panels/SuperPop.h"

#include "ui/panels/DataItemRows.h"

#include <QSignalBlocker>

namespace {
const QString kTextTypeChooser = QStringLiteral("ttype");
}

void SuperPop::Add(const QString &text, int code)
{
    addItem(text, code);
}

void SuperPop::AddSeparator()
{
    insertSeparator(count());
}

void SuperPop::AddRows(const QList<ChooserRow> &rows)
{
    for (const ChooserRow &row : rows) {
        if (row.separator)
            AddSeparator();
        else
            Add(row.label, row.code);
    }
}

void SuperPop::Get(int code)
{
    for (int row = 0; row < count(); ++row) {
        if (RowHasCode(row) && itemData(row).toInt() == code) {
            setCurrentIndex(row);
            return;
        }
    }
}

void SuperPop::Setup(int ecu)
{
    const bool odometer = isTextTypeChooser();
    // Emptying the list raises Change with no row chosen, which every handler
    // ignores; the rows that follow arrive without a chosen row and unannounced.
    clear();
    const QSignalBlocker quiet(this);
    AddRows(DataItemRows::For(ecu, odometer));
    setCurrentIndex(-1);
}

int SuperPop::ChosenCode(bool *ok) const
{
    const bool has = RowHasCode(currentIndex());
    if (ok)
        *ok = has;
    return has ? itemData(currentIndex()).toInt() : 0;
}

bool SuperPop::RowHasCode(int row) const
{
    return row >= 0 && row < count() && itemData(row).isValid();
}

bool SuperPop::isTextTypeChooser() const
{
    // The chooser is looked up by name on its window, as the form registers it.
    const QWidget *top = window();
    if (top == this)
        return objectName() == kTextTypeChooser;
    return top->findChild<const QObject *>(kTextTypeChooser) == this;
}
