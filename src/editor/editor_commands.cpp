#include "editor/editor_commands.h"

#include "app/main_window.h"
#include "editor/canvas.h"

#include <QAction>

#include <memory>
#include <optional>
#include <utility>

namespace flowrig {

void wire_editor(MainWindow& window)
{
    Canvas* canvas = window.canvas();
    AppContext& ctx = window.context();

    struct Placing {
        const char* menu;
        const char* key;
        Kind kind;
    };
    const Placing placing[] = {
        {"mnupump", "gand", Kind::Pump},
        {"mnuvessels", "nand", Kind::Vessel},
        {"mnucontrolvalve", "orgate", Kind::ControlValve},
        {"mnuvalves", "ngate", Kind::DivertValve},
        {"mnuflowmeter", "nor", Kind::Flowmeter},
    };
    for (const Placing& p : placing) {
        Kind kind = p.kind;
        auto show = [canvas, kind] { canvas->show_item(kind); };
        window.register_command(p.menu, show);
        window.register_command(p.key, show);
    }

    auto tool = [&window, canvas](const char* name, void (DrawTool::*choose)()) {
        window.register_command(name, [canvas, choose] {
            (canvas->tool().*choose)();
            canvas->sync_pointer();
        });
    };
    tool("mnuproline", &DrawTool::choose_line);
    tool("mnuprodline", &DrawTool::choose_dline);
    tool("mnuproarrow", &DrawTool::choose_arrow);
    tool("mnuprocircle", &DrawTool::choose_circle);
    tool("mnuprosquare", &DrawTool::choose_square);
    tool("mnudeleteline", &DrawTool::choose_delete_line);
    tool("mnuedititem", &DrawTool::choose_delete_item);
    tool("delete", &DrawTool::choose_delete_item);

    // Solid and Dashed tick each other off; choosing the ticked one again changes
    // nothing. Qt flips a checkable entry's tick before the command runs, so the
    // tick before the click is kept here.
    QAction* solid = window.action("mnuprosolid");
    QAction* dashed = window.action("mnuprodashed");
    auto ticks = std::make_shared<std::pair<bool, bool>>(true, false);
    auto set_ticks = [solid, dashed, ticks](bool s, bool d) {
        *ticks = {s, d};
        if (solid) {
            solid->setCheckable(true);
            solid->setChecked(s);
        }
        if (dashed) {
            dashed->setCheckable(true);
            dashed->setChecked(d);
        }
    };
    set_ticks(true, false);
    window.register_command("mnuprosolid", [&ctx, set_ticks, ticks] {
        if (ticks->first) {
            set_ticks(true, ticks->second);
            return;
        }
        set_ticks(true, false);
        ctx.draw.draw_style = 0;
    });
    window.register_command("mnuprodashed", [&ctx, set_ticks, ticks] {
        if (ticks->second) {
            set_ticks(ticks->first, true);
            return;
        }
        set_ticks(false, true);
        ctx.draw.draw_style = 1;
    });
    ctx.set_style_ticks = set_ticks;

    window.register_command("escape", [canvas] { canvas->escape(); });
    window.register_command("mnuclearall", [canvas] {
        canvas->clear_sim();
        canvas->clear();
    });
    window.register_command("mnueditext", [canvas] { canvas->edit_text(); });

    ctx.delete_mode = [canvas] { return canvas->tool().delete_mode(); };
    ctx.redraw = [canvas] { canvas->repaint_all(); };
    ctx.redraw_lines = [canvas] { canvas->redraw_connections(); };
    ctx.apply_text = [canvas](const std::string& text, bool strike, bool underline) {
        canvas->apply_text(text, strike, underline);
    };
}

bool choose_text_font(AppContext& ctx)
{
    if (!ctx.files)
        return false;
    std::optional<FontChoice> font = ctx.files->choose_font(ctx.draw.font_dialog);
    if (!font)
        return false;
    ctx.draw.font_dialog = *font;
    return true;
}

} // namespace flowrig
