// Repainting a maximal canvas (100 linked icons, 256 line entries of every kind,
// 217 labels) and one rubber-band update on that canvas.
#include "maximal_window.h"

#include "editor/canvas.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

using namespace flowrig;

namespace {

using MaximalCanvas = bench::MaximalWindow;

MaximalCanvas& canvas_fixture()
{
    static MaximalCanvas fixture;
    return fixture;
}

void BM_RepaintMaximalCanvas(benchmark::State& state)
{
    MaximalCanvas& f = canvas_fixture();
    Canvas* canvas = f.window->canvas();
    for (auto _ : state) {
        // Redraw connections and shapes into the back image, then paint the whole
        // window with its icons and labels.
        canvas->repaint_all();
        f.window->repaint();
    }
}
BENCHMARK(BM_RepaintMaximalCanvas)->Unit(benchmark::kMillisecond);

void BM_RubberBandUpdate(benchmark::State& state)
{
    MaximalCanvas& f = canvas_fixture();
    Canvas* canvas = f.window->canvas();
    f.window->run_command("mnuproline");
    QPointF first(150, 400);
    QMouseEvent press(QEvent::MouseButtonPress, first, canvas->mapToGlobal(first), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    int k = 0;
    for (auto _ : state) {
        QPointF p(300 + (k++ % 200), 500);
        QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
}
BENCHMARK(BM_RubberBandUpdate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
