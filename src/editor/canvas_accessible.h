#pragma once

#include "model/selection.h"

#include <QAccessibleWidget>

#include <vector>

namespace flowrig {

class Canvas;

// The canvas to a screen reader: a pane whose children are the design's parts in the
// order Tab walks them (items by kind and number, labels, shapes), each with its
// role and a name such as "Pump 0, from Flowmeter 0 to Vessel 0".
class CanvasAccessible : public QAccessibleWidget {
public:
    explicit CanvasAccessible(Canvas* canvas);
    ~CanvasAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The interface of a part (made once, kept while the canvas lives).
    QAccessibleInterface* part_interface(PartRef part) const;
    Canvas* canvas() const;

    // Installs the factory that gives every Canvas this interface.
    static void install();

private:
    std::vector<PartRef> parts() const;
};

// Tells assistive technology that the part with the keyboard focus changed.
void announce_focus(Canvas& canvas, PartRef part);

} // namespace flowrig
