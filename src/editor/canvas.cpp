/*
 * Shows the flowsheet design in a zoomable QGraphicsView and turns pointer and key input into
 * selection, dragging, nudging, alignment, paste and tool actions that go to the DesignEditor. The
 * scene holds icon and label items plus a drawing layer, and the canvas is also that layer's
 * drawing target, so redraws of the sheet paint strokes into it in batches. Editor signals resync
 * the scene, drop vanished parts from the selection and focus, and redraw. Pointer events on the
 * viewport are handled here rather than by the scene, tracked from press to release in a Gesture.
 * An overlay widget repaints icons and labels wherever toolbar or grid children cover the
 * viewport.
 */
#include "editor/canvas.h"

#include "editor/canvas_accessible.h"
#include "editor/canvas_scene.h"
#include "editor/design_editor.h"
#include "editor/drawing_layer.h"
#include "editor/equipment_picture.h"
#include "editor/icon_item.h"
#include "editor/item_pictures.h"
#include "editor/label_item.h"
#include "editor/shape_painter.h"
#include "files/fragment_text.h"
#include "model/arrange.h"
#include "model/design_boxes.h"
#include "model/drawing.h"
#include "model/flowsheet.h"
#include "model/fragment.h"
#include "model/report_error.h"
#include "model/run_error.h"
#include "model/selection_edit.h"
#include "settings/window_size.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace flowrig {

