/*
 * Exposes the design canvas to assistive technology through Qt's accessibility framework. A
 * factory, installed once, gives a Canvas a CanvasAccessible pane whose children are worked out
 * from the current sheet on every query. Each child is a PartAccessible that asks the canvas for
 * its name, place, role and state. part_interface makes a child interface on first request,
 * registers it with QAccessible and keeps its id in a static registry keyed by the canvas object,
 * so a part keeps one interface; the pane's destructor deletes all of them. announce_focus raises
 * a Focus event for one part.
 */
#include "editor/canvas_accessible.h"

#include "editor/canvas.h"
#include "editor/canvas_scene.h"
#include "model/part_names.h"

#include <QAccessible>
#include <QGraphicsItem>

#include <map>

namespace flowrig {

namespace {

// One part of the design as an accessible object; it asks the canvas every time, so
// it never holds a stale name or place.
class PartAccessible : public QAccessibleInterface {
public:
    PartAccessible(Canvas* canvas, PartRef part) : canvas_(canvas), part_(part) {}

    bool isValid() const override { return canvas_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        // The window is that of the canvas's top-level widget, reached through its native handle.
        return canvas_ ? canvas_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        // The parent is the canvas's own pane, looked up each time rather than stored.
        return canvas_ ? QAccessible::queryAccessibleInterface(canvas_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // Only the Name text is given; every other text kind, and every text once the canvas is
        // gone, is empty.
        if (!canvas_ || t != QAccessible::Name)
            return {};
        return QString::fromStdString(part_name(canvas_->sheet(), part_));
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!canvas_)
            return {};
        const QGraphicsItem* item = canvas_->design_scene().item_of(part_);
        // A part with no scene item, such as a shape that no longer draws, reports an empty
        // rectangle.
        if (!item)
            return {};
        const QRect r = canvas_->geometry_of(*item);
        // Accessibility rectangles are in screen coordinates, so the viewport-relative top-left is
        // mapped to global while the size is kept.
        return QRect(canvas_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        switch (part_.part) {
        case Part::Item: return QAccessible::Graphic;
        case Part::Label: return QAccessible::StaticText;
        case Part::Shape: return QAccessible::Graphic;
        }
        // Reached only if the part field holds a value outside the three listed cases.
        return QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        if (canvas_) {
            // Focused needs both the canvas to hold keyboard focus and this part to be the
            // canvas's focused part.
            s.focused = canvas_->hasFocus() && canvas_->focused_part() == part_;
            s.selected = canvas_->selection().contains(part_);
            // A part without a scene item reads as invisible.
            s.invisible = canvas_->design_scene().item_of(part_) == nullptr;
        }
        return s;
    }

private:
    Canvas* canvas_;
    PartRef part_;
};

using Interfaces = std::map<PartRef, QAccessible::Id>;

// Function-local static map from each canvas object to the ids of its registered part interfaces,
// built on first use.
std::map<const QObject*, Interfaces>& registry()
{
    static std::map<const QObject*, Interfaces> r;
    return r;
}

QAccessibleInterface* canvas_factory(const QString& class_name, QObject* object)
{
    // Matched against the canvas's namespaced meta-object class name; a null return leaves other
    // factories to answer.
    if (class_name == QLatin1String("flowrig::Canvas"))
        if (auto* canvas = qobject_cast<Canvas*>(object))
            return new CanvasAccessible(canvas);
    return nullptr;
}

} // namespace

CanvasAccessible::CanvasAccessible(Canvas* canvas)
    : QAccessibleWidget(canvas, QAccessible::Pane, "Design")
{
}

CanvasAccessible::~CanvasAccessible()
{
    // The canvas is being destroyed: it is known by its address alone.
    auto at = registry().find(object());
    if (at == registry().end())
        return;
    // Deleting by id destroys each PartAccessible that part_interface registered for this canvas.
    for (const auto& [part, id] : at->second)
        QAccessible::deleteAccessibleInterface(id);
    // Erasing the entry means a later canvas at the same address starts with no interfaces.
    registry().erase(at);
}

Canvas* CanvasAccessible::canvas() const { return static_cast<Canvas*>(widget()); }

std::vector<PartRef> CanvasAccessible::parts() const
{
    std::vector<PartRef> out;
    const Flowsheet& sheet = canvas()->sheet();
    const Selection shown = everything_shown(sheet);
    for (PartRef p : shown.parts())
        if (p.part != Part::Shape || shape_group(sheet.lines, p.index).front() == p.index)
            out.push_back(p);
    return out;
}

QAccessibleInterface* CanvasAccessible::part_interface(PartRef part) const
{
    // operator[] makes an empty table for this canvas the first time it is asked about.
    Interfaces& known = registry()[object()];
    auto at = known.find(part);
    if (at != known.end())
        return QAccessible::accessibleInterface(at->second);
    auto* iface = new PartAccessible(canvas(), part);
    // The registered id is kept so the destructor can delete this interface.
    known[part] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Recomputed from the sheet each call, so the count follows every edit without notification.
int CanvasAccessible::childCount() const { return static_cast<int>(parts().size()); }

QAccessibleInterface* CanvasAccessible::child(int index) const
{
    const std::vector<PartRef> all = parts();
    if (index < 0 || index >= static_cast<int>(all.size()))
        return nullptr;
    return part_interface(all[static_cast<size_t>(index)]);
}

int CanvasAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const std::vector<PartRef> all = parts();
    for (size_t i = 0; i < all.size(); ++i)
        if (part_interface(all[i]) == child)
            return static_cast<int>(i);
    return -1;
}

QAccessibleInterface* CanvasAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i)
        if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
            return c;
    return nullptr;
}

QAccessibleInterface* CanvasAccessible::focusChild() const
{
    if (std::optional<PartRef> focus = canvas()->focused_part())
        return part_interface(*focus);
    return nullptr;
}

void CanvasAccessible::install()
{
    // The static's initializer runs once, so the factory is installed only on the first call; the
    // comma makes the expression a bool.
    static const bool installed = (QAccessible::installFactory(canvas_factory), true);
    (void)installed;
}

void announce_focus(Canvas& canvas, PartRef part)
{
    // No work is done while no assistive client listens.
    if (!QAccessible::isActive())
        return;
    // Relies on the factory having given this canvas a CanvasAccessible.
    auto* iface = static_cast<CanvasAccessible*>(QAccessible::queryAccessibleInterface(&canvas));
    if (!iface)
        return;
    QAccessibleEvent event(iface->part_interface(part), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace flowrig
