#pragma once

#include "editor/canvas_tools.h"
#include "editor/drag_gesture.h"
#include "editor/item_pool.h"
#include "model/draw_tool.h"
#include "model/editing.h"
#include "model/services.h"
#include "model/tool_state.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

namespace flowrig {

class CanvasItem;
class DesignEditor;
class ItemPictures;

// The item the pointer last moved over: kind and number.
struct ItemRef {
    Kind kind;
    int number;
    bool operator==(const ItemRef&) const = default;
};

// The canvas's tools, as the menus and the toolbar choose them.
enum class CanvasToolKind { Line, DoubleLine, Arrow, Circle, Square, DeleteLines, DeleteItems };

// The main window's client area under the menu bar. Positions are twips in the
// tables; the widget converts with the screen's logical DPI (15 twips per pixel at
// 96 DPI). Everything drawn goes into a persistent back image that every expose
// shows; icons, labels, the toolbar and the results grid are child widgets above it.
// It shows the design as the editor tells it what changed; its gestures go to the
// tool in force, which turns them into one edit each.
class Canvas : public QWidget, public CanvasPainter {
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

    // Tools.
    void choose_tool(CanvasToolKind kind);
    const DrawTool& tool() const { return draw_; }
    std::optional<ItemRef> drag_item() const { return drag_item_; }
    std::optional<int> current_label() const { return tools_.current_label; }
    ToolSettings tool_settings() const;
    // The pointer shape follows the tool state.
    void sync_pointer();
    // Esc: delete mode off.
    void escape();

    // Icons and labels.
    ItemPool& pool() { return pool_; }
    CanvasItem* icon(Kind kind, int n) const { return pool_.icon(kind, n); }
    CanvasItem* text_label(int n) const { return pool_.label(n); }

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

    // From the icons and labels.
    void begin_drag(CanvasItem& item, QPoint pos);
    void drag_move(CanvasItem& item, QPoint pos);
    void drag_release(CanvasItem& item, QPoint pos);
    void item_hovered(CanvasItem& item);
    void item_right_pressed(CanvasItem& item);
    void item_double_clicked(CanvasItem& item);

    // What the tools work with.
    DesignEditor& editor() { return editor_; }
    DrawTool& draw_tool() { return draw_; }
    Messages& messages() { return messages_; }
    DragGesture& drag_gesture() { return drag_; }
    // Strokes drawn at once over the drawing, as a finished shape shows them until
    // the next redraw.
    void paint_fresh(const std::vector<Stroke>& strokes);
    // Delete mode off and the action under way ended (Esc, double-clicks).
    void leave_mode();
    // Many strokes on one painter; the outermost batch ends it and repaints.
    template <class Body> void batched(Body&& body);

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
    // Back to the pointer tool once the tool in force has finished.
    void settle_tool();
    void redraw(Messages& messages);

    // What the editor tells.
    void items_changed(const QList<int>& items);
    void labels_changed(const QList<int>& labels);
    void design_replaced(bool complete);

    DesignEditor& editor_;
    ToolState& tools_;
    Messages& messages_;
    double twips_per_pixel_ = 15.0;
    QColor background_ = Qt::white;
    QImage back_;
    std::unique_ptr<QPainter> batch_;
    int batch_depth_ = 0;
    bool in_paint_ = false;
    bool shapes_stale_ = false; // the connections were redrawn without the shapes

    DrawTool draw_;
    std::optional<ItemRef> drag_item_;
    ItemPool pool_;
    DragGesture drag_;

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
};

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

} // namespace flowrig
