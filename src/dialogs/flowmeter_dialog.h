#pragma once

#include "dialogs/property_dialog.h"

namespace flowrig {

// `notorprop`, "Flow Meter Propertites": a flowmeter's input and output, position
// (the only kind that may start the process), the flow it lets in, and its output
// rule by tank level, time or hand.
class FlowmeterDialog : public PropertyDialog {
    Q_OBJECT

public:
    FlowmeterDialog(DesignEditor& editor, Messages& messages, QWidget* parent);

    // The record into every field, in this kind's order.
    void fill_flowmeter_dialog() { fill(); }
};

} // namespace flowrig
