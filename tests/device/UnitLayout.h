#pragma once
// A layout for the simulated unit: objects of every kind with distinct, drawable
// field values spread over several pages, each page's drawing places numbered
// 1..M, stored as the unit stores what the object write packets carry.
#include "display/DisplayObjects.h"
#include "sim/UnitState.h"
#include "transfer/ObjectPacket.h"

#include <QMap>

#include <memory>

namespace UnitLayout {

struct Counts
{
    int gauges = 0, txts = 0, bars = 0, lights = 0, graphs = 0;
};

// The largest layout the editor allows.
inline Counts Largest() { return {20, 40, 42, 25, 5}; }

template<typename T>
void store(kv7sim::KindStore &store, const QList<T> &objects, QByteArray (*record)(const T &, int))
{
    store.records.clear();
    for (qsizetype i = 0; i < objects.size(); ++i)
        store.records.append(record(objects.at(i), int(i) + 1));
    store.count = int(objects.size());
}

// The records the unit holds for a kind's canvas objects, numbered from 1 in
// their list's order, as a layout write sends them.
template<typename T, typename Encode>
QList<QByteArray> Records(const QList<std::shared_ptr<T>> &list, Encode encode)
{
    QList<QByteArray> out;
    for (qsizetype i = 0; i < list.size(); ++i)
        out.append(encode(*list.at(i), int(i) + 1));
    return out;
}

// Fills the unit's layout; objects go round-robin over `pages` pages from 2 on.
inline void Fill(kv7sim::UnitState &unit, const Counts &counts, int pages)
{
    QMap<int, int> nextPos;
    auto place = [&](DisplayObject &o, int k) {
        o.page = 2 + k % pages;
        o.pos = ++nextPos[o.page];
        o.type = 1 + k % 60;
    };
    QList<Gauge> gauges;
    for (int k = 0; k < counts.gauges; ++k) {
        Gauge g;
        place(g, k);
        g.x = 20 + (k * 11) % 200;
        g.y = 20 + (k * 7) % 40;
        g.radius = 8 + k % 12;
        g.style = k % 25 + (k % 2) * 128;
        g.nstyle = k % 8;
        g.istyle = k % 3;
        g.segments = k % 9;
        g.segstart = k % 5;
        g.segend = 10 + k % 90;
        g.min = k * 3;
        g.max = 1000 + k * 257;
        g.warn = 500 + k;
        g.val = 65535 - k;
        g.fill = k % 2;
        g.col = 1;
        g.set = k % 8;
        gauges.append(g);
    }
    QList<Txt> txts;
    for (int k = 0; k < counts.txts; ++k) {
        Txt t;
        place(t, k + 1);
        t.text = QByteArray("T") + QByteArray::number(k);
        t.x = (k * 13) % 220;
        t.y = (k * 5) % 56;
        t.ori = k % 4;
        t.font = k % 9;
        t.style = 2;
        t.warn = 300 + k * 31;
        t.set = k % 8;
        txts.append(t);
    }
    auto barLike = [&](auto &b, int k) {
        place(b, k + 2);
        b.x = (k * 9) % 200;
        b.y = (k * 3) % 40;
        b.width = 10 + k % 30;
        b.height = 4 + k % 12;
        b.min = k;
        b.max = 2000 + k * 100;
        b.warn = 1500 + k;
        b.val = 256 + k;
        b.col = 1;
        b.set = k % 8;
    };
    QList<Bar> bars;
    for (int k = 0; k < counts.bars; ++k) {
        Bar b;
        barLike(b, k);
        bars.append(b);
    }
    QList<Graph> graphs;
    for (int k = 0; k < counts.graphs; ++k) {
        Graph g;
        barLike(g, k + 3);
        graphs.append(g);
    }
    QList<Light> lights;
    for (int k = 0; k < counts.lights; ++k) {
        Light l;
        place(l, k + 4);
        l.x = 10 + (k * 17) % 220;
        l.y = 10 + (k * 7) % 44;
        l.radius = 3 + k % 6;
        l.txt = k % 2;
        l.val = k % 2;
        lights.append(l);
    }
    store(unit.layout.gauges, gauges, &ObjectRecord::ForGauge);
    store(unit.layout.texts, txts, &ObjectRecord::ForTxt);
    store(unit.layout.bars, bars, &ObjectRecord::ForBar);
    store(unit.layout.graphs, graphs, &ObjectRecord::ForGraph);
    store(unit.layout.lights, lights, &ObjectRecord::ForLight);
}

} // namespace UnitLayout
