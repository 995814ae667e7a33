#include "editor/canvas.h"

#include "app/app_context.h"
#include "editor/canvas_item.h"
#include "editor/design_editor.h"
#include "editor/shape_painter.h"
#include "model/drawing.h"
#include "model/flowsheet.h"
#include "model/report_error.h"
#include "model/run_error.h"
#include "settings/window_size.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace flowrig {

Canvas::Canvas(AppContext& ctx, DesignEditor& editor, QWidget* parent)
    : QWidget(parent), ctx_(ctx), editor_(editor),
      twips_per_pixel_(logicalDpiX() > 0 ? 1440.0 / logicalDpiX() : 15.0), pool_(*this),
      drag_(*this)
{
    setObjectName("canvas");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    connect(&editor_, &DesignEditor::changed, this, &Canvas::sync_from_sheet);
}

Canvas::~Canvas() = default;

int Canvas::to_pixels(double twips) const { return saturated_pixels(twips, twips_per_pixel_); }

void Canvas::set_background(QColor colour)
{
    background_ = colour;
    update();
}

// ---- the back image ----

void Canvas::ensure_back_image()
{
    // The back image holds device pixels, so lines stay sharp on a HiDPI screen.
    const qreal dpr = devicePixelRatioF();
    QSize want = (QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1));
    if (back_.size() == want && back_.devicePixelRatio() == dpr)
        return;
    // The back image only grows, so a window made smaller and larger again keeps
    // what was drawn in the part that was hidden.
    QSize grown = back_.devicePixelRatio() == dpr ? want.expandedTo(back_.size()) : want;
    if (grown == back_.size() && back_.devicePixelRatio() == dpr)
        return;
    end_batch();
    QImage next(grown, QImage::Format_ARGB32_Premultiplied);
    next.setDevicePixelRatio(dpr);
    next.fill(Qt::transparent);
    if (!back_.isNull()) {
        QPainter p(&next);
        p.drawImage(QPointF(0, 0), back_);
    }
    back_ = next;
}

QPainter& Canvas::painter()
{
    ensure_back_image();
    if (!batch_) {
        batch_ = std::make_unique<QPainter>(&back_);
        // Strokes are placed in device pixels (device_twips, device_pen), so pen
        // widths and positions land on whole device pixels at any scale.
        const qreal dpr = back_.devicePixelRatio();
        batch_->setTransform(QTransform::fromScale(1.0 / dpr, 1.0 / dpr));
    }
    return *batch_;
}

Pen Canvas::device_pen(const Pen& pen) const
{
    // Whole device pixels: a one-pixel line is two wide at scale 2, and lines of
    // one width stay one width at a fractional scale.
    Pen p = pen;
    p.width = std::max(
        1, static_cast<int>(std::lround(std::clamp(pen.width, 1, 255) * back_.devicePixelRatio())));
    return p;
}

void Canvas::end_batch() { batch_.reset(); }

// Many strokes share one painter on the back image; the outermost batch ends it.
template <class Body> void Canvas::batched(Body&& body)
{
    ++batch_depth_;
    struct Guard {
        Canvas& c;
        ~Guard()
        {
            if (--c.batch_depth_ == 0) {
                c.end_batch();
                if (!c.in_paint_)
                    c.update();
            }
        }
    } guard{*this};
    body();
}

void Canvas::stroke_done()
{
    if (batch_depth_ == 0) {
        end_batch();
        update();
    }
}

void Canvas::clear()
{
    ShapePainter(painter(), twips_per_pixel_).clear();
    stroke_done();
}

void Canvas::line(double x1, double y1, double x2, double y2, const Pen& pen)
{
    QPainter& p = painter();
    ShapePainter(p, device_twips()).line(x1, y1, x2, y2, device_pen(pen));
    stroke_done();
}

void Canvas::rectangle(double x1, double y1, double x2, double y2, const Pen& pen)
{
    QPainter& p = painter();
    ShapePainter(p, device_twips()).rectangle(x1, y1, x2, y2, device_pen(pen));
    stroke_done();
}

void Canvas::circle(double cx, double cy, double radius, const Pen& pen)
{
    QPainter& p = painter();
    ShapePainter(p, device_twips()).circle(cx, cy, radius, device_pen(pen));
    stroke_done();
}