namespace {

constexpr double kSceneMargin = 20; // pixels around the design the view reaches
constexpr int kNudgePause = 600;    // ms without an arrow key that ends a burst
constexpr double kPasteStep = 10;   // pixels between a copy and its paste
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
// Ascending, so upper_bound and lower_bound find the next level either way; the ends equal
// kMinZoom and kMaxZoom.
const std::vector<double> kZoomSteps = {0.25, 1.0 / 3, 0.5,  2.0 / 3, 0.75, 0.9, 1.0, 1.1,
                                        1.25, 1.5,     1.75, 2.0,     2.5,  3.0, 4.0};

// Swallows the boxes of a redraw of a design read part way: the open's own box
// already tells what went wrong.
struct QuietMessages : Messages {
    // Answers every box without showing it: No to a yes/no question, Ok to any other.
    MsgAnswer show(std::string_view, std::string_view, MsgIcon, MsgButtons buttons) override
    {
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
};

// IconItem and LabelItem report their own box size; any other item falls back to its bounding
// rectangle, rounded to whole pixels.
QSize box_size(const QGraphicsItem& item)
{
    if (auto* i = dynamic_cast<const IconItem*>(&item))
        return i->size();
    if (auto* l = dynamic_cast<const LabelItem*>(&item))
        return l->size();
    return item.boundingRect().size().toSize();
}

// Paints what the canvas hands it: the parts of icons and labels that lie over the
// canvas's other children.
class Overlay : public QWidget {
public:
    // The canvas gives the overlay a mask, so it only paints and takes the pointer where children
    // overlap icons or labels; mouse tracking lets hover moves reach the canvas through its event
    // filter.
    Overlay(QWidget* parent, std::function<void(QPainter&, const QRegion&)> paint)
        : QWidget(parent), paint_(std::move(paint))
    {
        setObjectName("canvas_overlay");
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        paint_(p, event->region());
    }

private:
    std::function<void(QPainter&, const QRegion&)> paint_;
};

} // namespace

double grid_step_twips() { return kGridStep; }

// A press on the canvas and what follows it until the release: a drag of one icon
// or label, a move of the whole selection, or a selection band.
struct Canvas::Gesture {
    enum Type { ItemDrag, SelectionMove, Band };
    Type type;
    QGraphicsItem* item = nullptr; // the pressed icon or label
    QPoint press;                  // view pixels
    // Latches true once the pointer has gone the drag distance from the press; until then a
    // release counts as a click.
    bool moved = false;
};

// twips_per_pixel_ is 1440 over the horizontal logical dpi, e.g. 15 at 96 dpi, with 15 used when
// the dpi reads zero.
Canvas::Canvas(DesignEditor& editor, const ItemPictures& pictures, ToolState& tools,
               Messages& messages, QWidget* parent)
    : QGraphicsView(parent), editor_(editor), tools_(tools), messages_(messages),
      twips_per_pixel_(logicalDpiX() > 0 ? 1440.0 / logicalDpiX() : 15.0),
      scene_(new CanvasScene(twips_per_pixel_, &pictures, this)),
      outline_(new QRubberBand(QRubberBand::Rectangle, this)),
      band_(new QRubberBand(QRubberBand::Rectangle, this)),
      overlay_(new Overlay(this, [this](QPainter& p, const QRegion& r) { paint_overlay(p, r); })),
      nudge_end_(new QTimer(this))
{
    setObjectName("canvas");
    setScene(scene_);
    setFrameShape(QFrame::NoFrame);
    // The scene's origin stays at the view's top-left corner when it fits.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With no anchor, zoom and resize leave the scroll position alone; wheelEvent moves the scroll
    // bars itself to keep the point under the pointer.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setOptimizationFlags(QGraphicsView::DontAdjustForAntialiasing);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    outline_->setObjectName("drag_outline");
    // The outline and band let the pointer through, so moves keep reaching the viewport under
    // them.
    outline_->setAttribute(Qt::WA_TransparentForMouseEvents);
    outline_->hide();
    band_->setObjectName("selection_band");
    band_->setAttribute(Qt::WA_TransparentForMouseEvents);
    band_->hide();
    // The filter hands the overlay's mouse events to viewportEvent, so a press on a covered icon
    // acts as it would on the canvas.
    overlay_->installEventFilter(this);
    overlay_->hide();
    // Scene changes coalesce into one deferred update_overlay per event-loop turn; update_overlay
    // clears overlay_pending_ again.
    connect(scene_, &QGraphicsScene::changed, this, [this] {
        if (!overlay_pending_) {
            overlay_pending_ = true;
            QTimer::singleShot(0, this, &Canvas::update_overlay);
        }
    });
    nudge_end_->setSingleShot(true);
    nudge_end_->setInterval(kNudgePause);
    connect(nudge_end_, &QTimer::timeout, this, &Canvas::end_nudge);
    connect(&editor_, &DesignEditor::items_changed, this, &Canvas::items_changed);
    connect(&editor_, &DesignEditor::labels_changed, this, &Canvas::labels_changed);
    // A shape change resyncs the shapes and drops gone parts before redrawing the whole drawing
    // and sizing the scene to it.
    connect(&editor_, &DesignEditor::shapes_changed, this, [this] {
        scene_->sync_shapes(editor_.sheet());
        forget_gone_parts();
        redraw_all();
        update_scene_rect();
    });
    connect(&editor_, &DesignEditor::design_replaced, this, &Canvas::design_replaced);
    CanvasAccessible::install();
    update_scene_rect();
}

Canvas::~Canvas() = default;

// Converts twips to whole pixels at this canvas's scale.
int Canvas::to_pixels(double twips) const { return saturated_pixels(twips, twips_per_pixel_); }

void Canvas::set_background(QColor colour)
{
    background_ = colour;
    viewport()->update();
}

const Flowsheet& Canvas::sheet() const { return editor_.sheet(); }

IconItem* Canvas::icon(Kind kind, int n) const { return scene_->icon(kind, n); }
LabelItem* Canvas::text_label(int n) const { return scene_->label(n); }

QRect Canvas::geometry_of(const QGraphicsItem& item) const
{
    // The item's own box goes through its scene transform and the view's zoom and scroll. The trim
    // removes the extra pixel the polygon's bounding rect counts: a 10-pixel box at zoom 1 has
    // corners at 0 and 10, a rect 11 wide, trimmed back to 10.
    const QRectF box(QPointF(0, 0), QSizeF(box_size(item)));
    return mapFromScene(item.mapRectToScene(box)).boundingRect().adjusted(0, 0, -1, -1);
}

// ---- the drawing layer ----

void Canvas::end_batch()
{
    // Inside paintEvent the viewport is already being painted, and an update asked for there would
    // schedule yet another paint.
    if (!in_paint_)
        viewport()->update();
}

void Canvas::clear() { scene_->drawing().clear(); }

void Canvas::line(double x1, double y1, double x2, double y2, const Pen& pen)
{
    scene_->drawing().line(x1, y1, x2, y2, pen);
}

void Canvas::rectangle(double x1, double y1, double x2, double y2, const Pen& pen)
{
    scene_->drawing().rectangle(x1, y1, x2, y2, pen);
}

void Canvas::circle(double cx, double cy, double radius, const Pen& pen)
{
    scene_->drawing().circle(cx, cy, radius, pen);
}

// Replays recorded strokes onto the drawing layer in one batch; a circle's second point carries
// its radius in x.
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

// Renders only the drawing layer, without icons or labels, at the screen's device pixel ratio; the
// image is sized to the canvas and at least 1×1, so an unshown canvas still gives a valid image.
QImage Canvas::back_image() const
{
    const qreal dpr = devicePixelRatioF();
    QImage image((QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // As the view shows the layer: its zoom and scroll.
    p.setWorldTransform(viewportTransform());
    QStyleOptionGraphicsItem option;
    option.exposedRect = mapToScene(rect()).boundingRect();
    scene_->drawing().paint(&p, &option, nullptr);
    p.end();
    return image;
}

// Paints the design at another scale: the drawing from the sheet's records first, then the scene's
// parts over it.
void Canvas::paint_design(QPainter& p, double twips_per_unit, double pen_scale,
                          bool vector_icons) const
{
    ShapePainter shapes(p, twips_per_unit, pen_scale);
    shapes.set_vector_icons(vector_icons);
    shapes.paint_drawing(editor_.sheet(), messages_);
    scene_->paint_parts(shapes);
}

void Canvas::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->fillRect(rect, background_);
    if (!snap_)
        return;
    // Light dots on the grid while snapping is on, where they stand apart.
    const double step = kGridStep / twips_per_pixel_;
    // The dots need at least 6 pixels between them on screen; with a step of 8 scene pixels they
    // show at zoom 0.75 and hide below it.
    if (step * zoom_ < 6)
        return;
    painter->save();
    painter->setPen(QPen(QColor(190, 190, 190), 0));
    // Starting at the first grid multiple inside the exposed rect keeps the dots fixed as the view
    // scrolls.
    for (double x = std::ceil(rect.left() / step) * step; x <= rect.right(); x += step)
        for (double y = std::ceil(rect.top() / step) * step; y <= rect.bottom(); y += step)
            painter->drawPoint(QPointF(x, y));
    painter->restore();
}

void Canvas::paintEvent(QPaintEvent* event)
{
    if (shapes_stale_) {
        // The connections were redrawn alone, which wiped the shapes: the repaint
        // draws them again from the line table.
        shapes_stale_ = false;
        // in_paint_ keeps end_batch from asking for another viewport update while this paint runs.
        in_paint_ = true;
        batched([&] { proredraw_lines(editor_.sheet().lines, *this, messages_); });
        in_paint_ = false;
    }
    QGraphicsView::paintEvent(event);
}

void Canvas::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // The part the view shows at 100 % from a picture: as large as the canvas has
    // been, as its back image always was.
    scene_->drawing().grow_picture(size());
    update_scene_rect();
}

void Canvas::update_scene_rect()
{
    // From the canvas's origin (nothing is shown left of or above it) to the
    // design's far edges, and at least the view. A design that fits in the view
    // leaves it as it always was; one that does not can be scrolled to its edges
    // and a margin beyond.
    // (Zoomed in, all the view shows at 100 % stays within reach.)
    const QSizeF view = QSizeF(viewport()->size()) / std::min(zoom_, 1.0);
    QSizeF reach;
    if (std::optional<flowrig::Box> box = design_extent(editor_.sheet(), *scene_)) {
        const double t = twips_per_pixel_;
        // The design's extent is in twips; dividing by twips per pixel gives scene pixels.
        reach = QSizeF(box->right / t, box->bottom / t);
    }
    const QRectF strokes = scene_->drawing().strokes_rect();
    if (!strokes.isNull())
        reach = reach.expandedTo(QSizeF(strokes.right(), strokes.bottom()));
    QSizeF size = view;
    // The margin is added only along an axis where the design reaches past the view; otherwise the
    // scene is exactly the view's size there and needs no scrolling.
    if (reach.width() > view.width())
        size.setWidth(reach.width() + kSceneMargin);
    if (reach.height() > view.height())
        size.setHeight(reach.height() + kSceneMargin);
    const QRectF need(QPointF(0, 0), size);
    // Only a real change is applied, and the scene, the view and the drawing layer all get the
    // same rect.
    if (need != sceneRect()) {
        scene_->setSceneRect(need);
        setSceneRect(need);
        scene_->drawing().set_rect(need);
    }
}

// ---- showing the design ----

void Canvas::forget_gone_parts()
{
    // What is gone can be neither selected nor focused.
    Selection kept;
    // A selected part is kept only if part_box still finds it in the sheet and scene.
    for (PartRef p : selection_.parts())
        if (part_box(editor_.sheet(), p, *scene_))
            kept.add(p);
    if (focus_ && !part_box(editor_.sheet(), *focus_, *scene_))
        focus_.reset();
    const bool changed = kept != selection_;
    selection_ = kept;
    // remark runs even when the selection is unchanged, since the focus may have gone.
    remark();
    if (changed)
        emit selection_changed();
}

void Canvas::items_changed(const QList<int>& items)
{
    for (int s : items)
        scene_->sync_item(editor_.sheet(), s);
    forget_gone_parts();
    // A drop, a link or a deletion moves connection lines: the drawing is redrawn.
    repaint_all();
    update_scene_rect();
    update_overlay();
}

void Canvas::labels_changed(const QList<int>& labels)
{
    // Labels lie above the drawing, which stays as it is.
    for (int n : labels)
        scene_->sync_label(editor_.sheet(), n);
    forget_gone_parts();
    update_scene_rect();
    update_overlay();
}

void Canvas::design_replaced(bool complete)
{
    // A burst of nudges and the draw state's open entry belong to the old design, so they end
    // before the scene is rebuilt.
    end_nudge();
    draw_.forget_open_entry();
    selection_.clear();
    focus_.reset();
    scene_->sync(editor_.sheet());
    remark();
    emit selection_changed();
    viewport()->update();
    update_scene_rect();
    update_overlay();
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
    // Rebuilds the whole scene rather than listed items, then cleans up as items_changed does.
    scene_->sync(editor_.sheet());
    forget_gone_parts();
    repaint_all();
    update_scene_rect();
    update_overlay();
}

void Canvas::redraw(Messages& messages)
{
    // Errors from redrawing go to the given messages; a full redraw draws the shapes too, so any
    // pending shape repaint is cancelled.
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
    // The viewport is updated as well, so icons and labels repaint along with the drawing.
    viewport()->update();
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
    // The text colour follows the widget palette's window text, not the draw settings.
    QColor text = palette().color(QPalette::WindowText);
    s.text_colour = rgb(text.red(), text.green(), text.blue());
    return s;
}

void Canvas::choose_tool(CanvasToolKind kind)
{
    end_nudge();
    // The order must match CanvasToolKind's values, since the kind indexes this array.
    CanvasTool* tools[] = {&line_tool_,   &dline_tool_,        &arrow_tool_,       &circle_tool_,
                           &square_tool_, &delete_lines_tool_, &delete_items_tool_};
    active_ = tools[static_cast<int>(kind)];
    active_->choose();
    sync_pointer();
}

// Once a tool's action leaves the pointer normal, the pointer tool takes over again.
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
    // The viewport shows the canvas's own pointer.
    viewport()->unsetCursor();
}

