// LCD::DrawMe on the fullest page the kind limits allow (20 gauges with scale
// numbers, 40 texts, 42 bars, 25 labelled lights, one graph) and on an empty page.
#include "display/LCD.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {
void fillFullPage(LCD &lcd)
{
    for (int i = 0; i < 20; ++i) {
        auto g = std::make_shared<Gauge>();
        g->x = 20 + (i % 5) * 48;
        g->y = 20 + (i / 5) * 30;
        g->radius = 18;
        g->style = i % 17;
        g->istyle = i % 3;
        g->segments = 8;
        g->segstart = 0;
        g->segend = 80;
        g->fill = i % 2;
        g->col = 1;
        g->page = 2;
        lcd.gauges.append(g);
    }
    for (int i = 0; i < 40; ++i) {
        auto t = std::make_shared<Txt>();
        t->x = (i % 8) * 30;
        t->y = (i / 8) * 25;
        t->ori = i % 4;
        t->font = (i % 3 == 0) ? 10 : 0;
        t->type = (i % 5 == 0) ? 1 + i : 0;
        t->text = QByteArray("TEXT") + QByteArray::number(i);
        t->text.resize(10, '\0');
        t->page = 2;
        lcd.txts.append(t);
    }
    for (int i = 0; i < 42; ++i) {
        auto b = std::make_shared<Bar>();
        b->x = (i % 7) * 34;
        b->y = (i / 7) * 21;
        b->width = 30;
        b->height = 8;
        b->page = 2;
        lcd.bars.append(b);
    }
    for (int i = 0; i < 25; ++i) {
        auto l = std::make_shared<Light>();
        l->x = 10 + (i % 5) * 45;
        l->y = 15 + (i / 5) * 25;
        l->radius = 4;
        l->txt = 1;
        l->type = 21 + i;
        l->page = 2;
        lcd.lights.append(l);
    }
    auto graph = std::make_shared<Graph>();
    graph->x = 10;
    graph->y = 60;
    graph->width = 200;
    graph->height = 50;
    graph->page = 2;
    lcd.Graphs.append(graph);
}

void BM_DrawMeFullPage(benchmark::State &state)
{
    LCD lcd;
    fillFullPage(lcd);
    for (auto _ : state) {
        lcd.DrawMe();
        benchmark::DoNotOptimize(lcd.FinalPic.get());
    }
}
BENCHMARK(BM_DrawMeFullPage)->Unit(benchmark::kMicrosecond);

void BM_DrawMeEmptyPage(benchmark::State &state)
{
    LCD lcd;
    for (auto _ : state) {
        lcd.DrawMe();
        benchmark::DoNotOptimize(lcd.FinalPic.get());
    }
}
BENCHMARK(BM_DrawMeEmptyPage)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
