#pragma once

#include "dialogs/property_dialog.h"

namespace flowrig {

// `orgateprop`, "Control Valve Propertites": a two-way valve's input and output,
// position, and its opening by tank level, time or hand.
class ControlValveDialog : public PropertyDialog {
    Q_OBJECT

public:
    ControlValveDialog(DesignEditor& editor, Messages& messages, QWidget* parent);

    // The record into every field, in this kind's order.
    void fill_control_valve_dialog() { fill(); }
};

} // namespace flowrig