// Each Escape ends any burst, hides the focus frame, clears the selection and leaves the current
// tool mode.
void Canvas::escape()
{
    end_nudge();
    if (focus_shown_) {
        focus_shown_ = false;
        remark();
    }
    if (!selection_.empty())
        set_selection({});
    leave_mode();
}

void Canvas::leave_mode()
{
    // Read before leave_delete_mode changes the draw state.
    const bool band_shown = draw_.gesture_under_way();
    draw_.leave_delete_mode();
    active_ = &pointer_tool_;
    sync_pointer();
    // The rubber band or the delete box lies on the drawing layer: draw it away.
    if (band_shown)
        redraw_all();
}

// ---- the pointer ----

Point Canvas::twips_at(QPoint view) const
{
    // Scene pixels are rounded to whole pixels before scaling, so twips come in steps of
    // twips_per_pixel_, e.g. 15 at 96 dpi.
    const QPointF p = mapToScene(view);
    return {std::round(p.x()) * twips_per_pixel_, std::round(p.y()) * twips_per_pixel_};
}

QPointF Canvas::snapped(QPointF scene) const
{
    if (!snap_)
        return scene;
    // Rounds each axis to the nearest grid multiple: with a step of 8 pixels, x = 13 snaps to 16.
    const double step = kGridStep / twips_per_pixel_;
    return QPointF(std::round(scene.x() / step) * step, std::round(scene.y() / step) * step);
}

