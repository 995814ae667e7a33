/*
 * Keeps one property dialog per equipment kind and opens it on a right press on an item, or asks
 * it for a new item's first cells. dialog() returns the kind's dialog unless it is missing or
 * closing, and ensure() builds the kind's subclass when dialog() finds none, so a closed dialog is
 * replaced on next use. dialogs_ holds QPointers, so a dialog deleted after closing reads as null.
 * Opening points the dialog at the item, shows and raises it, shows its connections, and fills the
 * rest only for an item whose configured cell is true.
 */
#include "dialogs/property_dialogs.h"

#include "dialogs/control_valve_dialog.h"
#include "dialogs/divert_valve_dialog.h"
#include "dialogs/flowmeter_dialog.h"
#include "dialogs/pump_dialog.h"
#include "dialogs/vessel_dialog.h"
#include "editor/design_editor.h"
#include "model/report_error.h"

#include <QWidget>

namespace flowrig {

PropertyDialogs::PropertyDialogs(DesignEditor& editor, Messages& messages, QWidget* window)
    : QObject(window), editor_(editor), messages_(messages), window_(window)
{
}

PropertyDialogs::~PropertyDialogs() = default;

PropertyDialog* PropertyDialogs::dialog(Kind kind) const
{
    // The kind's enum value is the index into the five-slot array.
    PropertyDialog* d = dialogs_[static_cast<size_t>(kind)];
    // A closed dialog is already on its way out; the next use makes a new one.
    return d && !d->is_closing() ? d : nullptr;
}

PropertyDialog* PropertyDialogs::ensure(Kind kind)
{
    if (PropertyDialog* d = dialog(kind))
        return d;
    PropertyDialog* d = nullptr;
    switch (kind) {
    case Kind::Pump: d = new PumpDialog(editor_, messages_, window_); break;
    case Kind::Vessel: d = new VesselDialog(editor_, messages_, window_); break;
    case Kind::ControlValve: d = new ControlValveDialog(editor_, messages_, window_); break;
    case Kind::DivertValve: d = new DivertValveDialog(editor_, messages_, window_); break;
    case Kind::Flowmeter: d = new FlowmeterDialog(editor_, messages_, window_); break;
    }
    // This also overwrites a pointer to a closing dialog, so the next call finds the new one.
    dialogs_[static_cast<size_t>(kind)] = d;
    return d;
}

void PropertyDialogs::open_property_dialog(Kind kind, int index, Qt::MouseButton button)
{
    trap(messages_, [&] {
        if (button != Qt::RightButton)
            return;
        // A dialog already open on another item is reused and pointed at this one.
        PropertyDialog* d = ensure(kind);
        d->set_item_number(index);
        d->show();
        d->raise();
        d->activateWindow();
        d->show_connections();
        // Connections always show; the other controls take the record only when the item is
        // configured, and otherwise keep what they hold.
        if (editor_.sheet().at(attr::kConfigured, d->slot()).is_true())
            d->fill();
    });
}

std::vector<std::pair<int, Cell>> PropertyDialogs::seed_values(Kind kind)
{
    return ensure(kind)->seed_values();
}

} // namespace flowrig
