#include "editor/canvas.h"

#include "app/app_context.h"
#include "editor/canvas_item.h"
#include "editor/shape_painter.h"
#include "model/drawing.h"
#include "model/flowsheet.h"
#include "model/report_error.h"
#include "model/run_error.h"
#include "settings/window_size.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>

#include <cmath>

// The built-in bitmaps live in the static GUI library, whose resource object the
// linker keeps only when something names it.
static void init_item_bitmaps() { Q_INIT_RESOURCE(icons); }

namespace flowrig {

namespace {

constexpr const char* kItemLimitText =
    "The number limit for this kind of item has been reached (20 items for each kind)";

} // namespace

QPixmap load_item_bitmap(const std::string& program_dir, Kind kind)
{
    const char* file = kind_info(kind).bitmap;
    QString own = QDir(QString::fromStdString(program_dir)).filePath(file);
    QPixmap pixmap;
    if (!program_dir.empty() && QFileInfo(own).isFile()) {
        if (!pixmap.load(own))
            throw RunError(err::kInvalidPicture);
        return pixmap;
    }
    static const bool registered = (init_item_bitmaps(), true);
    (void)registered;
    if (!pixmap.load(QString(":/icons/") + file))
        throw RunError(err::kFileNotFound);
    return pixmap;
}

QPixmap screen_pixmap(const QPixmap& bitmap, qreal pixel_ratio)
{
    if (pixel_ratio == bitmap.devicePixelRatio())
        return bitmap;
    // Whole ratios keep the bitmap's pixels crisp; fractional ones are smoothed, so
    // no row or column of the picture comes out wider than its neighbours.
    const bool whole = pixel_ratio == std::round(pixel_ratio);
    QPixmap scaled = bitmap.scaled(bitmap.size() * pixel_ratio, Qt::IgnoreAspectRatio,
                                   whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(pixel_ratio);
    return scaled;
}

Canvas::Canvas(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName("canvas");
    double dpi = logicalDpiX();
    if (dpi <= 0)
        dpi = 96;
    twips_per_pixel_ = 1440.0 / dpi;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);

    // All controls exist from the start, hidden and disabled, in index order.
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n) {
            auto* item = new CanvasItem(*this, kind, n);
            QPointF start = icon_start(kind, n);
            item->move(to_pixels(start.x()), to_pixels(start.y()));
            icons_[static_cast<size_t>(kind)][static_cast<size_t>(n)] = item;
        }
    labels_.reserve(kLabelLimit);
    for (int n = 0; n < kLabelLimit; ++n) {
        auto* label = new CanvasItem(*this, n);
        QPointF start = label_start(n);
        label->move(to_pixels(start.x()), to_pixels(start.y()));
        labels_.push_back(label);
    }
    outline_ = new QRubberBand(QRubberBand::Rectangle, this);
    outline_->setObjectName("drag_outline");
    outline_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline_->hide();
}

Canvas::~Canvas() = default;

int Canvas::to_pixels(double twips) const { return saturated_pixels(twips, twips_per_pixel_); }

void Canvas::set_background(QColor colour)
{
    background_ = colour;
    update();
}

QPointF Canvas::icon_start(Kind kind, int n)
{
    // Kinds side by side, items of a kind a little apart, all within left 60 to
    // 180 and top 2100 to 2244.
    int k = static_cast<int>(kind);
    return {60.0 + 24.0 * k + 6.0 * (n % 5), 2100.0 + 7.0 * n};
}

QPointF Canvas::label_start(int n) { return {60.0 + 6.0 * (n % 13), 2496.0 + (n % 25)}; }

CanvasItem* Canvas::icon(Kind kind, int n) const
{
    if (n < 0 || n >= kItemLimit)
        return nullptr;
    return icons_[static_cast<size_t>(kind)][static_cast<size_t>(n)];
}

