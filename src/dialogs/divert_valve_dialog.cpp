#include "dialogs/divert_valve_dialog.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace flowrig {

DivertValveDialog::DivertValveDialog(AppContext& ctx, QWidget* parent)
    : PropertyDialog(ctx, Kind::DivertValve, parent)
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
