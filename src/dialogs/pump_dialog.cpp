/*
 * Lays out the pump's controls, which the base class has already made from the kind's description;
 * this constructor only places them. A top grid holds the number, the position and the input and
 * output links. A group box titled with the option field's caption holds the rate-control options,
 * each radio in column 0 with its fields to its right. The high- and low-level fields share
 * columns 2 and 3 under headings placed above the high row. The Apply and Okay buttons come last.
 */
#include "dialogs/pump_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace flowrig {

PumpDialog::PumpDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::Pump, parent)
{
    using namespace attr;
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(description().number_caption), 0, 0);
    top->addWidget(number_label(), 0, 1);
    top->addWidget(caption_at(kPosition), 0, 2);
    top->addWidget(control_at(kPosition), 0, 3);
    top->addWidget(caption_at(kInputKind), 1, 0);
    // A link's kind combo spans columns 1 and 2, so its number field sits in column 3 under the
    // position control.
    top->addWidget(control_at(kInputKind), 1, 1, 1, 2);
    top->addWidget(control_at(kInputNumber), 1, 3);
    top->addWidget(caption_at(kOutputKind), 2, 0);
    top->addWidget(control_at(kOutputKind), 2, 1, 1, 2);
    top->addWidget(control_at(kOutputNumber), 2, 3);

    auto* frame = new QGroupBox(QString::fromStdString(options_field().caption), this);
    auto* rate = new QGridLayout(frame);
    rate->addWidget(control_at(kPumpManual), 0, 0);
    rate->addWidget(control_at(kPumpManualOutput), 0, 1);
    rate->addWidget(control_at(kPumpValveMode), 1, 0);
    rate->addWidget(control_at(kPumpValve), 1, 1);
    rate->addWidget(control_at(kPumpProportional), 1, 2, 1, 2);
    // This row of captions sits above the high-rule row; the low-rule row below reuses the
    // headings and leaves column 1 empty, because one vessel combo serves both rules.
    rate->addWidget(caption_at(kPumpVessel), 2, 1);
    rate->addWidget(heading_at(kPumpHighLevel), 2, 2);
    rate->addWidget(heading_at(kPumpHighOutput), 2, 3);
    rate->addWidget(control_at(kPumpHighRule), 3, 0);
    rate->addWidget(control_at(kPumpVessel), 3, 1);
    rate->addWidget(control_at(kPumpHighLevel), 3, 2);
    rate->addWidget(control_at(kPumpHighOutput), 3, 3);
    rate->addWidget(control_at(kPumpLowRule), 4, 0);
    rate->addWidget(control_at(kPumpLowLevel), 4, 2);
    rate->addWidget(control_at(kPumpLowOutput), 4, 3);

    // Installed on the dialog itself, with the top grid, the rate frame and the buttons stacked in
    // this order.
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(frame);
    page->addLayout(make_buttons());
}

} // namespace flowrig
