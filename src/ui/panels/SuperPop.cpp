#include "ui/panels/SuperPop.h"

void SuperPop::Add(const QString &text, int code)
{
    addItem(text, code);
}

void SuperPop::Get(int code)
{
    for (int row = 0; row < count(); ++row) {
        const QVariant data = itemData(row);
        if (data.isValid() && data.toInt() == code) {
            setCurrentIndex(row);
            return;
        }
    }
}

int SuperPop::ChosenCode(bool *ok) const
{
    const QVariant data = currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
    if (ok)
        *ok = data.isValid();
    return data.isValid() ? data.toInt() : 0;
}