void Canvas::paint_design(QPainter& p, double twips_per_unit, double pen_scale,
                          bool vector_icons) const
{
    ShapePainter shapes(p, twips_per_unit, pen_scale);
    shapes.set_vector_icons(vector_icons);
    shapes.paint_drawing(ctx_.sheet, ctx_.msg());
    pool_.paint(shapes, ctx_.sheet);
}

void Canvas::paintEvent(QPaintEvent* event)
{
    if (shapes_stale_) {
        // The connections were redrawn alone, which wiped the shapes: the repaint
        // draws them again from the line table.
        shapes_stale_ = false;
        in_paint_ = true;
        batched([&] { proredraw_lines(ctx_.sheet.lines, *this, ctx_.msg()); });
        in_paint_ = false;
    }
    QPainter p(this);
    p.fillRect(event->rect(), background_);
    // The image's own pixel ratio maps it one to one onto the device; the paint
    // region clips it.
    if (!back_.isNull())
        p.drawImage(QPointF(0, 0), back_);
}

void Canvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ensure_back_image();
}

// ---- showing the design ----

const Flowsheet& Canvas::sheet() const { return ctx_.sheet; }

void Canvas::sync_from_sheet()
{
    pool_.sync(ctx_.sheet);
    repaint_all();
}

void Canvas::redraw_all()
{
    batched([&] { trap(ctx_.msg(), [&] { redraw_canvas(ctx_.sheet, *this, ctx_.msg()); }); });
    shapes_stale_ = false;
}

void Canvas::redraw_connections()
{
    batched([&] { trap(ctx_.msg(), [&] { redraw_lines(ctx_.sheet.equipment, *this); }); });
    shapes_stale_ = true;
}

void Canvas::repaint_all()
{
    update();
    redraw_all();
}

void Canvas::place_loaded_icon(Kind kind, int n)
{
    pool_.place_loaded_icon(ctx_.sheet, ctx_.program_dir, kind, n);
}

void Canvas::place_loaded_label(int n) { pool_.place_loaded_label(ctx_.sheet, n); }

// ---- drawing tools ----

ToolSettings Canvas::tool_settings() const
{
    ToolSettings s;
    s.style = ctx_.draw.draw_style;
    s.width = ctx_.draw.draw_width;
    s.colour = ctx_.draw.line_colour();
    s.arrow_length = ctx_.draw.arrow_head_length();
    s.dline_distance = ctx_.draw.double_line_distance();
    QColor text = palette().color(QPalette::WindowText);
    s.text_colour = rgb(text.red(), text.green(), text.blue());
    return s;
}

void Canvas::sync_pointer()
{
    switch (tool_.pointer()) {
    case PointerShape::Normal: unsetCursor(); break;
    case PointerShape::Crosshair: setCursor(Qt::CrossCursor); break;
    case PointerShape::Question: setCursor(Qt::WhatsThisCursor); break;
    }
}

QString Canvas::gesture_name() const
{
    if (tool_.delete_line_mode())
        return "Delete Lines";
    if (tool_.arrow_mode())
        return "Draw Arrow";
    if (tool_.dline_mode())
        return "Draw Double Line";
    if (tool_.circle_mode())
        return "Draw Circle";
    if (tool_.square_mode())
        return "Draw Rectangle";
    return "Draw Line";
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    QPointF p = event->position();
    // The click that completes a shape (or the delete box) is one edit; a first
    // click only fills the open entry, which no file holds.
    std::unique_ptr<Flowsheet> before;
    if (tool_.click_count() == 1)
        before = std::make_unique<Flowsheet>(ctx_.sheet);
    const QString name = gesture_name();
    batched([&] {
        trap(ctx_.msg(), [&] {
            // L and D are read at every press; a letter-only setting reads as 0.
            ToolSettings s = tool_settings();
            tool_.press(ctx_.sheet, s, p.x() * twips_per_pixel_, p.y() * twips_per_pixel_, *this,
                        ctx_.msg());
        });
    });
    if (before)
        editor_.record(name, *before);
    sync_pointer();
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    if (tool_.click_count() != 1 && !tool_.delete_box_started())
        return;
    QPointF p = event->position();
    batched([&] {
        trap(ctx_.msg(), [&] {
            tool_.move(ctx_.sheet, tool_settings(), p.x() * twips_per_pixel_,
                       p.y() * twips_per_pixel_, event->buttons() != Qt::NoButton, *this,
                       ctx_.msg());
        });
    });
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double-click on the bare canvas only leaves delete mode.
    if (tool_.delete_mode())
        leave_mode();
    event->accept();
}

