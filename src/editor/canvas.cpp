#include "editor/canvas.h"

#include "editor/canvas_item.h"
#include "editor/design_editor.h"
#include "editor/item_pictures.h"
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

namespace {

// Swallows the boxes of a redraw of a design read part way: the open's own box
// already tells what went wrong.
struct QuietMessages : Messages {
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons buttons) override
    {
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

} // namespace

Canvas::Canvas(DesignEditor& editor, const ItemPictures& pictures, ToolState& tools,
               Messages& messages, QWidget* parent)
    : QWidget(parent), editor_(editor), tools_(tools), messages_(messages),
      twips_per_pixel_(logicalDpiX() > 0 ? 1440.0 / logicalDpiX() : 15.0), pool_(*this, pictures),
      drag_(*this)
{
    setObjectName("canvas");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    connect(&editor_, &DesignEditor::items_changed, this, &Canvas::items_changed);
    connect(&editor_, &DesignEditor::labels_changed, this, &Canvas::labels_changed);
    connect(&editor_, &DesignEditor::shapes_changed, this, &Canvas::redraw_all);
    connect(&editor_, &DesignEditor::design_replaced, this, &Canvas::design_replaced);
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

void Canvas::paint_fresh(const std::vector<Stroke>& strokes)
{
    batched([&] {
        for (const Stroke& s : strokes) {
            switch (s.shape) {
            case Stroke::Shape::Line:
                line(s.first.x, s.first.y, s.second.x, s.second.y, s.pen);
                break;
            case Stroke::Shape::Rectangle:
                rectangle(s.first.x, s.first.y, s.second.x, s.second.y, s.pen);
                break;
            case Stroke::Shape::Circle: circle(s.first.x, s.first.y, s.second.x, s.pen); break;
            }
        }
    });
}

void Canvas::paint_design(QPainter& p, double twips_per_unit, double pen_scale,
                          bool vector_icons) const
{
    ShapePainter shapes(p, twips_per_unit, pen_scale);
    shapes.set_vector_icons(vector_icons);
    shapes.paint_drawing(editor_.sheet(), messages_);
    pool_.paint(shapes, editor_.sheet());
}

void Canvas::paintEvent(QPaintEvent* event)
{
    if (shapes_stale_) {
        // The connections were redrawn alone, which wiped the shapes: the repaint
        // draws them again from the line table.
        shapes_stale_ = false;
        in_paint_ = true;
        batched([&] { proredraw_lines(editor_.sheet().lines, *this, messages_); });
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

const Flowsheet& Canvas::sheet() const { return editor_.sheet(); }

void Canvas::items_changed(const QList<int>& items)
{
    for (int s : items)
        pool_.sync_item(editor_.sheet(), s);
    // A drop, a link or a deletion moves connection lines: the drawing is redrawn.
    repaint_all();
}

void Canvas::labels_changed(const QList<int>& labels)
{
    // Labels are controls above the drawing, which stays as it is.
    for (int n : labels)
        pool_.sync_label(editor_.sheet(), n);
}

void Canvas::design_replaced(bool complete)
{
    draw_.forget_open_entry();
    pool_.sync(editor_.sheet());
    update();
    if (complete) {
        redraw_all();
        return;
    }
    // A design read part way may hold cells the drawing cannot use; its faults are
    // not reported a second time.
    QuietMessages quiet;
    redraw(quiet);
}

void Canvas::sync_from_sheet()
{
    pool_.sync(editor_.sheet());
    repaint_all();
}

void Canvas::redraw(Messages& messages)
{
    batched([&] { trap(messages, [&] { redraw_canvas(editor_.sheet(), *this, messages); }); });
    shapes_stale_ = false;
}

void Canvas::redraw_all() { redraw(messages_); }

void Canvas::redraw_connections()
{
    batched([&] { trap(messages_, [&] { redraw_lines(editor_.sheet().equipment, *this); }); });
    shapes_stale_ = true;
}

void Canvas::repaint_all()
{
    update();
    redraw_all();
}

// ---- tools ----

ToolSettings Canvas::tool_settings() const
{
    const DrawSettings& draw = editor_.draw();
    ToolSettings s;
    s.style = draw.draw_style;
    s.width = draw.draw_width;
    s.colour = draw.line_colour();
    s.arrow_length = draw.arrow_head_length();
    s.dline_distance = draw.double_line_distance();
    QColor text = palette().color(QPalette::WindowText);
    s.text_colour = rgb(text.red(), text.green(), text.blue());
    return s;
}

void Canvas::choose_tool(CanvasToolKind kind)
{
    CanvasTool* tools[] = {&line_tool_,   &dline_tool_,        &arrow_tool_,       &circle_tool_,
                           &square_tool_, &delete_lines_tool_, &delete_items_tool_};
    active_ = tools[static_cast<int>(kind)];
    active_->choose();
    sync_pointer();
}

void Canvas::settle_tool()
{
    if (draw_.pointer() == PointerShape::Normal)
        active_ = &pointer_tool_;
    sync_pointer();
}

void Canvas::sync_pointer()
{
    switch (draw_.pointer()) {
    case PointerShape::Normal: unsetCursor(); break;
    case PointerShape::Crosshair: setCursor(Qt::CrossCursor); break;
    case PointerShape::Question: setCursor(Qt::WhatsThisCursor); break;
    }
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    active_->press({p.x() * twips_per_pixel_, p.y() * twips_per_pixel_});
    settle_tool();
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    if (draw_.click_count() != 1 && !draw_.delete_box_started())
        return;
    const QPointF p = event->position();
    active_->move({p.x() * twips_per_pixel_, p.y() * twips_per_pixel_},
                  event->buttons() != Qt::NoButton);
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    active_->double_click();
    settle_tool();
    event->accept();
}

void Canvas::escape() { leave_mode(); }

void Canvas::leave_mode()
{
    const bool band_shown = draw_.gesture_under_way();
    draw_.leave_delete_mode();
    active_ = &pointer_tool_;
    sync_pointer();
    // The rubber band or the delete box lives in the back image: draw it away.
    if (band_shown)
        redraw_all();
}

// ---- icons and labels ----

void Canvas::item_hovered(CanvasItem& item)
{
    if (item.is_icon())
        drag_item_ = ItemRef{item.kind(), item.index()};
    else
        tools_.current_label = item.index();
}

void Canvas::begin_drag(CanvasItem& item, QPoint pos) { drag_tool_.begin(item, pos); }

void Canvas::drag_move(CanvasItem& item, QPoint pos) { drag_tool_.move(item, pos); }

void Canvas::drag_release(CanvasItem& item, QPoint pos) { drag_tool_.release(item, pos); }

void Canvas::item_right_pressed(CanvasItem& item)
{
    if (item.is_icon() && !draw_.delete_mode())
        emit property_dialog_requested(item.kind(), item.index());
}

void Canvas::item_double_clicked(CanvasItem& item)
{
    active_->item_double_clicked(item);
    settle_tool();
}

} // namespace flowrig
