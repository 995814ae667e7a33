#include "simulation/run_host.h"

#include "settings/settings_table.h"

namespace flowrig {

void CanvasFlowPainter::flow_line(double x1, double y1, double x2, double y2, std::uint32_t colour)
{
    // Style and width are read at each line: the settings dialog may change them
    // while a run goes on.
    canvas_.line(x1, y1, x2, y2, Pen{draw_.draw_style, draw_.draw_width, colour});
}

bool icon_shown_by_mark(const Flowsheet& sheet, int slot)
{
    const Cell& mark = sheet.at(attr::kDragMark, slot);
    return mark.is_text() && mark.text_value() == "y";
}

} // namespace flowrig
