#include "dialogs/pump_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace flowrig {

PumpDialog::PumpDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::Pump, "adprop", "PUMP Properties", parent)
{
    constexpr auto whole = KeyClass::WholeNumber;
    constexpr auto decimal = KeyClass::Decimal;
    QLabel* number = make_number_label("annumber");
    NumberField* rownum = make_field("rownum", KeyClass::Position, 0, 2, "0");
    QComboBox* item_equip = make_type_combo("item_equip");
    NumberField* ninputs = make_field("ninputs", whole, 0, 19, "0");
    QComboBox* item_out_equip = make_type_combo("item_out_equip");
    NumberField* num_out_item = make_field("num_out_item", whole, 0, 19, "0");
    QRadioButton* manual = make_option("Option1", 0, "Manually  (100)%", true);
    NumberField* pmanual = make_field("pmanual", decimal, 0, 1000, "100");
    QRadioButton* valve_mode = make_option("Option1", 1, "Control Valve ", false);
    NumberField* pvalvenumber = make_field("pvalvenumber", whole, 0, 19, "0");
    QCheckBox* check3 = make_check("Check3", "Proportional control", true);
    QCheckBox* check1 = make_check("Check1", "High Level ", false);
    NumberField* plevelnumber = make_field("plevelnumber", whole, 0, 19, "0");
    NumberField* hlevel = make_field("hlevel", decimal, 51, 100, "90");
    NumberField* phighsetspeed = make_field("phighsetspeed", decimal, 0, 100, "100");
    QCheckBox* check2 = make_check("Check2", "Low Level", false);
    NumberField* llow = make_field("llow", decimal, 0, 50, "10");
    NumberField* plowsetspeed = make_field("plowsetspeed", decimal, 0, 100, "100");

    auto* top = new QGridLayout;
    top->addWidget(new QLabel("PUMP Number :"), 0, 0);
    top->addWidget(number, 0, 1);
    top->addWidget(new QLabel("Position :"), 0, 2);
    top->addWidget(rownum, 0, 3);
    top->addWidget(new QLabel("Equipment input :"), 1, 0);
    top->addWidget(item_equip, 1, 1, 1, 2);
    top->addWidget(ninputs, 1, 3);
    top->addWidget(new QLabel("Equipment output :"), 2, 0);
    top->addWidget(item_out_equip, 2, 1, 1, 2);
    top->addWidget(num_out_item, 2, 3);

    auto* frame = new QGroupBox("Flow rate output control", this);
    auto* rate = new QGridLayout(frame);
    rate->addWidget(manual, 0, 0);
    rate->addWidget(pmanual, 0, 1);
    rate->addWidget(valve_mode, 1, 0);
    rate->addWidget(pvalvenumber, 1, 1);
    rate->addWidget(check3, 1, 2, 1, 2);
    rate->addWidget(new QLabel("Tank Number :"), 2, 1);
    rate->addWidget(new QLabel("Level% :"), 2, 2);
    rate->addWidget(new QLabel("Set Output % :"), 2, 3);
    rate->addWidget(check1, 3, 0);
    rate->addWidget(plevelnumber, 3, 1);
    rate->addWidget(hlevel, 3, 2);
    rate->addWidget(phighsetspeed, 3, 3);
    rate->addWidget(check2, 4, 0);
    rate->addWidget(llow, 4, 2);
    rate->addWidget(plowsetspeed, 4, 3);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(frame);
    page->addLayout(make_buttons());

    using namespace attr;
    Tables t;
    t.stored = {{kPosition, rownum},
                {kInputKind, item_equip},
                {kInputNumber, ninputs, Form::Number},
                {kOutputKind, item_out_equip},
                {kOutputNumber, num_out_item, Form::Number},
                {kPumpManual, manual},
                {kPumpManualOutput, pmanual},
                {kPumpValveMode, valve_mode},
                {kPumpValve, pvalvenumber},
                {kPumpProportional, check3},
                {kPumpHighRule, check1},
                {kPumpVessel, plevelnumber},
                {kPumpHighLevel, hlevel},
                {kPumpHighOutput, phighsetspeed},
                {kPumpLowRule, check2},
                {kPumpLowLevel, llow},
                {kPumpLowOutput, plowsetspeed}};
    t.fill_order = {kPumpHighRule,     kPumpVessel,       kPumpHighLevel, kPumpHighOutput,
                    kPumpLowRule,      kPumpLowLevel,     kPumpLowOutput, kPosition,
                    kPumpManual,       kPumpManualOutput, kPumpValveMode, kPumpValve,
                    kPumpProportional, kInputKind,        kInputNumber,   kOutputKind,
                    kOutputNumber};
    t.seeded = {kPumpHighRule, kPumpVessel,       kPumpHighLevel, kPumpHighOutput,   kPumpLowRule,
                kPumpLowLevel, kPumpLowOutput,    kPumpManual,    kPumpManualOutput, kPumpValveMode,
                kPumpValve,    kPumpProportional, kPosition};
    t.links = {{item_equip, ninputs, End::Input}, {item_out_equip, num_out_item, End::Output1}};
    t.checks.position = rownum;
    t.checks.position_message = "Position of Pump is incorrect, position can be 0 or 2 only";
    t.checks.below_zero = {ninputs, num_out_item, pmanual,       pvalvenumber, plevelnumber,
                           hlevel,  llow,         phighsetspeed, plowsetspeed};
    t.checks.item_numbers = {ninputs, num_out_item, pvalvenumber, plevelnumber};
    set_tables(std::move(t));
}

} // namespace flowrig
