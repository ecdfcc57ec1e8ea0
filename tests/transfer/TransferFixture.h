#pragma once
// A canvas, a link that is never opened (its queue only fills) and a drawing
// order, with the clock driven by the test so pauses end at once.
#include "app/Clock.h"
#include "app/Spec.h"
#include "display/DisplayObjects.h"
#include "display/LCD.h"
#include "link/SuperSerial.h"
#include "transfer/LayoutTransfer.h"

#include <QList>

struct TransferFixture
{
    LCD lcd;
    SuperSerial link;
    QList<DisplayObjectPtr> order;
    LayoutTransfer transfer{lcd, link, order};
    int page = 2;
    qint64 now = 1000;

    TransferFixture()
    {
        lcd.setCurrentPageSource([this] { return page; });
        // Every reading of the clock moves it on by one tick.
        Clock::SetSource([this] { return now += 17; });
        Spec::WaitR = false;
        Spec::LinkConnected = [] { return false; };
    }
    ~TransferFixture()
    {
        Clock::ResetSource();
        Spec::LinkConnected = nullptr;
        Spec::WaitR = false;
    }

    QList<QByteArray> queued() const
    {
        QList<QByteArray> out;
        for (const auto &p : link.Packets)
            out.append(p->Final);
        return out;
    }

    template<typename T>
    std::shared_ptr<T> add(QList<std::shared_ptr<T>> &list, int onPage, int pos)
    {
        auto obj = std::make_shared<T>();
        obj->page = onPage;
        obj->pos = pos;
        list.append(obj);
        return obj;
    }
};

inline QByteArray totals(int g, int t, int b, int l, int x)
{
    QByteArray out("ws");
    for (int c : {g, t, b, l, x})
        out.append(static_cast<char>(c));
    return out + 'O';
}
