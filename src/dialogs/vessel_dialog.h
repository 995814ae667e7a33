#pragma once

#include "dialogs/property_dialog.h"

namespace flowrig {

// `nandprop`, "Vessel Properties": a vessel's input and output, position, output
// flow, volume and overfill level.
class VesselDialog : public PropertyDialog {
    Q_OBJECT

public:
    VesselDialog(DesignEditor& editor, Messages& messages, QWidget* parent);

    // The record into every field, in this kind's order.
    void fill_vessel_dialog() { fill(); }
};

} // namespace flowrig
