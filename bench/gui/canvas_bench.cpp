// Repainting a maximal canvas (100 linked icons, 256 line entries of every kind,
// 217 labels) and one rubber-band update on that canvas.
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/canvas_item.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace flowrig;

namespace {

struct QuietMessages : Messages {
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons) override
    {
        return MsgAnswer::Ok;
    }
};

struct MaximalCanvas {
    QuietMessages messages;
    QTemporaryDir dir;
    AppContext ctx;
    std::unique_ptr<MainWindow> window;

    MaximalCanvas()
    {
        ctx.messages = &messages;
        MainWindowOptions options;
        options.splash_ms = 0;
        options.settings_path = dir.filePath("flowrig.ini").toStdString();
        window = std::make_unique<MainWindow>(ctx, options);
        window->resize(1024, 768);
        window->show();
        QApplication::processEvents();
        Canvas* canvas = window->canvas();
        const double w = canvas->to_twips(canvas->width()) - 600;
        const double h = canvas->to_twips(canvas->height()) - 600;

        // 100 icons in a chain, each fed by the one before it.
        int i = 0;
        int previous = -1;
        for (Kind kind : kAllKinds)
            for (int n = 0; n < kItemLimit; ++n, ++i) {
                window->run_command(QString(kind == Kind::Pump           ? "gand"
                                            : kind == Kind::Vessel       ? "nand"
                                            : kind == Kind::ControlValve ? "orgate"
                                            : kind == Kind::DivertValve  ? "ngate"
                                                                         : "nor"));
                int s = slot_of(kind, n);
                double x = 300 + (i % 10) * w / 10, y = 2400 + (i / 10) * (h - 2400) / 10;
                ctx.sheet.at(attr::kAnchorX, s) = Cell(x);
                ctx.sheet.at(attr::kAnchorY, s) = Cell(y);
                ctx.sheet.at(attr::kDragMark, s) = Cell("y");
                if (previous >= 0) {
                    ctx.sheet.at(attr::kInputEndX, s) = ctx.sheet.at(attr::kAnchorX, previous);
                    ctx.sheet.at(attr::kInputEndY, s) = ctx.sheet.at(attr::kAnchorY, previous);
                }
                canvas->icon(kind, n)->move(canvas->to_pixels(x) - 21, canvas->to_pixels(y) - 21);
                previous = s;
            }

        // 256 committed shapes: lines, rectangles and circles in every style.
        LineTable& lines = ctx.sheet.lines;
        const int styles[] = {0, 1, 2, 3, 6};
        for (int k = 0; k < kLineLimit; ++k) {
            lines.prepare_open_entry(styles[k % 5], 1 + k % 4);
            LineEntry& e = lines.open_entry();
            double x = 200 + (k * 37) % static_cast<int>(w - 1500);
            double y = 2300 + (k * 53) % static_cast<int>(h - 2800);
            e[0] = Cell(x);
            e[1] = Cell(y);
            int kind = k % 3 == 0 ? kLineStraight : k % 3 == 1 ? kLineRectangle : kLineCircle;
            e[2] = Cell(kind == kLineCircle ? 400.0 : x + 1200);
            if (kind != kLineCircle)
                e[3] = Cell(y + 500);
            e[4] = Cell(kind);
            e[5] = Cell(k % 256);
            e[6] = Cell(0);
            e[7] = Cell(255 - k % 256);
            lines.commit();
        }

        // 217 labels spread over the canvas.
        for (int k = 0; k < kLabelLimit; ++k) {
            ctx.apply_text("Label " + std::to_string(k), k % 2 == 0, k % 3 == 0);
            canvas->text_label(k)->move((k * 29) % std::max(1, canvas->width() - 60),
                                        160 + (k * 17) % std::max(1, canvas->height() - 180));
        }
        QApplication::processEvents();
    }
};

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
    f.ctx.sheet.lines.line_count = kLineLimit;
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
