#include "dialogs/property_dialogs.h"

#include "app/app_context.h"
#include "dialogs/control_valve_dialog.h"
#include "dialogs/divert_valve_dialog.h"
#include "dialogs/flowmeter_dialog.h"
#include "dialogs/pump_dialog.h"
#include "dialogs/vessel_dialog.h"
#include "model/report_error.h"

#include <QWidget>

namespace flowrig {

PropertyDialogs::PropertyDialogs(AppContext& ctx, QWidget* window)
    : QObject(window), ctx_(ctx), window_(window)
{
}

PropertyDialogs::~PropertyDialogs() = default;

PropertyDialog* PropertyDialogs::dialog(Kind kind) const
{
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
    case Kind::Pump: d = new PumpDialog(ctx_, window_); break;
    case Kind::Vessel: d = new VesselDialog(ctx_, window_); break;
    case Kind::ControlValve: d = new ControlValveDialog(ctx_, window_); break;
    case Kind::DivertValve: d = new DivertValveDialog(ctx_, window_); break;
    case Kind::Flowmeter: d = new FlowmeterDialog(ctx_, window_); break;
    }
    dialogs_[static_cast<size_t>(kind)] = d;
    return d;
}

void PropertyDialogs::open_property_dialog(Kind kind, int index, Qt::MouseButton button)
{
    trap(ctx_.msg(), [&] {
        if (button != Qt::RightButton)
            return;
        PropertyDialog* d = ensure(kind);
        d->set_item_number(index);
        d->show();
        d->raise();
        d->activateWindow();
        d->show_connections();
        if (ctx_.sheet.at(attr::kConfigured, d->slot()).is_true())
            d->fill();
    });
}

std::vector<std::pair<int, Cell>> PropertyDialogs::seed_values(Kind kind)
{
    return ensure(kind)->seed_values();
}

void PropertyDialogs::seed_item(Kind kind, int slot)
{
    for (auto& [attribute, value] : seed_values(kind))
        ctx_.sheet.at(attribute, slot) = value;
}

} // namespace flowrig
