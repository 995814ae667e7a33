#pragma once

#include "dialogs/property_dialog.h"

namespace flowrig {

// `adprop`, "PUMP Properties": a pump's input and output, position, and how its
// output rate is controlled (manually or following a control valve, with a high-
// and a low-level rule on one vessel).
class PumpDialog : public PropertyDialog {
    Q_OBJECT

public:
    PumpDialog(DesignEditor& editor, Messages& messages, QWidget* parent);

    // The record into every field, in this kind's order.
    void fill_pump_dialog() { fill(); }
};

} // namespace flowrig
