// The canvas as a scene on a maximal design (100 linked icons, 256 shapes, 217
// labels): one frame of zoom and of scroll, select all with an arrow-key move and
// its view update, a paste of 100 items, and opening to a fully drawn canvas.
#include "maximal_window.h"

#include "app/file_commands.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "files/design_file.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace flowrig;

namespace {

bench::MaximalWindow& fixture()
{
    static bench::MaximalWindow f;
    return f;
}

// What a frame costs: the change, then the canvas painted at once.
void frame(Canvas& canvas) { canvas.viewport()->repaint(); }

void BM_ZoomFrame(benchmark::State& state)
{
    Canvas& canvas = *fixture().window->canvas();
    const double zooms[] = {1.1, 1.25, 1.5, 1.25};
    int k = 0;
    for (auto _ : state) {
        canvas.set_zoom(zooms[k++ % 4]);
        frame(canvas);
    }
    canvas.zoom_reset();
}
BENCHMARK(BM_ZoomFrame)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state)
{
    Canvas& canvas = *fixture().window->canvas();
    canvas.set_zoom(2.0); // room to scroll in both directions
    QScrollBar* bar = canvas.horizontalScrollBar();
    int k = 0;
    for (auto _ : state) {
        bar->setValue((k++ % 2) ? bar->minimum() + 40 : bar->minimum() + 80);
        frame(canvas);
    }
    canvas.zoom_reset();
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);

void BM_SelectAllAndArrowMove(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    Canvas& canvas = *f.window->canvas();
    int k = 0;
    for (auto _ : state) {
        canvas.select_all();
        QKeyEvent press(QEvent::KeyPress, (k++ % 2) ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &press);
        frame(canvas);
        canvas.set_selection({});
    }
    canvas.escape();
}
BENCHMARK(BM_SelectAllAndArrowMove)->Unit(benchmark::kMillisecond);

void BM_Paste100Items(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    Canvas& canvas = *f.window->canvas();
    DesignEditor& editor = f.window->editor();
    const Flowsheet maximal = editor.sheet();
    Selection items;
    const Selection shown = everything_shown(maximal);
    for (PartRef p : shown.parts())
        if (p.part == Part::Item)
            items.add(p);
    canvas.set_selection(items);
    const std::string fragment = canvas.copy_selection();
    canvas.set_selection({});
    for (auto _ : state) {
        // Room for all of them: a design without items.
        state.PauseTiming();
        editor.new_design();
        state.ResumeTiming();
        canvas.paste(fragment);
        frame(canvas);
    }
    editor.load_design(maximal);
}
BENCHMARK(BM_Paste100Items)->Unit(benchmark::kMillisecond);

void BM_OpenToFullyDrawn(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    const QString path = f.dir.filePath("maximal.pro");
    {
        Flowsheet sheet = f.window->editor().sheet();
        const std::string bytes = write_design(sheet, f.window->editor().settings());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes.data(), qint64(bytes.size()));
    }
    for (auto _ : state) {
        open_design_file(*f.window, path.toStdString());
        frame(*f.window->canvas());
    }
}
BENCHMARK(BM_OpenToFullyDrawn)->Unit(benchmark::kMillisecond);

// The resident memory the maximal design's scene takes over the same window with an
// empty design: drawn at 100 % and at 200 % (each label keeps a picture per scale).
void BM_SceneMemory(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    Canvas& canvas = *f.window->canvas();
    DesignEditor& editor = f.window->editor();
    const Flowsheet full = editor.sheet();
    double extra = 0;
    for (auto _ : state) {
        editor.load_design(Flowsheet{});
        canvas.zoom_reset();
        frame(canvas);
        QApplication::processEvents();
        const double empty = bench::resident_mb();
        editor.load_design(full);
        frame(canvas);
        canvas.set_zoom(2.0);
        frame(canvas);
        frame(canvas);
        QApplication::processEvents();
        extra = bench::resident_mb() - empty;
        canvas.zoom_reset();
    }
    state.counters["scene_MB"] = extra;
}
BENCHMARK(BM_SceneMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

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
