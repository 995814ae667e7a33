/*
 * Lays out the flowmeter's property dialog: position, set flow, input and output rows from the
 * shared controls, then the options frame, then the Apply and Okay buttons.
 */
#include "dialogs/flowmeter_dialog.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace flowrig {

FlowmeterDialog::FlowmeterDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::Flowmeter, parent)
{
    using namespace attr;
    QGridLayout* top = make_rows({kPosition, kFlowmeterSetFlow, kInputKind, kOutputKind});
    QWidget* adjustments = make_adjustments();

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(adjustments);
    page->addLayout(make_buttons());
}

} // namespace flowrig
