/*
 * Lays out the control valve's property dialog: position, input and output rows from the shared
 * controls, then the options frame, then the Apply and Okay buttons.
 */
#include "dialogs/control_valve_dialog.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace flowrig {

ControlValveDialog::ControlValveDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::ControlValve, parent)
{
    using namespace attr;
    QGridLayout* top = make_rows({kPosition, kInputKind, kOutputKind});
    QWidget* adjustments = make_adjustments();

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(adjustments);
    page->addLayout(make_buttons());
}

} // namespace flowrig
