// The design editor on a maximal design (100 items, 256 shapes, 217 labels): undo
// and redo of one edit including the redraw, an edit of each kind with its view
// update (Insert, a drop, an Apply, a shape drawn, a label restyled, an item
// deleted), and the memory 200 edits of history hold.
#include "maximal_window.h"

#include "editor/icon_item.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <memory>

using namespace flowrig;

namespace {

// Made on first use and gone before the application object (a window must not
// outlive it, as a static's destructor would make it).
std::unique_ptr<bench::MaximalWindow>& fixture_holder()
{
    static std::unique_ptr<bench::MaximalWindow> f;
    return f;
}

bench::MaximalWindow& fixture()
{
    auto& f = fixture_holder();
    if (!f)
        f = std::make_unique<bench::MaximalWindow>();
    return *f;
}

void send_mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, at, w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A drag of an icon to `to` (canvas pixels), as the user makes it.
void drag(bench::MaximalWindow& f, IconItem* item, QPoint to)
{
    Canvas* canvas = f.window->canvas();
    QWidget* viewport = canvas->viewport();
    const QPoint start = canvas->geometry_of(*item).center();
    send_mouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton);
    send_mouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
    send_mouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton);
}

// Undo, then redo, of one edit: each with the canvas redrawn and the window painted.
template <class Edit> void undo_redo(benchmark::State& state, Edit edit)
{
    bench::MaximalWindow& f = fixture();
    DesignEditor& editor = f.window->editor();
    edit(f);
    for (auto _ : state) {
        editor.undo();
        f.window->repaint();
        editor.redo();
        f.window->repaint();
    }
    editor.undo();
    state.SetItemsProcessed(2 * state.iterations()); // items/s: undo or redo steps
}

void BM_UndoRedoDrop(benchmark::State& state)
{
    undo_redo(state, [](bench::MaximalWindow& f) {
        drag(f, f.window->canvas()->icon(Kind::Pump, 3), {500, 400});
    });
}
BENCHMARK(BM_UndoRedoDrop)->Unit(benchmark::kMillisecond);

void BM_UndoRedoDeleteItem(benchmark::State& state)
{
    undo_redo(state, [](bench::MaximalWindow& f) {
        f.window->run_command("mnuedititem");
        IconItem* icon = f.window->canvas()->icon(Kind::Vessel, 5);
        send_mouse(f.window->canvas()->viewport(), QEvent::MouseButtonDblClick,
                   f.window->canvas()->geometry_of(*icon).center(), Qt::LeftButton);
    });
}
BENCHMARK(BM_UndoRedoDeleteItem)->Unit(benchmark::kMillisecond);

void BM_UndoRedoClearAll(benchmark::State& state)
{
    undo_redo(state, [](bench::MaximalWindow& f) { f.window->run_command("mnuclearall"); });
}
BENCHMARK(BM_UndoRedoClearAll)->Unit(benchmark::kMillisecond);

void BM_Insert(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    DesignEditor& editor = f.window->editor();
    // Room for one more pump.
    Flowsheet sheet = editor.sheet();
    sheet.count(Kind::Pump) = kItemLimit - 1;
    editor.load_design(sheet);
    for (auto _ : state) {
        f.window->run_command("gand");
        state.PauseTiming();
        editor.undo();
        state.ResumeTiming();
    }
    sheet.count(Kind::Pump) = kItemLimit;
    editor.load_design(sheet);
}
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond);

void BM_Drop(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    DesignEditor& editor = f.window->editor();
    IconItem* icon = f.window->canvas()->icon(Kind::Pump, 3);
    for (auto _ : state) {
        drag(f, icon, {500, 400});
        state.PauseTiming();
        editor.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Drop)->Unit(benchmark::kMillisecond);

void BM_Apply(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    DesignEditor& editor = f.window->editor();
    IconItem* icon = f.window->canvas()->icon(Kind::Pump, 3);
    send_mouse(f.window->canvas()->viewport(), QEvent::MouseButtonPress,
               f.window->canvas()->geometry_of(*icon).center(), Qt::RightButton);
    send_mouse(f.window->canvas()->viewport(), QEvent::MouseButtonRelease,
               f.window->canvas()->geometry_of(*icon).center(), Qt::RightButton);
    auto* apply = f.window->findChild<QWidget*>("adprop")->findChild<QPushButton*>("Command1");
    for (auto _ : state) {
        apply->click();
        state.PauseTiming();
        editor.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Apply)->Unit(benchmark::kMillisecond);

void click_canvas(Canvas* canvas, QPoint at)
{
    send_mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send_mouse(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

// The second click of the line tool: the shape committed and shown.
void BM_DrawLine(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    DesignEditor& editor = f.window->editor();
    Canvas* canvas = f.window->canvas();
    // Room for one more shape.
    Flowsheet sheet = editor.sheet();
    sheet.lines.line_count = kLineLimit - 1;
    editor.load_design(sheet);
    for (auto _ : state) {
        state.PauseTiming();
        f.window->run_command("mnuproline");
        click_canvas(canvas, {150, 400});
        state.ResumeTiming();
        click_canvas(canvas, {300, 450});
        state.PauseTiming();
        editor.undo();
        state.ResumeTiming();
    }
    sheet.lines.line_count = kLineLimit;
    editor.load_design(sheet);
}
BENCHMARK(BM_DrawLine)->Unit(benchmark::kMillisecond);

// Apply Text after Edit text: one label restyled.
void BM_RestyleLabel(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    DesignEditor& editor = f.window->editor();
    LabelStyle style = label_style(editor.sheet().labels, 7);
    int k = 0;
    for (auto _ : state) {
        style.text = "Label " + std::to_string(k++ % 2);
        editor.restyle_label(7, style);
        state.PauseTiming();
        editor.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestyleLabel)->Unit(benchmark::kMillisecond);

// A double-click in delete mode: the item and its links gone, the drawing redrawn.
void BM_DeleteItem(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    DesignEditor& editor = f.window->editor();
    IconItem* icon = f.window->canvas()->icon(Kind::Vessel, 5);
    for (auto _ : state) {
        state.PauseTiming();
        f.window->run_command("mnuedititem");
        state.ResumeTiming();
        send_mouse(f.window->canvas()->viewport(), QEvent::MouseButtonDblClick,
                   f.window->canvas()->geometry_of(*icon).center(), Qt::LeftButton);
        state.PauseTiming();
        editor.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteItem)->Unit(benchmark::kMillisecond);

// 200 edits of history, each moving an icon (the edit the user makes most), and
// the resident memory they add.
void BM_HistoryOf200Edits(benchmark::State& state)
{
    bench::MaximalWindow& f = fixture();
    DesignEditor& editor = f.window->editor();
    double extra = 0;
    for (auto _ : state) {
        editor.load_design(editor.sheet());
        const double before = bench::resident_mb();
        for (int k = 0; k < 200; ++k)
            drag(f, f.window->canvas()->icon(kAllKinds[k % 5], k % kItemLimit),
                 {200 + (k * 7) % 600, 250 + (k * 13) % 400});
        extra = bench::resident_mb() - before;
        state.PauseTiming();
        while (editor.history().canUndo())
            editor.undo();
        state.ResumeTiming();
    }
    state.counters["extra_rss_MB"] = extra;
    state.counters["steps"] = editor.history().count();
}
BENCHMARK(BM_HistoryOf200Edits)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture_holder().reset();
    return 0;
}