void Canvas::escape() { leave_mode(); }

void Canvas::leave_mode()
{
    const bool band_shown = tool_.gesture_under_way();
    tool_.leave_delete_mode();
    sync_pointer();
    // The rubber band or the delete box lives in the back image: draw it away.
    if (band_shown)
        redraw_all();
}

// ---- drag and drop ----

void Canvas::mark_dragged_over(QWidget* widget)
{
    auto* item = qobject_cast<CanvasItem*>(widget);
    if (!item || !item->is_icon())
        return;
    trap(ctx_.msg(),
         [&] { ctx_.sheet.at(attr::kDragMark, slot_of(item->kind(), item->index())) = Cell("y"); });
}

std::optional<int> Canvas::current_label() const { return editor_.current_label(); }

void Canvas::item_hovered(CanvasItem& item)
{
    if (item.is_icon())
        drag_item_ = ItemRef{item.kind(), item.index()};
    else
        editor_.set_current_label(item.index());
}

void Canvas::begin_drag(CanvasItem& item, QPoint pos)
{
    // The whole drag, marks included, is one edit that ends with the release.
    gesture_before_ = std::make_unique<Flowsheet>(ctx_.sheet);
    // The pointer is over the item as the press comes, so it is the item last
    // moved over even when no move event preceded the press.
    item_hovered(item);
    mark_dragged_over(&item);
    drag_.begin(item, pos);
}

void Canvas::drag_move(CanvasItem& item, QPoint pos)
{
    drag_.move(item, pos);
    mark_dragged_over(drag_.top_child_at(pos));
}

void Canvas::drag_release(CanvasItem& item, QPoint pos)
{
    std::optional<QPoint> at = drag_.release(pos);
    if (at)
        drop(item, *at);
    const QString name = item.is_icon()
                             ? QString("Move %1 %2").arg(kind_name(item.kind())).arg(item.index())
                             : QString("Move Text %1").arg(item.index());
    if (std::unique_ptr<Flowsheet> before = std::move(gesture_before_))
        editor_.record(name, *before);
}

void Canvas::drop(CanvasItem& item, QPoint pos)
{
    const double x = to_twips(pos.x());
    const double y = to_twips(pos.y());
    trap(ctx_.msg(), [&] {
        // The control lands centred on the drop point.
        const Placement place{true, to_twips(pos.x() - item.width() / 2),
                              to_twips(pos.y() - item.height() / 2)};
        if (item.is_icon()) {
            ctx_.sheet.item_places[static_cast<size_t>(slot_of(item.kind(), item.index()))] = place;
            if (drag_item_)
                drop_item(ctx_.sheet, drag_item_->kind, drag_item_->number, x, y);
        } else {
            ctx_.sheet.label_places[static_cast<size_t>(item.index())] = place;
            std::optional<int> label = editor_.current_label();
            if (!label)
                throw RunError(err::kOutOfBounds);
            ctx_.sheet.labels.move(*label, x, y);
        }
    });
}

void Canvas::item_right_pressed(CanvasItem& item)
{
    if (item.is_icon() && !tool_.delete_mode())
        emit property_dialog_requested(item.kind(), item.index());
}

// ---- deleting ----

void Canvas::item_double_clicked(CanvasItem& item)
{
    if (tool_.delete_mode()) {
        const QString name =
            item.is_icon() ? QString("Delete %1 %2").arg(kind_name(item.kind())).arg(item.index())
                           : QString("Delete Text %1").arg(item.index());
        bool ok = true;
        editor_.edit(name, [&] {
            ok = trap(ctx_.msg(), [&] {
                if (item.is_icon()) {
                    delete_item(ctx_.sheet, item.kind(), item.index());
                    ctx_.sheet
                        .item_places[static_cast<size_t>(slot_of(item.kind(), item.index()))] =
                        Placement{};
                } else {
                    ctx_.sheet.labels.blank(item.index());
                    ctx_.sheet.label_places[static_cast<size_t>(item.index())] = Placement{};
                }
                tool_.leave_delete_mode();
            });
        });
        if (!ok) {
            sync_pointer();
            return;
        }
    }
    // Recording the delete redrew the canvas: the item's connection lines went
    // with it.
    leave_mode();
    update();
}

} // namespace flowrig
