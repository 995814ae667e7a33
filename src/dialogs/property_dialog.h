#pragma once

#include <initializer_list>

#include "dialogs/number_field.h"
#include "model/cell.h"
#include "model/flowsheet.h"
#include "model/links.h"
#include "model/services.h"

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;

namespace flowrig {

class DesignEditor;

// Apply's refusal for an item that is no longer on the drawing.
std::string item_gone_message(Kind kind, int number);

// What the five equipment property dialogs share: the number label that ties the
// dialog to one item, opening and filling from the item's record, the type combos,
// the key-filtered numeric fields, Apply's checks, storing and linking, and Okay.
// Each kind's class builds its own fields and describes them in the tables below.
class PropertyDialog : public QDialog {
    Q_OBJECT

public:
    Kind kind() const { return kind_; }
    QLabel* number_label() const { return number_label_; }

    // Point the dialog at item `index` of its kind.
    void set_item_number(int index);
    // The item's slot: the number label's field value plus the kind's slot base.
    int slot() const;

    // Opening, step 4: the connection cells (input, output, output 2) into their
    // combos and number fields, whatever the configured flag says.
    void show_connections();
    // The kind's fill procedure: every stored cell into its control, in the kind's order.
    // A cell that its control cannot take stops the fill there (RunError).
    void fill();
    // `Command1`: validate, store, link, redraw.
    void apply();
    // The cells a newly placed item of this kind takes from the controls as they stand.
    std::vector<std::pair<int, Cell>> seed_values() const;

    // Set once Okay or the close box has closed the dialog; it is then on its way out.
    bool is_closing() const { return closing_; }

protected:
    PropertyDialog(DesignEditor& editor, Messages& messages, Kind kind, const char* object_name,
                   const char* caption, QWidget* parent);

    enum class Form { Text, Number };
    // One record cell and the control it is stored from and filled into. Numeric
    // fields store their text or (Form::Number) their field value; combos their text;
    // check boxes 0 / 1; option buttons true / false.
    struct Stored {
        int attribute;
        QWidget* control;
        Form form = Form::Text;
    };
    enum class End { Input, Output1, Output2 };
    struct Link {
        QComboBox* type;
        NumberField* number;
        End end;
    };
    struct Checks {
        NumberField* position = nullptr;
        bool start_allowed = false; // position 1, the flowmeter only
        const char* position_message = "";
        std::vector<NumberField*> below_zero;
        std::vector<NumberField*> item_numbers; // at most 19
    };
    struct Tables {
        std::vector<Stored> stored;  // Apply stores in this order
        std::vector<int> fill_order; // attributes the fill procedure copies, in order
        std::vector<int> seeded;     // attributes a newly placed item takes
        std::vector<Link> links;     // input first, then output(s)
        Checks checks;
        NumberRule pump_rule = NumberRule::FieldValue;
    };
    // The subclass's constructor describes its fields once they are built.
    void set_tables(Tables tables) { tables_ = std::move(tables); }

    // Builders for the subclasses' layouts.
    QLabel* make_number_label(const char* name);
    NumberField* make_field(const char* name, std::optional<KeyClass> key_class, double minimum,
                            double maximum, const char* text, double step = 1);
    QComboBox* make_type_combo(const char* name);
    // Also check the combo's text on every change, typed or picked.
    void check_typed_text(QComboBox* combo);
    QRadioButton* make_option(const char* group, int index, const char* caption, bool on);
    QCheckBox* make_check(const char* name, const char* caption, bool on);
    // The ruled "Adjustments :" table of the valves and the flowmeter, with its column
    // headings in row 0; the rows go below them in columns 0 to 3.
    // The "Adjustments :" table: a tank-level row, a time row and a manual row, one
    // option button each, under the headings "Number ", "Level %" and "Open %".
    struct RuleRows {
        QRadioButton* tank;
        QWidget* tank_number;
        QWidget* tank_level;
        QWidget* tank_open;
        QRadioButton* time;
        QWidget* time_value; // under "Level %"
        QWidget* time_open;
        QRadioButton* manual;
        QWidget* manual_open;
        const char* time_heading = nullptr; // a small heading over the time value
    };
    QWidget* make_adjustments(const RuleRows& rows);
    // Rows of a caption and one or two controls, top to bottom.
    struct Row {
        const char* caption;
        QWidget* first;
        QWidget* second = nullptr;
    };
    static QGridLayout* make_rows(std::initializer_list<Row> rows);
    // The "Apply" and "Okay" buttons in a row.
    QLayout* make_buttons();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    DesignEditor& editor_;
    Messages& messages_;

private:
    bool item_exists() const;
    bool validate();
    void refuse_own_kind(QComboBox* combo);
    QWidget* control_of(int attribute) const;
    Cell stored_value(const Stored& stored) const;
    void fill_control(QWidget* control, const Cell& cell);

    Kind kind_;
    QLabel* number_label_ = nullptr;
    QButtonGroup* options_ = nullptr;
    Tables tables_;
    bool centred_ = false;
    bool closing_ = false;
    int typing_ends_ = 0; // inside a type combo's end of typing
    bool refusing_ = false;
};

} // namespace flowrig