bool Canvas::bare_at(QPoint pos) const
{
    // Only the bare canvas: not the toolbar or the grid over it, an icon or a
    // label (the dragged one included), nor anything outside.
    if (!viewport()->geometry().contains(pos))
        return false;
    // childAt finds the deepest widget; climbing to the canvas's direct child tells whether the
    // point is in the viewport or over a toolbar, grid or overlay.
    QWidget* under = childAt(pos);
    while (under && under->parentWidget() != this)
        under = under->parentWidget();
    return under == viewport() && control_at(viewport()->mapFrom(this, pos)) == nullptr;
}

QGraphicsItem* Canvas::control_at(QPoint view) const
{
    // The topmost icon or label whose box (not the room its marks take) holds the
    // point.
    for (QGraphicsItem* item : items(view)) {
        if (!dynamic_cast<IconItem*>(item) && !dynamic_cast<LabelItem*>(item))
            continue;
        // Tested in the item's own coordinates, so a transformed item still uses its box.
        const QPointF at = item->mapFromScene(mapToScene(view));
        if (QRectF(QPointF(0, 0), QSizeF(box_size(*item))).contains(at))
            return item;
    }
    return nullptr;
}

// An icon or label wins first; otherwise it is the topmost scene item that maps to a part, such as
// a drawn shape.
std::optional<PartRef> Canvas::part_at(QPoint view) const
{
    if (QGraphicsItem* control = control_at(view))
        return scene_->part_of(control);
    for (QGraphicsItem* item : items(view))
        if (auto part = scene_->part_of(item))
            return part;
    return std::nullopt;
}

// Remembers what is under the pointer: an icon as the drag target, a label as the tools' current
// label.
void Canvas::item_hovered(QGraphicsItem& item)
{
    if (auto* i = dynamic_cast<IconItem*>(&item))
        drag_item_ = ItemRef{i->kind(), i->index()};
    else if (auto* l = dynamic_cast<LabelItem*>(&item))
        tools_.current_label = l->index();
}

bool Canvas::viewportEvent(QEvent* event)
{
    // The pointer's events are the canvas's own, not the scene's.
    switch (event->type()) {
    // Returning true keeps QGraphicsView from passing these on to the scene.
    case QEvent::MouseButtonPress: mousePressEvent(static_cast<QMouseEvent*>(event)); return true;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove: mouseMoveEvent(static_cast<QMouseEvent*>(event)); return true;
    default: return QGraphicsView::viewportEvent(event);
    }
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    // Any press ends a burst of nudges, so the burst's edit is recorded before anything else
    // happens.
    end_nudge();
    const QPoint pos = event->position().toPoint();
    if (QGraphicsItem* control = control_at(pos)) {
        if (event->button() == Qt::LeftButton) {
            const std::optional<PartRef> part = scene_->part_of(control);
            // A press on one of several selected parts moves them all, when no tool
            // is armed; else the control drags itself, as it always did.
            if (draw_.pointer() == PointerShape::Normal && part && selection_.contains(*part) &&
                selection_.size() > 1) {
                gesture_ = std::make_unique<Gesture>();
                gesture_->type = Gesture::SelectionMove;
                gesture_->item = control;
                gesture_->press = pos;
                item_hovered(*control);
            } else {
                gesture_ = std::make_unique<Gesture>();
                gesture_->type = Gesture::ItemDrag;
                gesture_->item = control;
                gesture_->press = pos;
                drag_tool_.begin(*control, mapTo(this, pos));
            }
        } else if (event->button() == Qt::RightButton) {
            // A right press on an icon asks for its property dialog, except in delete mode; a
            // right press on a label does nothing.
            if (auto* i = dynamic_cast<IconItem*>(control); i && !draw_.delete_mode())
                emit property_dialog_requested(i->kind(), i->index());
        }
        event->accept();
        return;
    }
    // Read before press, which may arm or change the tool.
    const bool idle = draw_.pointer() == PointerShape::Normal;
    active_->press(twips_at(pos));
    settle_tool();
    // A selection gesture starts only on a left press with no tool armed.
    if (idle && event->button() == Qt::LeftButton) {
        const std::optional<PartRef> shape = part_at(pos);
        const bool extend = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        gesture_ = std::make_unique<Gesture>();
        gesture_->press = pos;
        if (shape) {
            // A drawn shape is picked, and dragged with the rest of the selection.
            if (!selection_.contains(*shape) || extend)
                click_select(shape, event->modifiers());
            gesture_->type = Gesture::SelectionMove;
        } else {
            // Without Shift or Ctrl, a press on empty canvas clears the selection before the band
            // starts.
            if (!extend && !selection_.empty())
                set_selection({});
            gesture_->type = Gesture::Band;
        }
    }
    event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (gesture_) {
        // moved stays set even if the pointer later comes back to the press point.
        if ((pos - gesture_->press).manhattanLength() >= QApplication::startDragDistance())
            gesture_->moved = true;
        switch (gesture_->type) {
        case Gesture::ItemDrag: drag_tool_.move(mapTo(this, pos)); return;
        case Gesture::Band: band_move(pos); break;
        case Gesture::SelectionMove: {
            // Below the drag distance nothing follows the pointer, so the press can still end as a
            // click.
            if (!gesture_->moved)
                return;
            // The selection's outline goes with the pointer.
            if (std::optional<flowrig::Box> box =
                    selection_extent(editor_.sheet(), selection_, *scene_)) {
                const double t = twips_per_pixel_;
                // The selection's box goes from twips to scene pixels, then to view pixels, and is
                // shifted by how far the pointer has travelled since the press.
                const QRect r = mapFromScene(QRectF(QPointF(box->left / t, box->top / t),
                                                    QPointF(box->right / t, box->bottom / t)))
                                    .boundingRect();
                outline_->setGeometry(r.translated(mapTo(this, pos - gesture_->press)));
                outline_->show();
                outline_->raise();
            }
            return;
        }
        }
    }
    // Over an icon or label a move only records what is hovered; the tool hears nothing.
    if (QGraphicsItem* control = control_at(pos)) {
        item_hovered(*control);
        return;
    }
    // Otherwise the tool hears moves only after its first click, or while its delete box is being
    // drawn.
    if (draw_.click_count() != 1 && !draw_.delete_box_started())
        return;
    active_->move(twips_at(pos), event->buttons() != Qt::NoButton);
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release ends a gesture; any other release is accepted and ignored.
    if (!gesture_ || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Taken out first, so gesture_ is empty whatever the handlers below do.
    std::unique_ptr<Gesture> g = std::move(gesture_);
    switch (g->type) {
    case Gesture::ItemDrag: {
        const bool dropped = drag_tool_.release(mapTo(this, pos));
        // A click on an item (no drop) picks it, when no tool is armed.
        if (!dropped && !g->moved && control_at(pos) == g->item &&
            draw_.pointer() == PointerShape::Normal)
            click_select(scene_->part_of(g->item), event->modifiers());
        break;
    }
    case Gesture::Band: band_release(*g, pos, event->modifiers()); break;
    case Gesture::SelectionMove:
        outline_->hide();
        // An unmoved press selects: the pressed control's part, or for a press on a shape, the
        // part under the pointer.
        if (!g->moved) {
            click_select(g->item ? scene_->part_of(g->item) : part_at(pos), event->modifiers());
            break;
        }
        // A move started on a control puts that item's centre at the pointer; one started on a
        // shape shifts by the pointer's travel over the zoom, e.g. 30 view pixels at zoom 1.5
        // become 20 scene pixels.
        if (g->item)
            drop_selection(*g->item, mapToScene(pos));
        else
            move_selection(qRound((pos - g->press).x() / zoom_),
                           qRound((pos - g->press).y() / zoom_));
        break;
    }
    event->accept();
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (QGraphicsItem* control = control_at(pos)) {
        if (event->button() == Qt::LeftButton)
            if (std::optional<PartRef> part = scene_->part_of(control)) {
                active_->item_double_clicked(*part);
                settle_tool();
            }
        event->accept();
        return;
    }
    active_->double_click();
    settle_tool();
    event->accept();
}

void Canvas::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // One notch is 120 units; a smaller delta from a fine-grained wheel gives 0 and is ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // Towards the pointer: the point under it stays under it.
    const QPointF at = event->position();
    const QPointF scene_point = mapToScene(at.toPoint());
    double z = zoom_;
    for (int i = 0; i < std::abs(steps); ++i) {
        // The 1e-9 tolerances step past the current level: from 1.0, in gives 1.1 and out gives
        // 0.9. A zoom between levels, say 0.8, goes to 0.9 or 0.75.
        auto next = steps > 0 ? std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), z + 1e-9)
                              : std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), z - 1e-9);
        if (steps > 0)
            z = next == kZoomSteps.end() ? kMaxZoom : *next;
        else
            z = next == kZoomSteps.begin() ? kMinZoom : *(next - 1);
    }
    set_zoom(z);
    const QPointF now = mapFromScene(scene_point);
    // Scrolling by how far the remembered scene point moved on screen puts it back under the
    // pointer.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + qRound(now.x() - at.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(now.y() - at.y()));
    event->accept();
}

