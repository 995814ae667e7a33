#pragma once

#include "dialogs/property_dialog.h"

namespace flowrig {

// `orgateprop`, "Control Valve Propertites": a two-way valve's input and output,
// position, and its opening by tank level, time or hand.
class ControlValveDialog : public PropertyDialog {
    Q_OBJECT

public:
    ControlValveDialog(AppContext& ctx, QWidget* parent);
};

} // namespace flowrig
