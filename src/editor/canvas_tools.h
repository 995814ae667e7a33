#pragma once

#include "model/draw_tool.h"
#include "model/flowsheet.h"
#include "model/selection.h"

#include <QPoint>
#include <QSize>

#include <vector>

class QGraphicsItem;

namespace flowrig {

class Canvas;

// One tool object per mode of the canvas. A tool turns the presses, pointer moves
// and double-clicks on the bare canvas, and double-clicks on its icons and labels,
// into one call of the design editor. The two-click state underneath is the core
// DrawTool's, whose flags may combine (Line, then Circle, draws both), so every
// tool finishes an action the same way; the tools differ in how they are chosen
// and what a double-click means.
class CanvasTool {
public:
    explicit CanvasTool(Canvas& canvas) : canvas_(canvas) {}
    virtual ~CanvasTool() = default;

    // Chosen from a menu or the toolbar.
    virtual void choose() {}
    // A press on the bare canvas at `at` twips: every press prepares the shape
    // under way; a second click finishes it as one edit.
    virtual void press(Point at);
    // A pointer move over the bare canvas: the rubber band or the delete box.
    virtual void move(Point at, bool button_held);
    // A double-click on the bare canvas.
    virtual void double_click() {}
    // A double-click on an icon or a label.
    virtual void item_double_clicked(PartRef item);

protected:
    Canvas& canvas_;
};

// No tool armed: presses only prepare the next shape, double-clicks delete nothing.
class PointerTool : public CanvasTool {
public:
    using CanvasTool::CanvasTool;
};

// A drawing tool of the Draw menu: Line, dline, Arrow, Circle, Square.
class ShapeTool : public CanvasTool {
public:
    ShapeTool(Canvas& canvas, void (DrawTool::*choose)()) : CanvasTool(canvas), choose_(choose) {}
    void choose() override;

private:
    void (DrawTool::*choose_)();
};

// Delete mode: Delete line (the delete box follows the pointer) and delete iTem
// (the toolbar's Delete too). Two clicks are a delete box; a double-click on an
// icon or label deletes it; one on the bare canvas leaves the mode.
class DeleteTool : public CanvasTool {
public:
    DeleteTool(Canvas& canvas, bool lines) : CanvasTool(canvas), lines_(lines) {}
    void choose() override;
    void double_click() override;
    void item_double_clicked(PartRef item) override;

private:
    bool lines_;
};

// Dragging one icon or label, whatever tool is armed: the press begins it (an
// outline of the control follows the pointer), the moves mark the icons passed
// over, and the release is one edit, with the drop when the bare canvas lies under
// the pointer. Positions are the canvas's pixels.
class DragTool {
public:
    explicit DragTool(Canvas& canvas) : canvas_(canvas) {}

    void begin(QGraphicsItem& item, QPoint pos);
    void move(QPoint pos);
    // True when the control landed.
    bool release(QPoint pos);
    bool active() const { return item_ != nullptr; }
    QGraphicsItem* item() const { return item_; }

private:
    void mark(QGraphicsItem* item);

    Canvas& canvas_;
    QGraphicsItem* item_ = nullptr;
    QSize shown_; // the outline's size
    std::vector<int> marked_;
};

} // namespace flowrig
