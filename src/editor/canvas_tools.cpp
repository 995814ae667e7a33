#include "editor/canvas_tools.h"

#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "model/report_error.h"

#include <QRubberBand>

#include <algorithm>
#include <utility>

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

void CanvasTool::item_double_clicked(PartRef)
{
    // Outside delete mode nothing is deleted; the action under way ends all the same.
    canvas_.leave_mode();
    canvas_.viewport()->update();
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

void DeleteTool::item_double_clicked(PartRef item)
{
    if (!canvas_.draw_tool().delete_mode()) {
        CanvasTool::item_double_clicked(item);
        return;
    }
    const bool ok = trap(canvas_.messages(), [&] {
        if (item.part == Part::Item)
            canvas_.editor().delete_item(kind_of_slot(item.index), number_of_slot(item.index));
        else
            canvas_.editor().delete_label(item.index);
    });
    // A failed deletion leaves delete mode set.
    if (!ok)
        return;
    CanvasTool::item_double_clicked(item);
}

void DragTool::begin(QGraphicsItem& item, QPoint pos)
{
    item_ = &item;
    marked_.clear();
    // The pointer is over the item as the press comes, so it is the item last
    // moved over even when no move event preceded the press.
    canvas_.item_hovered(item);
    mark(&item);
    shown_ = canvas_.geometry_of(item).size();
    QRubberBand& outline = canvas_.outline();
    outline.setGeometry(QRect(pos - QPoint(shown_.width() / 2, shown_.height() / 2), shown_));
    outline.show();
    outline.raise();
}

void DragTool::move(QPoint pos)
{
    if (!item_)
        return;
    canvas_.outline().move(pos - QPoint(shown_.width() / 2, shown_.height() / 2));
    // Whatever is dragged over an icon marks it.
    if (canvas_.viewport()->rect().contains(pos))
        mark(canvas_.control_at(pos));
}

void DragTool::mark(QGraphicsItem* item)
{
    auto* icon = dynamic_cast<IconItem*>(item);
    if (!icon)
        return;
    const int slot = slot_of(icon->kind(), icon->index());
    if (std::find(marked_.begin(), marked_.end(), slot) == marked_.end())
        marked_.push_back(slot);
}

bool DragTool::release(QPoint pos)
{
    QGraphicsItem* item = std::exchange(item_, nullptr);
    canvas_.outline().hide();
    if (!item)
        return false;
    auto* icon = dynamic_cast<IconItem*>(item);
    auto* label = dynamic_cast<LabelItem*>(item);
    std::optional<Drop> drop;
    if (canvas_.bare_at(pos)) {
        // Whole pixels at 100 %, as a drop always stored; the control lands
        // centred on the drop point.
        const QPointF at = canvas_.snapped(canvas_.mapToScene(pos));
        const QPoint p(qRound(at.x()), qRound(at.y()));
        const QSize size = icon ? icon->size() : label->size();
        drop = Drop{canvas_.to_twips(p.x()), canvas_.to_twips(p.y()),
                    Placement{true, canvas_.to_twips(p.x() - size.width() / 2),
                              canvas_.to_twips(p.y() - size.height() / 2)}};
    }
    const std::vector<int> marked = std::exchange(marked_, {});
    trap(canvas_.messages(), [&] {
        if (icon)
            canvas_.editor().move_item(icon->kind(), icon->index(), marked, drop);
        else if (label)
            canvas_.editor().move_label(label->index(), marked, drop);
    });
    return drop.has_value();
}

} // namespace flowrig
