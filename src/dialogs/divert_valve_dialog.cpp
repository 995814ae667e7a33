#include "dialogs/divert_valve_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace flowrig {

DivertValveDialog::DivertValveDialog(DesignEditor& editor, Messages& messages, QWidget* parent)
    : PropertyDialog(editor, messages, Kind::DivertValve, "ngateprop", "Divert Valve Propertities",
                     parent)
{
    constexpr auto whole = KeyClass::WholeNumber;
    constexpr auto decimal = KeyClass::Decimal;
    QLabel* number = make_number_label("annumber");
    NumberField* rownum = make_field("rownum", whole, 0, 2, "0");
    QComboBox* input = make_type_combo("dv_input_item");
    NumberField* input_num = make_field("dv_input_num", whole, 0, 19, "0");
    QComboBox* output1 = make_type_combo("dv_output_1");
    NumberField* output1_num = make_field("output_num_1", whole, 0, 19, "0");
    QComboBox* output2 = make_type_combo("dv_output_2");
    NumberField* output2_num = make_field("output_num_2", whole, 0, 19, "0");
    QRadioButton* tank = make_option("voptions", 0, "Tank Level :", false);
    NumberField* vlevelnumber = make_field("vlevelnumber", whole, 0, 19, "0");
    NumberField* vlevellevel = make_field("vlevellevel", decimal, 0, 100, "0");
    NumberField* vopen = make_field("vopen", decimal, 0, 100, "0");
    QRadioButton* time = make_option("voptions", 1, "Time :", false);
    NumberField* tmin = make_field("tmin", whole, 0, 100, "0");
    NumberField* topen = make_field("topen", decimal, 0, 100, "0");
    QRadioButton* manual = make_option("voptions", 2, "Manually (100%):", true);
    NumberField* mopen = make_field("mopen", std::nullopt, 0, 100, "100");

    QGridLayout* top = make_rows({
        {"Divert Valve Number :", number},
        {"Position :", rownum},
        {"Input item :", input, input_num},
        {"Output item 1 :", output1, output1_num},
        {"Output item 2 :", output2, output2_num},
    });

    QWidget* adjustments = make_adjustments(
        {tank, vlevelnumber, vlevellevel, vopen, time, tmin, topen, manual, mopen, "Minute"});

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(adjustments);
    page->addLayout(make_buttons());

    using namespace attr;
    Tables t;
    t.stored = {{kPosition, rownum, Form::Number},
                {kInputKind, input},
                {kInputNumber, input_num, Form::Number},
                {kOutputKind, output1},
                {kOutputNumber, output1_num, Form::Number},
                {kOutput2Kind, output2},
                {kOutput2Number, output2_num, Form::Number},
                {kDivertLevelRule, tank},
                {kDivertVessel, vlevelnumber},
                {kDivertLevel, vlevellevel},
                {kDivertLevelShare, vopen},
                {kDivertTimeRule, time},
                {kDivertMinutes, tmin},
                {kDivertTimeShare, topen},
                {kDivertManual, manual},
                {kDivertManualShare, mopen}};
    t.fill_order = {kDivertLevelRule,   kDivertVessel,  kDivertLevel,     kDivertLevelShare,
                    kDivertTimeRule,    kDivertMinutes, kDivertTimeShare, kDivertManual,
                    kDivertManualShare, kInputKind,     kInputNumber,     kOutputKind,
                    kOutputNumber,      kOutput2Kind,   kOutput2Number,   kPosition};
    t.seeded = {kDivertLevelRule,   kDivertVessel,  kDivertLevel,     kDivertLevelShare,
                kDivertTimeRule,    kDivertMinutes, kDivertTimeShare, kDivertManual,
                kDivertManualShare, kPosition};
    t.links = {{input, input_num, End::Input},
               {output1, output1_num, End::Output1},
               {output2, output2_num, End::Output2}};
    t.pump_rule = NumberRule::PumpFromText;
    t.checks.position = rownum;
    t.checks.position_message = "Position of Valve is incorrect, position can be 0 or 2 only";
    // Typed keys keep a minus sign out; a pasted negative neighbour number would write
    // into another item's record, so it is refused like in the other dialogs.
    t.checks.below_zero = {input_num, output1_num, output2_num};
    t.checks.item_numbers = {input_num, output1_num, output2_num};
    set_tables(std::move(t));
}

} // namespace flowrig
