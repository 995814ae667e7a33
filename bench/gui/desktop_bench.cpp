// The desktop side of a maximal design (100 linked items, 256 shapes, 217 labels):
// the recovery copy (target: at most 5 ms, of which only the bytes are made on the
// window's thread) and the drawing export (SVG: at most 100 ms).
// `desktop_bench --write-design=FILE` writes that design as a file instead, for
// bench/startup_time.sh.
#include "../maximal_design.h"
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/item_pictures.h"
#include "files/design_io.h"
#include "files/recovery_file.h"
#include "print/drawing_export.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

using namespace flowrig;

namespace {

struct QuietMessages : Messages {
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons) override
    {
        return MsgAnswer::Ok;
    }
};

struct MaximalDesign {
    QuietMessages messages;
    QTemporaryDir dir;
    AppContext ctx;
    std::unique_ptr<MainWindow> window;

    MaximalDesign()
    {
        ctx.messages = &messages;
        window = std::make_unique<MainWindow>(
            ctx, MainWindowOptions{0, dir.filePath("flowrig.ini").toStdString()});
        window->resize(1024, 768);
        window->show();
        QApplication::processEvents();
        DesignEditor& editor = window->editor();
        Flowsheet sheet = editor.sheet();
        bench::build_maximal_design(sheet);
        LineTable& lines = sheet.lines;
        const int styles[] = {0, 1, 2, 3, 6};
        for (int k = 0; k < kLineLimit; ++k) {
            lines.prepare_open_entry(styles[k % 5], 1 + k % 4);
            LineEntry& e = lines.open_entry();
            double x = 300 + (k * 37) % 12000, y = 4000 + (k * 53) % 5000;
            int kind = k % 3 == 0 ? kLineStraight : k % 3 == 1 ? kLineRectangle : kLineCircle;
            e[0] = Cell(x);
            e[1] = Cell(y);
            e[2] = Cell(kind == kLineCircle ? 400.0 : x + 1200);
            if (kind != kLineCircle)
                e[3] = Cell(y + 500);
            e[4] = Cell(kind);
            e[5] = Cell(k % 256);
            e[6] = Cell(0);
            e[7] = Cell(255 - k % 256);
            lines.commit();
        }
        for (int k = 0; k < kLabelLimit; ++k) {
            insert_label(sheet.labels,
                         {"Label " + std::to_string(k), FontChoice{}, k % 2 == 0, k % 3 == 0});
            sheet.label_places[static_cast<size_t>(k)] = label_start(k);
        }
        DesignReadProgress read;
        read.items_read.fill(true);
        place_opened_design(sheet, read, window->pictures());
        editor.load_design(sheet);
        QApplication::processEvents();
    }
};

// Made once and never destroyed: its window must not outlive the application.
MaximalDesign& fixture()
{
    static MaximalDesign* f = new MaximalDesign;
    return *f;
}

// What the window's thread does for a copy: the file's bytes from the tables.
void BM_RecoveryCopyBytes(benchmark::State& state)
{
    MaximalDesign& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            recovery_bytes(f.window->editor().sheet(), f.window->editor().settings()));
}
BENCHMARK(BM_RecoveryCopyBytes)->Unit(benchmark::kMillisecond);

// The whole copy: bytes, then the safe write (temporary file, flush to disk, rename)
// that the writer thread does.
void BM_RecoveryCopyWritten(benchmark::State& state)
{
    MaximalDesign& f = fixture();
    const std::string path = f.dir.filePath("recovery.pro").toStdString();
    SaveSeam seam;
    for (auto _ : state)
        save_file_safely(
            path, recovery_bytes(f.window->editor().sheet(), f.window->editor().settings()), seam);
}
BENCHMARK(BM_RecoveryCopyWritten)->Unit(benchmark::kMillisecond);

// The same without the flush to the disk, which depends on the disk more than on us.
void BM_RecoveryCopyWrittenUnsynced(benchmark::State& state)
{
    struct NoSync : SaveSeam {
        int sync(int) override { return 0; }
    };
    MaximalDesign& f = fixture();
    const std::string path = f.dir.filePath("recovery.pro").toStdString();
    NoSync seam;
    for (auto _ : state)
        save_file_safely(
            path, recovery_bytes(f.window->editor().sheet(), f.window->editor().settings()), seam);
}
BENCHMARK(BM_RecoveryCopyWrittenUnsynced)->Unit(benchmark::kMillisecond);

void BM_ExportSvg(benchmark::State& state)
{
    MaximalDesign& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(drawing_svg(*f.window->canvas()));
}
BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond);

void BM_ExportPngAt2x(benchmark::State& state)
{
    MaximalDesign& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(drawing_image(*f.window->canvas(), 2.0));
}
BENCHMARK(BM_ExportPngAt2x)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* kWrite = "--write-design=";
    if (argc > 1 && std::strncmp(argv[1], kWrite, std::strlen(kWrite)) == 0) {
        MaximalDesign& f = fixture();
        SaveSeam seam;
        save_file_safely(argv[1] + std::strlen(kWrite),
                         recovery_bytes(f.window->editor().sheet(), f.window->editor().settings()),
                         seam);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