CanvasItem* Canvas::text_label(int n) const
{
    if (n < 0 || n >= static_cast<int>(labels_.size()))
        return nullptr;
    return labels_[static_cast<size_t>(n)];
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

void Canvas::clear()
{
    ShapePainter(painter(), twips_per_pixel_).clear();
    if (batch_depth_ == 0) {
        end_batch();
        update();
    }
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

void Canvas::line(double x1, double y1, double x2, double y2, const Pen& pen)
{
    QPainter& p = painter();
    ShapePainter(p, device_twips()).line(x1, y1, x2, y2, device_pen(pen));
    if (batch_depth_ == 0) {
        end_batch();
        update();
    }
}

void Canvas::rectangle(double x1, double y1, double x2, double y2, const Pen& pen)
{
    QPainter& p = painter();
    ShapePainter(p, device_twips()).rectangle(x1, y1, x2, y2, device_pen(pen));
    if (batch_depth_ == 0) {
        end_batch();
        update();
    }
}

void Canvas::circle(double cx, double cy, double radius, const Pen& pen)
{
    QPainter& p = painter();
    ShapePainter(p, device_twips()).circle(cx, cy, radius, device_pen(pen));
    if (batch_depth_ == 0) {
        end_batch();
        update();
    }
}

void Canvas::paint_design(QPainter& p, double twips_per_unit, double pen_scale) const
{
    ShapePainter shapes(p, twips_per_unit, pen_scale);
    shapes.paint_drawing(ctx_.sheet, ctx_.msg());
    auto twips_box = [this](const QRect& r) {
        return QRectF(to_twips(r.x()), to_twips(r.y()), to_twips(r.width()), to_twips(r.height()));
    };
    for (const auto& kind_icons : icons_)
        for (CanvasItem* item : kind_icons)
            if (!item->isHidden() && !item->pixmap().isNull())
                shapes.icon(twips_box(item->contentsRect().translated(item->pos())),
                            item->pixmap());
    for (int n = 0; n < static_cast<int>(labels_.size()); ++n) {
        CanvasItem* label = labels_[static_cast<size_t>(n)];
        if (label->isHidden())
            continue;
        try {
            LabelStyle style = label_style(ctx_.sheet.labels, n);
            style.strike = label->font().strikeOut();
            style.underline = label->font().underline();
            shapes.label(twips_box(label->geometry()), style);
        } catch (const RunError&) {
            // A label whose cells are not a style is not drawn.
        }
    }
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

// ---- repaint ----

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

void Canvas::mousePressEvent(QMouseEvent* event)
{
    QPointF p = event->position();
    batched([&] {
        trap(ctx_.msg(), [&] {
            // L and D are read at every press; a letter-only setting reads as 0.
            ToolSettings s = tool_settings();
            tool_.press(ctx_.sheet, s, p.x() * twips_per_pixel_, p.y() * twips_per_pixel_, *this,
                        ctx_.msg());
        });
    });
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

// ---- placing ----

void Canvas::show_item(Kind kind)
{
    int n = ctx_.sheet.count(kind);
    if (n >= kItemLimit) {
        ctx_.msg().warning(kItemLimitText);
        return;
    }
    trap(ctx_.msg(), [&] {
        CanvasItem* item = icon(kind, n);
        QPointF start = icon_start(kind, n);
        item->move(to_pixels(start.x()), to_pixels(start.y()));
        item->show();
        item->raise();
        item->setEnabled(true);
        QPixmap bitmap = load_item_bitmap(ctx_.program_dir, kind);
        item->setPixmap(screen_pixmap(bitmap, devicePixelRatioF()));
        item->setFixedSize(bitmap.size() + QSize(2, 2));
        ctx_.seed_item(kind, slot_of(kind, n));
        ctx_.sheet.count(kind) = n + 1;
    });
}

// ---- drag and drop ----

QWidget* Canvas::top_child_at(QPoint pos) const
{
    QWidget* w = childAt(pos);
    while (w && w->parentWidget() != this)
        w = w->parentWidget();
    return w;
}

void Canvas::mark_dragged_over(QWidget* widget)
{
    auto* item = qobject_cast<CanvasItem*>(widget);
    if (!item || !item->is_icon())
        return;
    trap(ctx_.msg(),
         [&] { ctx_.sheet.at(attr::kDragMark, slot_of(item->kind(), item->index())) = Cell("y"); });
}

void Canvas::item_hovered(CanvasItem& item)
{
    if (item.is_icon())
        drag_item_ = ItemRef{item.kind(), item.index()};
    else
        current_label_ = item.index();
}

void Canvas::begin_drag(CanvasItem& item, QPoint pos)
{
    // The pointer is over the item as the press comes, so it is the item last
    // moved over even when no move event preceded the press.
    item_hovered(item);
    mark_dragged_over(&item);
    outline_->setGeometry(QRect(QPoint(0, 0), item.size())
                              .translated(pos - QPoint(item.width() / 2, item.height() / 2)));
    outline_->show();
    outline_->raise();
}

void Canvas::drag_move(CanvasItem& item, QPoint pos)
{
    outline_->move(pos - QPoint(item.width() / 2, item.height() / 2));
    mark_dragged_over(top_child_at(pos));
}

void Canvas::drag_release(CanvasItem& item, QPoint pos)
{
    outline_->hide();
    // Only the bare canvas takes a drop: not another icon, a label, the toolbar or
    // the results grid, and nothing outside the canvas.
    if (!rect().contains(pos) || top_child_at(pos) != nullptr)
        return;
    drop(item, pos);
}

void Canvas::drop(CanvasItem& item, QPoint pos)
{
    const double x = to_twips(pos.x());
    const double y = to_twips(pos.y());
    trap(ctx_.msg(), [&] {
        update();
        item.move(pos.x() - item.width() / 2, pos.y() - item.height() / 2);
        if (item.is_icon() && drag_item_)
            drop_item(ctx_.sheet, drag_item_->kind, drag_item_->number, x, y);
        if (!item.is_icon()) {
            if (!current_label_)
                throw RunError(err::kOutOfBounds);
            ctx_.sheet.labels.move(*current_label_, x, y);
        }
        repaint_all();
    });
}

void Canvas::item_right_pressed(CanvasItem& item)
{
    if (item.is_icon())
        ctx_.open_property_dialog(item.kind(), item.index(), Qt::RightButton);
}

// ---- deleting ----

void Canvas::item_double_clicked(CanvasItem& item)
{
    bool icon_deleted = false;
    if (tool_.delete_mode()) {
        bool ok = trap(ctx_.msg(), [&] {
            if (item.is_icon()) {
                delete_item(ctx_.sheet, item.kind(), item.index());
                item.hide();
                icon_deleted = true;
            } else {
                ctx_.sheet.labels.blank(item.index());
                item.hide();
                item.setEnabled(false);
            }
        });
        if (!ok) {
            sync_pointer();
            return;
        }
    }
    leave_mode();
    update();
    // The item's connection lines go with it, not at some later redraw.
    if (icon_deleted)
        redraw_all();
}

void Canvas::clear_sim()
{
    trap(ctx_.msg(), [&] {
        for (Kind kind : kAllKinds)
            for (int n = 0; n < ctx_.sheet.count(kind) && n < kItemLimit; ++n) {
                icon(kind, n)->hide();
                icon(kind, n)->setEnabled(false);
            }
        ctx_.sheet.equipment.clear_design();
        ctx_.sheet.counts.fill(0);
        for (int n = 0; n < ctx_.sheet.labels.label_count && n < kLabelLimit; ++n) {
            text_label(n)->hide();
            text_label(n)->setEnabled(false);
        }
        clear_sim_tables(ctx_.sheet);
    });
}

// ---- text labels ----

void Canvas::style_label(int n, const LabelStyle& style)
{
    CanvasItem* label = text_label(n);
    if (!label)
        throw RunError(err::kOutOfBounds);
    label->setFont(ShapePainter::label_font(style));
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(red_of(style.background), green_of(style.background),
                                          blue_of(style.background)));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    label->setText(ShapePainter::label_text(style.text));
    label->adjustSize();
}

namespace {

LabelStyle current_style(const AppContext& ctx, const std::string& text, bool strike,
                         bool underline)
{
    LabelStyle style;
    style.text = text;
    style.font = ctx.draw.text_font;
    style.strike = strike;
    style.underline = underline;
    style.background = rgb(ctx.draw.text_red, ctx.draw.text_green, ctx.draw.text_blue);
    return style;
}

} // namespace

void Canvas::image_insert_text(const std::string& text, bool strike, bool underline)
{
    trap(ctx_.msg(), [&] {
        int n = ctx_.sheet.labels.label_count;
        if (n >= kLabelLimit) {
            ctx_.msg().warning(kLabelLimitText);
            return;
        }
        LabelStyle style = current_style(ctx_, text, strike, underline);
        CanvasItem* label = text_label(n);
        QPointF start = label_start(n);
        label->move(to_pixels(start.x()), to_pixels(start.y()));
        label->show();
        label->raise();
        insert_label(ctx_.sheet.labels, style);
        label->setEnabled(true);
        style_label(n, style);
    });
}

void Canvas::apply_text(const std::string& text, bool strike, bool underline)
{
    ctx_.draw.text_font = ctx_.draw.font_dialog;
    if (!text_edit_mode_) {
        image_insert_text(text, strike, underline);
        text_edit_mode_ = false;
        return;
    }
    bool ok = trap(ctx_.msg(), [&] {
        if (!current_label_)
            throw RunError(err::kOutOfBounds);
        LabelStyle style = current_style(ctx_, text, strike, underline);
        write_label_style(ctx_.sheet.labels.entry(*current_label_), style);
        style_label(*current_label_, style);
    });
    if (ok)
        text_edit_mode_ = false;
}

void Canvas::edit_text()
{
    if (!current_label_) {
        ctx_.msg().plain(kNoTextToEdit);
        return;
    }
    try {
        LabelStyle style = label_style(ctx_.sheet.labels, *current_label_);
        ctx_.draw.font_dialog = style.font;
        text_edit_mode_ = true;
        ctx_.show_text_page(style.text, style.strike, style.underline);
    } catch (const RunError& e) {
        report_quietly(ctx_.msg(), e);
    }
}

void Canvas::show_loaded_icon(Kind kind, int n)
{
    CanvasItem* item = icon(kind, n);
    if (!item)
        throw RunError(err::kOutOfBounds);
    QPixmap bitmap = load_item_bitmap(ctx_.program_dir, kind);
    item->setPixmap(screen_pixmap(bitmap, devicePixelRatioF()));
    item->setFixedSize(bitmap.size() + QSize(2, 2));
    item->show();
    item->raise();
    item->setEnabled(true);
    const int s = slot_of(kind, n);
    const double half_w = to_twips(item->width()) / 2, half_h = to_twips(item->height()) / 2;
    item->move(to_pixels(std::abs(ctx_.sheet.at(attr::kAnchorX, s).numeric() - half_w)),
               to_pixels(std::abs(ctx_.sheet.at(attr::kAnchorY, s).numeric() - half_h)));
}

void Canvas::show_loaded_label(int n)
{
    CanvasItem* label = text_label(n);
    if (!label)
        throw RunError(err::kOutOfBounds);
    const LabelEntry& e = ctx_.sheet.labels.entry(n);
    LabelStyle style;
    style.font.bold = truth_of(e[3]);
    style.font.italic = truth_of(e[4]);
    style.font.name = e[5].text();
    style.font.size = e[10].numeric();
    style.strike = e[7].equals_number(1);
    style.underline = e[8].equals_number(1);
    style.background = static_cast<std::uint32_t>(e[9].numeric());
    style.text = e[2].text();
    label->show();
    label->raise();
    label->setEnabled(true);
    style_label(n, style);
    const double half_w = to_twips(label->width()) / 2, half_h = to_twips(label->height()) / 2;
    label->move(to_pixels(std::abs(e[0].numeric() - half_w)),
                to_pixels(std::abs(e[1].numeric() - half_h)));
}

} // namespace flowrig
