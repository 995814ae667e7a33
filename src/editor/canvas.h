#pragma once

#include "model/draw_tool.h"
#include "model/editing.h"
#include "model/services.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QRubberBand;

namespace flowrig {

struct AppContext;
class CanvasItem;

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
class Canvas : public QWidget, public CanvasPainter {
    Q_OBJECT

public:
    explicit Canvas(AppContext& ctx, QWidget* parent = nullptr);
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
    // units per screen pixel of pen width. The background is not painted.
    void paint_design(QPainter& painter, double twips_per_unit, double pen_scale = 1.0) const;

    // Editor state.
    DrawTool& tool() { return tool_; }
    const DrawTool& tool() const { return tool_; }
    std::optional<ItemRef> drag_item() const { return drag_item_; }
    std::optional<int> current_label() const { return current_label_; }
    bool text_edit_mode() const { return text_edit_mode_; }
    ToolSettings tool_settings() const;
    // The pointer shape follows the tool state.
    void sync_pointer();

    // Icons and labels.
    CanvasItem* icon(Kind kind, int n) const;
    CanvasItem* text_label(int n) const;
    // Where icon n of a kind and label n first appear, twips.
    static QPointF icon_start(Kind kind, int n);
    static QPointF label_start(int n);

    // `pump_show`, `vess_show`, `control_show`, `valve_show`, `flow_show`.
    void show_item(Kind kind);
    // Clear the drawing, then the grey connections (`redraw_lines`) and the shapes
    // (`proredraw_lines`). Errors are reported.
    void redraw_all();
    void redraw_connections(); // `redraw_lines` alone
    // Repaint, then `redraw_lines` and `proredraw_lines`.
    void repaint_all();

    // `clear_sim`: hide the placed icons and labels and empty the tables.
    void clear_sim();

    // Text labels.
    void apply_text(const std::string& text, bool strike, bool underline);
    void image_insert_text(const std::string& text, bool strike, bool underline);
    void edit_text();

    // Delete modes from the menus; Esc.
    void escape();

    // From the icons and labels.
    void begin_drag(CanvasItem& item, QPoint pos);
    void drag_move(CanvasItem& item, QPoint pos);
    void drag_release(CanvasItem& item, QPoint pos);
    void item_hovered(CanvasItem& item);
    void item_right_pressed(CanvasItem& item);
    void item_double_clicked(CanvasItem& item);

    // Show a label's widget with the style of its entry.
    void style_label(int n, const LabelStyle& style);

    // Opening a design: show item n's icon centred on its anchor (attributes 19,
    // 20), and label n styled from its entry and centred on cells 0, 1. Negative
    // edges count by their absolute value. Throws RunError (bitmap, bad cells).
    void show_loaded_icon(Kind kind, int n);
    void show_loaded_label(int n);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    AppContext& ctx_;

private:
    void ensure_back_image();
    QPainter& painter();
    // Twips per device pixel of the back image, and a pen in its device pixels.
    double device_twips() const { return twips_per_pixel_ / back_.devicePixelRatio(); }
    Pen device_pen(const Pen& pen) const;
    void end_batch();
    template <class Body> void batched(Body&& body);
    // Delete mode off and the action under way ended (Esc, double-clicks).
    void leave_mode();
    QWidget* top_child_at(QPoint pos) const;
    void drop(CanvasItem& item, QPoint pos);
    void mark_dragged_over(QWidget* widget);

    double twips_per_pixel_ = 15.0;
    QColor background_ = Qt::white;
    QImage back_;
    std::unique_ptr<QPainter> batch_;
    int batch_depth_ = 0;
    bool in_paint_ = false;
    bool shapes_stale_ = false; // the connections were redrawn without the shapes

    DrawTool tool_;
    std::optional<ItemRef> drag_item_;
    std::optional<int> current_label_;
    bool text_edit_mode_ = false;
    std::array<std::array<CanvasItem*, kItemLimit>, 5> icons_{};
    std::vector<CanvasItem*> labels_;
    QRubberBand* outline_ = nullptr;
};

// A kind's bitmap: the file in the program directory when there is one (so a user
// can swap in a picture of their own), else the built-in one. A file that is not a
// readable picture is error 481; no picture at all is error 53.
QPixmap load_item_bitmap(const std::string& program_dir, Kind kind);

// A bitmap drawn for a screen of `pixel_ratio` device pixels per pixel, at the same
// size in pixels.
QPixmap screen_pixmap(const QPixmap& bitmap, qreal pixel_ratio);

} // namespace flowrig
