#pragma once

#include "editor/canvas_tools.h"
#include "model/draw_tool.h"
#include "model/editing.h"
#include "model/selection.h"
#include "model/services.h"
#include "model/tool_state.h"

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QPainter;
class QRubberBand;
class QTimer;

namespace flowrig {

class CanvasScene;
class DesignEditor;
class IconItem;
class ItemPictures;
class LabelItem;

// The item the pointer last moved over: kind and number.
struct ItemRef {
    Kind kind;
    int number;
    bool operator==(const ItemRef&) const = default;
};

// The canvas's tools, as the menus and the toolbar choose them.
enum class CanvasToolKind { Line, DoubleLine, Arrow, Circle, Square, DeleteLines, DeleteItems };

// The main window's client area under the menu bar: a view of the design's scene
// that scrolls over the whole design and zooms. Positions are twips in the tables;
// a scene unit is one pixel at 100 % (15 twips at 96 dpi), the origin the canvas's
// top-left corner, so at 100 % everything stands where a stored position puts it.
// The toolbar and the results grid lie over its top edge. It shows the design as
// the editor tells it what changed; its gestures go to the tool in force, which
// turns them into one edit each; and it selects, moves, nudges, deletes, copies
// and pastes parts of the design.
class Canvas : public QGraphicsView, public CanvasPainter {
    Q_OBJECT

public:
    Canvas(DesignEditor& editor, const ItemPictures& pictures, ToolState& tools, Messages& messages,
           QWidget* parent = nullptr);
    ~Canvas() override;

    double twips_per_pixel() const { return twips_per_pixel_; }
    int to_pixels(double twips) const;
    double to_twips(int pixels) const { return pixels * twips_per_pixel_; }

    void set_background(QColor colour);
    QColor background() const { return background_; }

    // CanvasPainter: strokes onto the drawing layer.
    void clear() override;
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void circle(double cx, double cy, double radius, const Pen& pen) override;

    // The drawing layer as the view shows it, in device pixels, over the canvas's
    // size (transparent where nothing is drawn).
    QImage back_image() const;
    // The drawing (connection lines, shapes), the shown icons and the labels onto
    // any painter, `twips_per_unit` twips per device unit; `pen_scale` device
    // units per screen pixel of pen width; the built-in icons as vectors when
    // `vector_icons` is set. The background is not painted.
    void paint_design(QPainter& painter, double twips_per_unit, double pen_scale = 1.0,
                      bool vector_icons = false) const;

    // Tools.
    void choose_tool(CanvasToolKind kind);
    const DrawTool& tool() const { return draw_; }
    std::optional<ItemRef> drag_item() const { return drag_item_; }
    std::optional<int> current_label() const { return tools_.current_label; }
    ToolSettings tool_settings() const;
    // The pointer shape follows the tool state.
    void sync_pointer();
    // Esc: the selection goes and delete mode ends.
    void escape();

    // Icons and labels.
    CanvasScene& design_scene() { return *scene_; }
    const CanvasScene& design_scene() const { return *scene_; }
    IconItem* icon(Kind kind, int n) const;
    LabelItem* text_label(int n) const;
    // Where a part of the scene shows on the canvas, in its pixels (zoom and scroll).
    QRect geometry_of(const QGraphicsItem& item) const;
    // The design the canvas shows.
    const Flowsheet& sheet() const;

    // Show all the design places and draw its connections and shapes.
    void sync_from_sheet();
    // Clear the drawing, then the grey connections (`redraw_lines`) and the shapes
    // (`proredraw_lines`). Errors are reported.
    void redraw_all();
    void redraw_connections(); // `redraw_lines` alone
    // Repaint, then `redraw_lines` and `proredraw_lines`.
    void repaint_all();

    // What the tools work with.
    DesignEditor& editor() { return editor_; }
    DrawTool& draw_tool() { return draw_; }
    Messages& messages() { return messages_; }
    // Strokes drawn at once over the drawing, as a finished shape shows them until
    // the next redraw.
    void paint_fresh(const std::vector<Stroke>& strokes);
    // Delete mode off and the action under way ended (Esc, double-clicks).
    void leave_mode();
    // Many strokes at once; the outermost batch ends with one repaint.
    template <class Body> void batched(Body&& body);
    // The drag outline, and the canvas's own child under a point of it (the
    // viewport over the bare canvas, the toolbar, the grid).
    QRubberBand& outline() { return *outline_; }
    bool bare_at(QPoint pos) const;
    QGraphicsItem* control_at(QPoint view) const;
    void item_hovered(QGraphicsItem& item);
    // A point of the view as the tables take it: whole pixels at 100 %, twips.
    Point twips_at(QPoint view) const;
    // Snapped to the grid when snapping is on (scene units).
    QPointF snapped(QPointF scene) const;

    // Zoom: 1 is 100 %. The view keeps the point under the pointer (the wheel) or
    // the middle of the view (the keys) where it was.
    double zoom() const { return zoom_; }
    void set_zoom(double zoom);
    void zoom_in();
    void zoom_out();
    void zoom_reset();
    // The whole design in the view, at 100 % at most.
    void zoom_to_fit();

