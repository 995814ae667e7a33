/*
 * Lays out the divert valve's property dialog: position, input and both output rows from the
 * shared controls, then the options frame, then the Apply and Okay buttons.
 */
#include "dialogs/divert_valve_dialog.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace flowrig {

DivertValveDialog::DivertValveDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::DivertValve, parent)
{
    using namespace attr;
    QGridLayout* top = make_rows({kPosition, kInputKind, kOutputKind, kOutput2Kind});
    QWidget* adjustments = make_adjustments();

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(adjustments);
    page->addLayout(make_buttons());
}

} // namespace flowrig
