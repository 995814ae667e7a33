#pragma once

#include "editor/drag_gesture.h"
#include "editor/item_pool.h"
#include "model/draw_tool.h"
#include "model/editing.h"
#include "model/services.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

namespace flowrig {

struct AppContext;
class CanvasItem;
class DesignEditor;

// The item the pointer last moved over: kind and number.
struct ItemRef {
    Kind kind;
    int number;
    bool operator==(const ItemRef&) const = default;
};

// The main window's client area under the menu bar. Positions are twips in the
// tables; the widget converts with the screen's logical DPI (15 twips per pixel at
// 96 DPI). Everything drawn goes into a persistent back image that every expose
// shows; icons, labels, the toolbar and the results grid are child widgets above it.
// What it shows comes from the design (`sync_from_sheet`); its gestures (a drag, a
// drawing tool's clicks, a delete by double-click) are edits of the design editor.
class Canvas : public QWidget, public CanvasPainter {
    Q_OBJECT

public:
    Canvas(AppContext& ctx, DesignEditor& editor, QWidget* parent = nullptr);
    ~Canvas() override;

    double twips_per_pixel() const { return twips_per_pixel_; }
    int to_pixels(double twips) const;
    double to_twips(int pixels) const { return pixels * twips_per_pixel_; }

    void set_background(QColor colour);
    QColor background() const { return background_; }

    // CanvasPainter: drawing into the back image.
    void clear() override;
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void rectangle(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void circle(double cx, double cy, double radius, const Pen& pen) override;

    // The drawing, in device pixels (its devicePixelRatio is the screen's).
    const QImage& back_image() const { return back_; }
    // The drawing (connection lines, shapes), the shown icons and the labels onto
    // any painter, `twips_per_unit` twips per device unit; `pen_scale` device
    // units per screen pixel of pen width; the built-in icons as vectors when
    // `vector_icons` is set. The background is not painted.
    void paint_design(QPainter& painter, double twips_per_unit, double pen_scale = 1.0,
                      bool vector_icons = false) const;

    // Editor state.
    DrawTool& tool() { return tool_; }
    const DrawTool& tool() const { return tool_; }
    std::optional<ItemRef> drag_item() const { return drag_item_; }
    std::optional<int> current_label() const;
    ToolSettings tool_settings() const;
    // The pointer shape follows the tool state.
    void sync_pointer();

    // Icons and labels.
    ItemPool& pool() { return pool_; }
    CanvasItem* icon(Kind kind, int n) const { return pool_.icon(kind, n); }
    CanvasItem* text_label(int n) const { return pool_.label(n); }
    static QPointF icon_start(Kind kind, int n) { return ItemPool::icon_start(kind, n); }
    static QPointF label_start(int n) { return ItemPool::label_start(n); }

    // The design the canvas shows.
    const Flowsheet& sheet() const;

    // Show what the design places and draw its connections and shapes: after every
    // edit, undo, redo, open and new.
    void sync_from_sheet();
    // Clear the drawing, then the grey connections (`redraw_lines`) and the shapes
    // (`proredraw_lines`). Errors are reported.
    void redraw_all();
    void redraw_connections(); // `redraw_lines` alone
    // Repaint, then `redraw_lines` and `proredraw_lines`.
    void repaint_all();

    // Esc: delete mode off.
    void escape();

    // Opening a design: place item n's icon centred on its anchor (attributes 19,
    // 20), and label n styled from its entry and centred on cells 0, 1. Negative
    // edges count by their absolute value. Throws RunError (bitmap, bad cells).
    void place_loaded_icon(Kind kind, int n);
    void place_loaded_label(int n);

    // From the icons and labels.
    void begin_drag(CanvasItem& item, QPoint pos);
    void drag_move(CanvasItem& item, QPoint pos);
    void drag_release(CanvasItem& item, QPoint pos);
    void item_hovered(CanvasItem& item);
    void item_right_pressed(CanvasItem& item);
    void item_double_clicked(CanvasItem& item);

signals:
    // A right press on an icon outside delete mode.
    void property_dialog_requested(Kind kind, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ensure_back_image();
    QPainter& painter();
    // Twips per device pixel of the back image, and a pen in its device pixels.
    double device_twips() const { return twips_per_pixel_ / back_.devicePixelRatio(); }
    Pen device_pen(const Pen& pen) const;
    void end_batch();
    void stroke_done();
    template <class Body> void batched(Body&& body);
    // Delete mode off and the action under way ended (Esc, double-clicks).
    void leave_mode();
    void mark_dragged_over(QWidget* widget);
    void drop(CanvasItem& item, QPoint pos);
    QString gesture_name() const;

    AppContext& ctx_;
    DesignEditor& editor_;
    double twips_per_pixel_ = 15.0;
    QColor background_ = Qt::white;
    QImage back_;
    std::unique_ptr<QPainter> batch_;
    int batch_depth_ = 0;
    bool in_paint_ = false;
    bool shapes_stale_ = false; // the connections were redrawn without the shapes

    DrawTool tool_;
    std::optional<ItemRef> drag_item_;
    ItemPool pool_;
    DragGesture drag_;
    // The design as a drag began.
    std::unique_ptr<Flowsheet> gesture_before_;
};

} // namespace flowrig
