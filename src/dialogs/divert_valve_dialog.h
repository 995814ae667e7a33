#pragma once

#include "dialogs/property_dialog.h"

namespace flowrig {

// `ngateprop`, "Divert Valve Propertities": a three-way valve's input, its two
// outputs, position, and the share sent to output 1 by tank level, time or hand.
class DivertValveDialog : public PropertyDialog {
    Q_OBJECT

public:
    DivertValveDialog(DesignEditor& editor, Messages& messages, QWidget* parent);

    // The record into every field, in this kind's order.
    void fill_divert_valve_dialog() { fill(); }
};

} // namespace flowrig
