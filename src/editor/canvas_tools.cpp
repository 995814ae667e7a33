#include "editor/canvas_tools.h"

#include "editor/canvas.h"
#include "editor/canvas_item.h"
#include "editor/design_editor.h"
#include "model/report_error.h"

#include <algorithm>

namespace flowrig {

void CanvasTool::press(Point at)
{
    canvas_.batched([&] {
        trap(canvas_.messages(), [&] {
            // L and D are read at every press; a letter-only setting reads as 0.
            std::optional<DrawCommit> commit =
                canvas_.draw_tool().press(canvas_.tool_settings(), at.x, at.y, canvas_);
            if (!commit)
                return;
            canvas_.editor().draw_shape(*commit);
            // The editor's news redrew the drawing from the tables; the new shape
            // shows as it was drawn until the next redraw.
            canvas_.paint_fresh(commit->fresh);
        });
    });
}

void CanvasTool::move(Point at, bool button_held)
{
    canvas_.batched([&] {
        trap(canvas_.messages(), [&] {
            canvas_.draw_tool().move(canvas_.editor().sheet(), canvas_.tool_settings(), at.x, at.y,
                                     button_held, canvas_, canvas_.messages());
        });
    });
}

void CanvasTool::item_double_clicked(const CanvasItem&)
{
    // Outside delete mode nothing is deleted; the action under way ends all the same.
    canvas_.leave_mode();
    canvas_.update();
}

void ShapeTool::choose() { (canvas_.draw_tool().*choose_)(); }

void DeleteTool::choose()
{
    if (lines_)
        canvas_.draw_tool().choose_delete_line();
    else
        canvas_.draw_tool().choose_delete_item();
}

void DeleteTool::double_click()
{
    // A double-click on the bare canvas only leaves delete mode.
    if (canvas_.draw_tool().delete_mode())
        canvas_.leave_mode();
}

void DeleteTool::item_double_clicked(const CanvasItem& item)
{
    if (!canvas_.draw_tool().delete_mode()) {
        CanvasTool::item_double_clicked(item);
        return;
    }
    const bool ok = trap(canvas_.messages(), [&] {
        if (item.is_icon())
            canvas_.editor().delete_item(item.kind(), item.index());
        else
            canvas_.editor().delete_label(item.index());
    });
    // A failed deletion leaves delete mode set.
    if (!ok)
        return;
    CanvasTool::item_double_clicked(item);
}

void DragTool::begin(CanvasItem& item, QPoint pos)
{
    marked_.clear();
    // The pointer is over the item as the press comes, so it is the item last
    // moved over even when no move event preceded the press.
    canvas_.item_hovered(item);
    mark(&item);
    canvas_.drag_gesture().begin(item, pos);
}

void DragTool::move(CanvasItem& item, QPoint pos)
{
    canvas_.drag_gesture().move(item, pos);
    mark(canvas_.drag_gesture().top_child_at(pos));
}

void DragTool::mark(QWidget* widget)
{
    // Whatever is dragged over an icon marks it, the dragged icon first.
    auto* item = qobject_cast<CanvasItem*>(widget);
    if (!item || !item->is_icon())
        return;
    const int slot = slot_of(item->kind(), item->index());
    if (std::find(marked_.begin(), marked_.end(), slot) == marked_.end())
        marked_.push_back(slot);
}

void DragTool::release(CanvasItem& item, QPoint pos)
{
    std::optional<Drop> drop;
    if (std::optional<QPoint> at = canvas_.drag_gesture().release(pos)) {
        // The control lands centred on the drop point.
        drop = Drop{canvas_.to_twips(at->x()), canvas_.to_twips(at->y()),
                    Placement{true, canvas_.to_twips(at->x() - item.width() / 2),
                              canvas_.to_twips(at->y() - item.height() / 2)}};
    }
    const std::vector<int> marked = std::move(marked_);
    marked_.clear();
    trap(canvas_.messages(), [&] {
        if (item.is_icon())
            canvas_.editor().move_item(item.kind(), item.index(), marked, drop);
        else
            canvas_.editor().move_label(item.index(), marked, drop);
    });
}

} // namespace flowrig