// ---- selection ----

void Canvas::remark()
{
    // The focus frame shows while the keys walk the design (Tab), not after a click.
    scene_->mark(selection_, focus_shown_ ? focus_ : std::nullopt);
}

void Canvas::set_selection(const Selection& selection)
{
    // Shapes are widened to their whole group before comparing, so picking one member selects the
    // group; an unchanged selection sends no signal.
    Selection next = with_shape_groups(editor_.sheet().lines, selection);
    if (next == selection_)
        return;
    selection_ = next;
    remark();
    emit selection_changed();
}

void Canvas::select_all() { set_selection(everything_shown(editor_.sheet())); }

void Canvas::click_select(std::optional<PartRef> part, Qt::KeyboardModifiers modifiers)
{
    const bool extend = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    // Shift or Ctrl toggles: an already selected part's group is removed, an unselected one is
    // added; a plain click replaces the selection.
    Selection next = extend ? selection_ : Selection{};
    if (part) {
        const std::vector<int> group = part->part == Part::Shape
                                           ? shape_group(editor_.sheet().lines, part->index)
                                           : std::vector<int>{part->index};
        const bool drop = extend && selection_.contains(*part);
        for (int i : group) {
            const PartRef p{part->part, i};
            if (drop)
                next.remove(p);
            else
                next.add(p);
        }
        // The clicked part becomes focus_ for the keys that follow.
        focus_ = *part;
    }
    focus_shown_ = false;
    // With no part, a plain click empties the selection and an extending one leaves it as it is.
    set_selection(next);
    remark();
}

void Canvas::band_move(QPoint pos)
{
    if (!gesture_->moved)
        return;
    band_->setGeometry(QRect(mapTo(this, gesture_->press), mapTo(this, pos)).normalized());
    band_->show();
    band_->raise();
}

void Canvas::band_release(const Gesture& g, QPoint pos, Qt::KeyboardModifiers modifiers)
{
    band_->hide();
    if (!g.moved)
        return;
    // The band's view rectangle goes to scene pixels, then to twips, to match the part boxes.
    const QRectF area = mapToScene(QRect(g.press, pos).normalized()).boundingRect();
    const bool extend = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    Selection next = extend ? selection_ : Selection{};
    const double t = twips_per_pixel_;
    const flowrig::Box within{area.left() * t, area.top() * t, area.right() * t, area.bottom() * t};
    const Selection shown = everything_shown(editor_.sheet());
    for (PartRef p : shown.parts())
        if (std::optional<flowrig::Box> box = part_box(editor_.sheet(), p, *scene_);
            box && within.contains(*box))
            next.add(p);
    set_selection(next);
}

