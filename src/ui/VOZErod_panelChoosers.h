#pragma once
// The change handler shared by the panel's fixed-list choosers: the edit guard,
// then the chosen row's code stored in one property, then apply and send.
#include "ui/VOZErod.h"
#include "ui/panels/PanelEdit.h"
#include "ui/panels/SuperPop.h"

template<class T>
void StoreChosenCode(VOZErod &w, const SuperPop *chooser, int T::*property,
                     PanelEdit::WhileSelecting rule = PanelEdit::WhileSelecting::Quiet)
{
    int code = 0;
    auto obj = w.Panel().ChooserTarget<T>(*chooser, code, rule);
    if (!obj)
        return;
    (*obj).*property = code;
    w.Panel().RedrawAndSend(*obj);
}
