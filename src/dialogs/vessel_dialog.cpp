#include "dialogs/vessel_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace flowrig {

VesselDialog::VesselDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::Vessel, "nandprop", "Vessel Properties", parent)
{
    constexpr auto whole = KeyClass::WholeNumber;
    constexpr auto decimal = KeyClass::Decimal;
    QLabel* number = make_number_label("nagnum");
    NumberField* angrow = make_field("angrow", KeyClass::Position, 0, 2, "0");
    QComboBox* input = make_type_combo("vess_input_equip");
    NumberField* input_num = make_field("vess_input_num", whole, 0, 19, "0");
    QComboBox* output = make_type_combo("vess_output_equip");
    NumberField* output_num = make_field("vess_output_num", whole, 0, 19, "0");
    NumberField* out_flow = make_field("out_flow", decimal, 0, 10000, "1");
    NumberField* vesselcap = make_field("vesselcap", decimal, 0, 99999, "10000", 10);
    NumberField* overfil = make_field("v1_overfil", decimal, 0, 100, "100");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Vessel Number :"), 0, 0);
    grid->addWidget(number, 0, 1);
    grid->addWidget(new QLabel("Position  :"), 0, 2);
    grid->addWidget(angrow, 0, 3);
    grid->addWidget(new QLabel("Input Equipment :"), 1, 0);
    grid->addWidget(input, 1, 1, 1, 2);
    grid->addWidget(input_num, 1, 3);
    grid->addWidget(new QLabel("Output Equipment :"), 2, 0);
    grid->addWidget(output, 2, 1, 1, 2);
    grid->addWidget(output_num, 2, 3);
    grid->addWidget(new QLabel("Output Flow :"), 3, 0);
    grid->addWidget(out_flow, 3, 1);
    grid->addWidget(new QLabel("Volume :"), 4, 0);
    grid->addWidget(vesselcap, 4, 1);
    grid->addWidget(new QLabel("Vessel Overfil %"), 5, 0);
    grid->addWidget(overfil, 5, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addLayout(make_buttons());

    using namespace attr;
    Tables t;
    t.stored = {{kPosition, angrow},
                {kInputKind, input},
                {kInputNumber, input_num, Form::Number},
                {kOutputKind, output},
                {kOutputNumber, output_num, Form::Number},
                {kVesselOutlet, out_flow},
                {kVesselCapacity, vesselcap},
                {kVesselOverfill, overfil}};
    t.fill_order = {kVesselCapacity, kVesselOverfill, kVesselOutlet, kInputKind,
                    kInputNumber,    kOutputKind,     kOutputNumber, kPosition};
    t.seeded = {kVesselCapacity, kVesselOverfill, kVesselOutlet, kPosition};
    t.links = {{input, input_num, End::Input}, {output, output_num, End::Output1}};
    t.checks.position = angrow;
    t.checks.position_message = "Position of Vessel is incorrect, position can be 0 or 2 only";
    t.checks.below_zero = {input_num, output_num, out_flow, vesselcap, overfil};
    t.checks.item_numbers = {input_num, output_num};
    set_tables(std::move(t));
}

} // namespace flowrig