void Canvas::drop_selection(QGraphicsItem& item, QPointF at)
{
    // The pressed item's centre goes where the pointer let go, the rest with it.
    const std::optional<PartRef> part = scene_->part_of(&item);
    if (!part)
        return;
    const std::optional<flowrig::Box> box = part_box(editor_.sheet(), *part, *scene_);
    if (!box)
        return;
    const QPointF target = snapped(at);
    const double t = twips_per_pixel_;
    // The offset is the snapped pointer minus the item's centre in scene pixels: a centre at 1500
    // twips (100 px at 15) dropped at 130 px moves everything by 30 px.
    move_selection(qRound(target.x() - box->centre_x() / t),
                   qRound(target.y() - box->centre_y() / t));
}

void Canvas::focus_part(std::optional<PartRef> part)
{
    focus_ = part;
    remark();
    if (part)
        if (QGraphicsItem* item = scene_->item_of(*part))
            ensureVisible(item, 20, 20);
}

void Canvas::focus_next(bool forward)
{
    // Items by kind then number, then labels, then shapes (one stop per shape).
    std::vector<PartRef> order;
    const Selection shown = everything_shown(editor_.sheet());
    for (PartRef p : shown.parts())
        if (p.part != Part::Shape || shape_group(editor_.sheet().lines, p.index).front() == p.index)
            order.push_back(p);
    if (order.empty())
        return;
    auto at = focus_ ? std::find(order.begin(), order.end(), *focus_) : order.end();
    // With no focus, or a focus that has gone, Tab starts at the first part and Shift+Tab at the
    // last; otherwise the walk wraps at either end.
    if (at == order.end())
        at = forward ? order.begin() : order.end() - 1;
    else if (forward)
        at = at + 1 == order.end() ? order.begin() : at + 1;
    else
        at = at == order.begin() ? order.end() - 1 : at - 1;
    // The focused part is the one the keys act on: it becomes the selection.
    click_select(*at, Qt::NoModifier);
    focus_shown_ = true;
    focus_part(*at);
    announce_focus(*this, *at);
}

bool Canvas::focusNextPrevChild(bool next)
{
    // With nothing shown, Tab leaves the canvas as usual; otherwise it stays and walks the parts.
    if (everything_shown(editor_.sheet()).empty())
        return QGraphicsView::focusNextPrevChild(next);
    focus_next(next);
    return true;
}

// ---- edits of the selection ----

void Canvas::delete_selection()
{
    end_nudge();
    if (selection_.empty())
        return;
    // The editor's change signals can reset selection_ while it works, so it gets a copy.
    const Selection doomed = selection_;
    trap(messages_, [&] { editor_.delete_selection(doomed); });
}

void Canvas::move_selection(int dx, int dy)
{
    end_nudge();
    if (selection_.empty() || (dx == 0 && dy == 0))
        return;
    const Selection moving = selection_;
    const double t = twips_per_pixel_;
    // Pixels become twips at this canvas's scale: 3 px at 15 twips per pixel is 45 twips.
    trap(messages_, [&] { editor_.move_selection(moving, {dx * t, dy * t}, *scene_); });
}

void Canvas::nudge(int dx, int dy)
{
    if (selection_.empty())
        return;
    // The first arrow of a burst opens one editor burst that later arrows join; the timer closes
    // it after kNudgePause ms without an arrow.
    if (!nudging_) {
        editor_.begin_burst("Move Selection");
        nudging_ = true;
    }
    const Selection moving = selection_;
    const double t = twips_per_pixel_;
    trap(messages_, [&] { editor_.move_selection(moving, {dx * t, dy * t}, *scene_); });
    // Restarting the timer on each key keeps the burst open while arrows keep coming.
    nudge_end_->start();
}

void Canvas::end_nudge()
{
    nudge_end_->stop();
    if (!nudging_)
        return;
    nudging_ = false;
    editor_.end_burst();
}

void Canvas::align(int alignment)
{
    end_nudge();
    std::vector<flowrig::Box> boxes;
    std::vector<PartRef> parts;
    for (PartRef p : selection_.parts()) {
        // A shape group takes part once, by its first member, so it is aligned as a single box.
        if (p.part == Part::Shape && shape_group(editor_.sheet().lines, p.index).front() != p.index)
            continue;
        if (std::optional<flowrig::Box> b = part_box(editor_.sheet(), p, *scene_)) {
            boxes.push_back(*b);
            parts.push_back(p);
        }
    }
    // Non-negative values name an Alignment; -1 and -2 are the horizontal and vertical
    // distributions that distribute() passes.
    const std::vector<Offset> offsets =
        alignment >= 0
            ? align_moves(boxes, static_cast<Alignment>(alignment), twips_per_pixel_)
            : distribute_moves(boxes, alignment == -1 ? Axis::Horizontal : Axis::Vertical,
                               twips_per_pixel_);
    std::vector<std::pair<PartRef, Offset>> moves;
    // Offsets pair with parts by position; a shape's offset is then applied to every member of its
    // group, so groups move whole.
    for (size_t i = 0; i < parts.size() && i < offsets.size(); ++i) {
        if (parts[i].part == Part::Shape) {
            for (int e : shape_group(editor_.sheet().lines, parts[i].index))
                moves.push_back({PartRef::shape(e), offsets[i]});
        } else {
            moves.push_back({parts[i], offsets[i]});
        }
    }
    if (moves.empty())
        return;
    trap(messages_, [&] {
        editor_.arrange(alignment >= 0 ? QString("Align") : QString("Distribute"), moves, *scene_);
    });
}

