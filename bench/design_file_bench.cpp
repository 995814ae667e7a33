// Saving and opening the largest design the editor can make: 100 items, 256 line
// entries and 217 labels. Each must take at most 10 ms.
#include "files/design_file.h"
#include "files/design_io.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace flowrig;

namespace {

// Fills every attribute of every item slot of each kind in turn. Attribute indices with remainder
// 0 by 3 get a number, remainder 1 a text and remainder 2 a boolean. For a = 3 and i = 2, the
// number is 3.95. Items are neither placed nor linked.
Flowsheet maximal_design()
{
    Flowsheet sheet;
    for (Kind kind : kAllKinds) {
        for (int i = 0; i < kItemLimit; ++i) {
            int slot = slot_of(kind, i);
            for (int a = 0; a < kAttributeCount; ++a)
                sheet.at(a, slot) = a % 3 == 0   ? Cell(a * 1.25 + i * 0.1)
                                    : a % 3 == 1 ? Cell("Control Valve")
                                                 : Cell::boolean(true);
            // The drag mark is set after the attribute loop, so it ends as "y" whichever pattern
            // its index hit.
            sheet.at(attr::kDragMark, slot) = Cell("y");
        }
        // Sets each kind's count to its limit, so every filled slot counts as in use.
        sheet.count(kind) = kItemLimit;
    }
    for (int i = 0; i < kLineLimit; ++i) {
        // The open entry is prepared, filled and then committed, with the same arguments for all
        // entries.
        sheet.lines.prepare_open_entry(0, 1);
        LineEntry& e = sheet.lines.open_entry();
        // Columns 0 to 7 get distinct numbers. For i = 0 and c = 2 the value is 1236.567.
        for (int c = 0; c < 8; ++c)
            e[static_cast<size_t>(c)] = Cell(1234.567 + i + c);
        // Column 4 is overwritten after the loop, so every entry is a straight line.
        e[4] = Cell(kLineStraight);
        sheet.lines.commit();
    }
    for (int i = 0; i < kLabelLimit; ++i) {
        LabelEntry& e = sheet.labels.begin_insert();
        e[0] = Cell(3000.5 + i);
        e[1] = Cell(1500.25 + i);
        // The text holds non-ASCII letters and a CR LF pair, so writing and reading have to carry
        // both.
        e[2] = Cell("Zulauf Kühler " + std::to_string(i) + "\r\nzweite Zeile");
        e[3] = Cell::boolean(true);
        e[4] = Cell::boolean(false);
        e[5] = Cell("MS Sans Serif");
        e[6] = Cell(8.25);
        e[7] = Cell(0);
        e[8] = Cell(1);
        e[9] = Cell(16777215);
        e[10] = Cell(8.25);
        sheet.labels.commit_insert();
    }
    return sheet;
}

// Sets only these eight cells of the settings table and leaves the rest as a new table has them.
SettingsTable settings_table()
{
    SettingsTable s;
    s.at(1, 0) = Cell("10");
    s.at(1, 1) = Cell(5);
    s.at(2, 2) = Cell("c:\\data.dat");
    s.at(0, 3) = Cell(1788);
    s.at(1, 3) = Cell(9528);
    s.at(2, 3) = Cell(1350);
    s.at(0, 4) = Cell("##.00");
    s.at(1, 4) = Cell(1);
    return s;
}

// The process id in the file name keeps runs happening at the same time off each other's files.
std::string bench_path()
{
    return (std::filesystem::temp_directory_path() /
            ("flowrig-bench-" + std::to_string(::getpid()) + ".pro"))
        .string();
}

void BM_WriteMaximalDesign(benchmark::State& state)
{
    // The design is built before the loop, so only write_design is timed. DoNotOptimize keeps its
    // result from being discarded.
    Flowsheet sheet = maximal_design();
    SettingsTable settings = settings_table();
    for (auto _ : state)
        benchmark::DoNotOptimize(write_design(sheet, settings));
}
BENCHMARK(BM_WriteMaximalDesign)->Unit(benchmark::kMillisecond);

void BM_ReadMaximalDesign(benchmark::State& state)
{
    Flowsheet source = maximal_design();
    std::string bytes = write_design(source, settings_table());
    for (auto _ : state) {
        // A fresh sheet each iteration means every read starts from empty tables.
        Flowsheet sheet;
        benchmark::DoNotOptimize(read_design(bytes, sheet));
    }
    // Reports the file's size next to the time.
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadMaximalDesign)->Unit(benchmark::kMillisecond);

// The whole Save As: writing, the new file, the flush to disk and the rename.
void BM_SaveMaximalDesignFile(benchmark::State& state)
{
    Flowsheet sheet = maximal_design();
    SettingsTable settings = settings_table();
    std::string path = bench_path();
    // Each iteration overwrites the same file. It is removed after the last one.
    for (auto _ : state)
        save_design_file(path, sheet, settings);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveMaximalDesignFile)->Unit(benchmark::kMillisecond);

// The whole Open: reading the file and filling the tables.
void BM_OpenMaximalDesignFile(benchmark::State& state)
{
    Flowsheet source = maximal_design();
    std::string path = bench_path();
    // The file is written once before timing. The same sheet is then filled again by every read.
    save_design_file(path, source, settings_table());
    Flowsheet sheet;
    for (auto _ : state)
        benchmark::DoNotOptimize(read_design_file(path, sheet));
    std::filesystem::remove(path);
}
BENCHMARK(BM_OpenMaximalDesignFile)->Unit(benchmark::kMillisecond);

} // namespace