    // The selection, the part with the keyboard focus, and edits of them.
    const Selection& selection() const { return selection_; }
    void set_selection(const Selection& selection);
    void select_all();
    std::optional<PartRef> focused_part() const { return focus_; }
    void focus_part(std::optional<PartRef> part);
    // Tab and Shift+Tab: the next or previous part, items by kind then number, then
    // labels, then shapes.
    void focus_next(bool forward);
    void delete_selection();
    // Move the selection by (dx, dy) pixels as one edit.
    void move_selection(int dx, int dy);
    void align(int alignment);
    void distribute(bool across);

    // The clipboard: the selection as a fragment of a design, and a paste of one.
    std::string copy_selection() const;
    // Paste a fragment offset from where it was copied; it becomes the selection.
    // False when it could not go in (a message says why).
    bool paste(const std::string& fragment);

    // Snapping to the grid (drops, drags, nudges and pastes) and its dots.
    bool snap() const { return snap_; }
    void set_snap(bool on);
    // Item names under the icons.
    bool item_names() const { return item_names_; }
    void set_item_names(bool on);

    // The context menu of the focused part or the selection (Shift+F10, Menu key).
    void show_context_menu();
    // Ends a burst of arrow keys: its moves become one step of the history.
    void end_nudge();

signals:
    // A right press on an icon outside delete mode, Enter, or Properties.
    void property_dialog_requested(Kind kind, int index);
    // Enter or Properties on a label: its text to edit.
    void text_edit_requested(int label);
    void plot_requested(int slot);
    // An item's context menu is about to show: others may add their entries.
    void item_menu_opening(QMenu* menu, int slot);
    void copy_requested();
    void zoom_changed(double zoom);
    // A line for the status bar (what a paste dropped).
    void status_message(const QString& text);
    void selection_changed();

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void childEvent(QChildEvent* event) override;

private:
    struct Gesture;
    void end_batch();
    void redraw(Messages& messages);
    // Back to the pointer tool once the tool in force has finished.
    void settle_tool();
    // What the editor tells.
    void items_changed(const QList<int>& items);
    void labels_changed(const QList<int>& labels);
    void design_replaced(bool complete);
    void update_scene_rect();
    void forget_gone_parts();
    void remark();
    std::optional<PartRef> part_at(QPoint view) const;
    void click_select(std::optional<PartRef> part, Qt::KeyboardModifiers modifiers);
    void band_move(QPoint pos);
    void band_release(const Gesture& gesture, QPoint pos, Qt::KeyboardModifiers modifiers);
    void drop_selection(QGraphicsItem& item, QPointF scene_pos);
    void nudge(int dx, int dy);
    // The icons and labels over the toolbar and the grid: drawn above them, as
    // the canvas's own controls always lay, and taking the pointer there.
    void update_overlay();
    void paint_overlay(QPainter& painter, const QRegion& region);

    DesignEditor& editor_;
    ToolState& tools_;
    Messages& messages_;
    double twips_per_pixel_ = 15.0;
    QColor background_ = Qt::white;
    CanvasScene* scene_;
    int batch_depth_ = 0;
    bool in_paint_ = false;
    bool shapes_stale_ = false; // the connections were redrawn without the shapes

    DrawTool draw_;
    std::optional<ItemRef> drag_item_;
    std::unique_ptr<Gesture> gesture_;
    QRubberBand* outline_;
    QRubberBand* band_;
    QWidget* overlay_;
    bool overlay_pending_ = false;

    PointerTool pointer_tool_{*this};
    ShapeTool line_tool_{*this, &DrawTool::choose_line};
    ShapeTool dline_tool_{*this, &DrawTool::choose_dline};
    ShapeTool arrow_tool_{*this, &DrawTool::choose_arrow};
    ShapeTool circle_tool_{*this, &DrawTool::choose_circle};
    ShapeTool square_tool_{*this, &DrawTool::choose_square};
    DeleteTool delete_lines_tool_{*this, true};
    DeleteTool delete_items_tool_{*this, false};
    DragTool drag_tool_{*this};
    CanvasTool* active_ = &pointer_tool_;

    double zoom_ = 1.0;
    Selection selection_;
    std::optional<PartRef> focus_;
    bool focus_shown_ = false; // the keys gave the focus: its frame shows
    bool snap_ = false;
    bool item_names_ = false;
    // A burst of arrow keys is open as one step of the history.
    bool nudging_ = false;
    QTimer* nudge_end_;
    // Pastes of the same fragment land one step further each time.
    std::string last_paste_;
    int paste_count_ = 0;
};

template <class Body> void Canvas::batched(Body&& body)
{
    ++batch_depth_;
    struct Guard {
        Canvas& c;
        ~Guard()
        {
            if (--c.batch_depth_ == 0)
                c.end_batch();
        }
    } guard{*this};
    body();
}

// The grid step of snapping and of Shift+arrow, twips.
double grid_step_twips();

} // namespace flowrig