// Across maps to -1 (horizontal), otherwise -2 (vertical).
void Canvas::distribute(bool across) { align(across ? -1 : -2); }

std::string Canvas::copy_selection() const
{
    return fragment_text(copy_fragment(editor_.sheet(), selection_));
}

bool Canvas::paste(const std::string& text)
{
    end_nudge();
    std::optional<Fragment> fragment = read_fragment(text);
    if (!fragment || fragment->empty())
        return false;
    // Pasting the same text again steps further away each time: the nth paste is offset by 10·n
    // pixels.
    paste_count_ = text == last_paste_ ? paste_count_ + 1 : 1;
    last_paste_ = text;
    double step = kPasteStep * paste_count_;
    // With snapping on, the step is rounded to whole grid steps, at least one, so pasted parts
    // stay on the grid.
    if (snap_)
        step = std::max(1.0, std::round(step * twips_per_pixel_ / kGridStep)) * kGridStep /
               twips_per_pixel_;
    const double d = step * twips_per_pixel_;
    PasteResult result;
    // An error thrown by the editor goes to messages_ through trap; a refusal it returns is shown
    // as a warning; either way the paste counts as failed.
    if (!trap(messages_, [&] { result = editor_.paste(*fragment, d, d); }))
        return false;
    if (!result.refusal.empty()) {
        messages_.warning(result.refusal);
        return false;
    }
    // The pasted parts replace the selection.
    set_selection(result.pasted);
    if (!result.dropped.empty())
        emit status_message("Links to items outside the copy were dropped: " +
                            QString::fromStdString(dropped_links_text(result.dropped)));
    return true;
}

// ---- zoom ----

void Canvas::set_zoom(double zoom)
{
    // Out-of-range zooms are clamped; an unchanged level does nothing, not even the signal.
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (std::abs(zoom - zoom_) < 1e-9)
        return;
    zoom_ = zoom;
    // The view's transform is a pure scale; the scene rect and overlay are then refitted to it.
    setTransform(QTransform::fromScale(zoom_, zoom_));
    update_scene_rect();
    update_overlay();
    emit zoom_changed(zoom_);
}

void Canvas::zoom_in()
{
    // The scene point at the viewport's centre is kept at the centre across the zoom.
    const QPointF middle = mapToScene(viewport()->rect().center());
    auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom_ + 1e-9);
    set_zoom(next == kZoomSteps.end() ? kMaxZoom : *next);
    centerOn(middle);
}

void Canvas::zoom_out()
{
    const QPointF middle = mapToScene(viewport()->rect().center());
    auto next = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom_ - 1e-9);
    set_zoom(next == kZoomSteps.begin() ? kMinZoom : *(next - 1));
    centerOn(middle);
}

void Canvas::zoom_reset() { set_zoom(1.0); }

void Canvas::zoom_to_fit()
{
    std::optional<flowrig::Box> box = design_extent(editor_.sheet(), *scene_);
    if (!box) {
        zoom_reset();
        return;
    }
    const double t = twips_per_pixel_;
    // The design's box plus the margin on every side, in scene pixels.
    const QRectF area =
        QRectF(QPointF(box->left / t, box->top / t), QPointF(box->right / t, box->bottom / t))
            .adjusted(-kSceneMargin, -kSceneMargin, kSceneMargin, kSceneMargin);
    const QSizeF room = viewport()->size();
    // The zoom that fits both ways, never above 100 %: a design twice the viewport's width fits at
    // 0.5, and set_zoom clamps anything below 0.25.
    set_zoom(std::min({1.0, room.width() / area.width(), room.height() / area.height()}));
    centerOn(area.center());
}

// ---- snapping and names ----

void Canvas::set_snap(bool on)
{
    snap_ = on;
    viewport()->update();
}

void Canvas::set_item_names(bool on)
{
    item_names_ = on;
    scene_->set_item_names(on);
}

// ---- keys ----

void Canvas::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Shift+arrow moves one grid step (in whole pixels), a plain arrow one pixel.
    const int step = shift ? qRound(kGridStep / twips_per_pixel_) : 1;
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                       event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    const bool modifier = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                          event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta;
    // A key of its own ends a burst of arrow keys; Shift (for Shift+arrow) does not.
    if (!arrow && !modifier)
        end_nudge();
    // Ctrl+arrow and arrows with nothing selected fall through to the view.
    if (arrow && !selection_.empty() && !(event->modifiers() & Qt::ControlModifier)) {
        switch (event->key()) {
        case Qt::Key_Left: nudge(-step, 0); break;
        case Qt::Key_Right: nudge(step, 0); break;
        case Qt::Key_Up: nudge(0, -step); break;
        case Qt::Key_Down: nudge(0, step); break;
        }
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        select_all();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Delete:
        if (!selection_.empty()) {
            delete_selection();
            return;
        }
        break;
    case Qt::Key_Space:
        if (focus_) {
            // Space toggles the focused part as a Ctrl-click would, and keeps the focus frame
            // showing.
            click_select(*focus_, Qt::ControlModifier);
            focus_shown_ = true;
            remark();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focus_ && focus_->part == Part::Item) {
            // The focused item's slot is split into kind and number for the dialog request.
            emit property_dialog_requested(kind_of_slot(focus_->index),
                                           number_of_slot(focus_->index));
            return;
        }
        if (focus_ && focus_->part == Part::Label) {
            emit text_edit_requested(focus_->index);
            return;
        }
        break;
    case Qt::Key_Menu: show_context_menu(); return;
    case Qt::Key_F10:
        if (shift) {
            show_context_menu();
            return;
        }
        break;
    default: break;
    }
    // The view's own keys (scrolling) only when there is something to scroll to.
    QGraphicsView::keyPressEvent(event);
}

