#pragma once

// A main window holding the largest design the tables take: 100 linked icons, 256
// line entries of every kind and 217 labels, all placed; the undo history empty.

#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"

#include <QApplication>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>

#include <malloc.h>
#include <unistd.h>

namespace flowrig::bench {

// The resident memory of this process in MB, with the freed heap handed back first.
inline double resident_mb()
{
    // malloc_trim(0) first hands freed heap back to the system, so the figure counts memory in use
    // rather than heap kept after frees.
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The statm fields are the total size, then the resident size, both in pages. For example,
    // 25,600 resident pages of 4,096 bytes give 100 MB. If the file can't be read, resident stays
    // 0 and so does the result.
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Answers every message box with Ok without showing it, so no dialog waits for a user during a
// benchmark.
struct QuietMessages : Messages {
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons) override
    {
        return MsgAnswer::Ok;
    }
};

struct MaximalWindow {
    // Members are built in declaration order, so messages and dir exist before the window and are
    // destroyed after it.
    QuietMessages messages;
    QTemporaryDir dir;
    AppContext ctx;
    std::unique_ptr<MainWindow> window;

    // Builds a main window with a temporary settings file, shows it, then inserts every item with
    // menu commands. It then edits a copy of the sheet (item positions, links, shapes and labels)
    // and loads that copy back into the editor.
    MaximalWindow()
    {
        ctx.messages = &messages;
        MainWindowOptions options;
        options.splash_ms = 0;
        // The window keeps its settings file inside the temporary directory, which goes when dir
        // is destroyed.
        options.settings_path = dir.filePath("flowrig.ini").toStdString();
        window = std::make_unique<MainWindow>(ctx, options);
        window->resize(1024, 768);
        window->show();
        // Lets the show and the resize take effect, so the canvas width and height used below are
        // the laid-out ones.
        QApplication::processEvents();
        Canvas* canvas = window->canvas();
        // w and h are the canvas size in twips, less 600.
        const double w = canvas->to_twips(canvas->width()) - 600;
        const double h = canvas->to_twips(canvas->height()) - 600;

        // 100 icons in a chain, each fed by the one before it.
        for (Kind kind : kAllKinds)
            for (int n = 0; n < kItemLimit; ++n)
                window->run_command(QString(kind == Kind::Pump           ? "gand"
                                            : kind == Kind::Vessel       ? "nand"
                                            : kind == Kind::ControlValve ? "orgate"
                                            : kind == Kind::DivertValve  ? "ngate"
                                                                         : "nor"));
        // The copy is taken after the commands, so its item tables include the inserted items.
        DesignEditor& editor = window->editor();
        Flowsheet sheet = editor.sheet();
        int i = 0;
        int previous = -1;
        for (Kind kind : kAllKinds)
            for (int n = 0; n < kItemLimit; ++n, ++i) {
                int s = slot_of(kind, n);
                // Items fill a grid ten to a row. For i = 23, x = 300 + 3·w/10 and y = 2400 + 2·(h
                // − 2400)/10.
                double x = 300 + (i % 10) * w / 10, y = 2400 + (i / 10) * (h - 2400) / 10;
                // Positions cycle through the usable area by modulo. For k = 5, x = 200 + 185 % (w
                // − 1500) and y = 2300 + 265 % (h − 2800). The int casts are there because % needs
                // integer operands.
                sheet.at(attr::kAnchorX, s) = Cell(x);
                sheet.at(attr::kAnchorY, s) = Cell(y);
                sheet.at(attr::kDragMark, s) = Cell("y");
                // Every item but the first gets its input end at the previous item's anchor, which
                // forms the chain. previous starts at −1, so the first item gets no input end.
                if (previous >= 0) {
                    sheet.at(attr::kInputEndX, s) = sheet.at(attr::kAnchorX, previous);
                    sheet.at(attr::kInputEndY, s) = sheet.at(attr::kAnchorY, previous);
                }
                // The item's place is set 315 twips left of and above its anchor.
                sheet.item_places[static_cast<size_t>(s)] = {true, x - 315, y - 315};
                previous = s;
            }

        // 256 committed shapes: lines, rectangles and circles in every style.
        LineTable& lines = sheet.lines;
        const int styles[] = {0, 1, 2, 3, 6};
        for (int k = 0; k < kLineLimit; ++k) {
            // The style cycles through five values and the second argument through 1 to 4.
            lines.prepare_open_entry(styles[k % 5], 1 + k % 4);
            LineEntry& e = lines.open_entry();
            double x = 200 + (k * 37) % static_cast<int>(w - 1500);
            double y = 2300 + (k * 53) % static_cast<int>(h - 2800);
            // Columns 0 and 1 hold the start point, column 4 the kind, and columns 5 to 7 three
            // numbers per entry.
            e[0] = Cell(x);
            e[1] = Cell(y);
            // The kind cycles straight, rectangle, circle. A circle gets 400 in column 2 and no
            // column 3. The others end 1200 twips right and 500 twips down.
            int kind = k % 3 == 0 ? kLineStraight : k % 3 == 1 ? kLineRectangle : kLineCircle;
            e[2] = Cell(kind == kLineCircle ? 400.0 : x + 1200);
            if (kind != kLineCircle)
                e[3] = Cell(y + 500);
            e[4] = Cell(kind);
            // Columns 5 and 7 mirror each other: k = 10 gives 10 and 245.
            e[5] = Cell(k % 256);
            e[6] = Cell(0);
            e[7] = Cell(255 - k % 256);
            lines.commit();
        }

        // 217 labels spread over the canvas.
        for (int k = 0; k < kLabelLimit; ++k) {
            insert_label(sheet.labels,
                         {"Label " + std::to_string(k), FontChoice{}, k % 2 == 0, k % 3 == 0});
            // Label positions are picked in canvas pixels and then turned into twips. std::max
            // keeps the modulo's divisor at least 1 on a small canvas.
            sheet.label_places[static_cast<size_t>(k)] = {
                true, canvas->to_twips((k * 29) % std::max(1, canvas->width() - 60)),
                canvas->to_twips(160 + (k * 17) % std::max(1, canvas->height() - 180))};
        }
        editor.load_design(sheet); // shows it all, with an empty history
        // Lets the loaded design's display finish before any benchmark measures it.
        QApplication::processEvents();
    }
};

} // namespace flowrig::bench