void Canvas::childEvent(QChildEvent* event)
{
    QGraphicsView::childEvent(event);
    // The toolbar and the grid come as children of the canvas: their place and size
    // decide where the overlay takes over.
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType() &&
        event->child() != overlay_)
        event->child()->installEventFilter(this);
}

bool Canvas::eventFilter(QObject* watched, QEvent* event)
{
    // Pointer events on the overlay are handled as if on the viewport, and the result decides
    // whether they are consumed.
    if (watched == overlay_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: return viewportEvent(event);
        default: return false;
        }
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // Moves, resizes and visibility changes of other children reschedule the overlay; the
        // viewport, outline and band are not counted as covering.
        if (watched != viewport() && watched != outline_ && watched != band_ && !overlay_pending_) {
            overlay_pending_ = true;
            QTimer::singleShot(0, this, &Canvas::update_overlay);
        }
        break;
    default: break;
    }
    // Children's events are only watched, never consumed.
    return false;
}

void Canvas::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // A scroll moves the icons on screen, so the covered parts change.
    update_overlay();
}

void Canvas::update_overlay()
{
    overlay_pending_ = false;
    // Where the canvas's other children lie over its drawing.
    QRegion covered;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Only visible, non-window children other than the viewport, overlay, outline and band can
        // cover the drawing.
        if (!w || w == viewport() || w == overlay_ || w == outline_ || w == band_ ||
            !w->isVisible() || w->isWindow())
            continue;
        if (w->geometry().intersects(viewport()->geometry()))
            covered += w->geometry();
    }
    covered &= viewport()->geometry();
    QRegion mask;
    // Each icon's or label's on-screen box, intersected with the covered area; the +1 gives back
    // the pixel geometry_of trims.
    if (!covered.isEmpty())
        for (QGraphicsItem* item : items(viewport()->rect()))
            if (dynamic_cast<IconItem*>(item) || dynamic_cast<LabelItem*>(item))
                mask += covered & QRegion(geometry_of(*item).adjusted(0, 0, 1, 1));
    // With nothing covered, the overlay hides and the children show as they are.
    if (mask.isEmpty()) {
        overlay_->hide();
        return;
    }
    // The overlay spans the whole canvas; its mask limits both painting and the pointer to the
    // covered icons and labels.
    overlay_->setGeometry(rect());
    overlay_->setMask(mask);
    overlay_->show();
    overlay_->raise();
    // A drag outline in progress stays above the overlay.
    if (outline_->isVisible())
        outline_->raise();
    overlay_->update();
}

void Canvas::paint_overlay(QPainter& p, const QRegion& region)
{
    // The items in the order they stack, each as the view draws it.
    QList<QGraphicsItem*> shown;
    for (QGraphicsItem* item : items(region.boundingRect()))
        if (dynamic_cast<IconItem*>(item) || dynamic_cast<LabelItem*>(item))
            shown.prepend(item);
    QStyleOptionGraphicsItem option;
    for (QGraphicsItem* item : shown) {
        p.save();
        // Each item paints in its own coordinates, mapped through the scene and then the view's
        // zoom and scroll.
        p.setTransform(item->sceneTransform() * viewportTransform());
        option.exposedRect = item->boundingRect();
        item->paint(&p, &option, overlay_);
        p.restore();
    }
}

bool Canvas::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // A shortcut (Undo among them) comes after the arrow keys' edit is recorded.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up &&
            key != Qt::Key_Down && key != Qt::Key_Shift && key != Qt::Key_Control &&
            key != Qt::Key_Alt && key != Qt::Key_Meta)
            end_nudge();
        break;
    }
    case QEvent::FocusOut: end_nudge(); break;
    // The pointer's events come to the viewport, which lies at the canvas's origin;
    // those sent to the canvas itself are taken the same way.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return viewportEvent(event);
    default: break;
    }
    return QGraphicsView::event(event);
}

void Canvas::show_context_menu()
{
    end_nudge();
    // The menu acts on the focused part, else the first selected one; with neither it does not
    // open.
    std::optional<PartRef> part = focus_;
    if (!part && !selection_.empty())
        part = selection_.parts().front();
    if (!part)
        return;
    // A part outside the selection becomes the whole selection, so Delete and Copy act on it.
    if (!selection_.contains(*part))
        set_selection({*part});
    QMenu menu(this);
    menu.setObjectName("canvas_menu");
    QAction* properties = menu.addAction("&Properties");
    QAction* del = menu.addAction("&Delete");
    QAction* copy = menu.addAction("&Copy");
    QAction* plot = menu.addAction("Plot in &Trends");
    // Shapes have no properties, and only items can be plotted.
    properties->setEnabled(part->part != Part::Shape);
    plot->setEnabled(part->part == Part::Item);
    if (part->part == Part::Item)
        emit item_menu_opening(&menu, part->index);
    QPoint at = viewport()->rect().center();
    // The menu opens at the part's centre when it has a scene item, else at the viewport's centre.
    if (QGraphicsItem* item = scene_->item_of(*part))
        at = geometry_of(*item).center();
    QAction* chosen = menu.exec(viewport()->mapToGlobal(at));
    if (chosen == properties) {
        // Properties on a label asks for its text edit instead.
        if (part->part == Part::Item)
            emit property_dialog_requested(kind_of_slot(part->index), number_of_slot(part->index));
        else
            emit text_edit_requested(part->index);
    } else if (chosen == del) {
        delete_selection();
    } else if (chosen == copy) {
        emit copy_requested();
    } else if (chosen == plot) {
        emit plot_requested(part->index);
    }
}

} // namespace flowrig
