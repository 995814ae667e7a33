#pragma once

#include "dialogs/number_field.h"
#include "model/cell.h"
#include "model/flowsheet.h"
#include "model/item_fields.h"
#include "model/links.h"
#include "model/services.h"

#include <QDialog>

#include <initializer_list>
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

// What the five equipment property dialogs share: the number label that ties the
// dialog to one item, opening and filling from the item's record, and Apply. The
// controls are made from the core's description of the kind (model/item_fields.h),
// in its order, which is also the tab order; Apply's checks and storing are the
// core's, and a refusal comes back as a value that the dialog shows. Each kind's
// class only lays the controls out.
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
    // What the controls hold, one text per control of the kind's description.
    ControlValues control_values() const;

    // Set once Okay or the close box has closed the dialog; it is then on its way out.
    bool is_closing() const { return closing_; }

protected:
    // Makes the number label and every control of the kind, in the description's order.
    PropertyDialog(DesignEditor& editor, Messages& messages, Kind kind, QWidget* parent);

    const KindFields& description() const { return fields_; }
    // The control stored in and filled from `attribute` (a link's combo at its type cell).
    QWidget* control_at(int attribute) const;
    // A new label with the caption of the field stored in `attribute`, or with the part
    // of it after " / " (the column heading of a field in a table).
    static QLabel* caption_label(const ItemField& field);
    QLabel* caption_at(int attribute) const;
    QLabel* heading_at(int attribute) const;
    // The option group's field.
    const ItemField& options_field() const;

    // Rows of a caption and a field's controls (a link: its combo and its number),
    // top to bottom, under the "... Number :" row.
    QGridLayout* make_rows(std::initializer_list<int> attributes) const;
    // The ruled "Adjustments :" table of the valves and the flowmeter: a row per
    // option of the group, its fields at the right under the tank-level row's
    // headings; a field whose heading differs from its column's gets its own above it.
    QWidget* make_adjustments();
    // The "Apply" and "Okay" buttons in a row.
    QLayout* make_buttons();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    DesignEditor& editor_;
    Messages& messages_;

private:
    QWidget* make_control(const Control& control);
    QComboBox* make_type_combo(const char* name);
    QRadioButton* make_option(const char* group, int index, const char* caption, bool on);
    const ItemField& field_at(int attribute) const;
    bool item_exists() const;
    bool validate(const ControlValues& values);
    void refuse_own_kind(QComboBox* combo);
    void fill_control(QWidget* control, const Cell& cell);

    Kind kind_;
    const KindFields& fields_;
    QLabel* number_label_ = nullptr;
    QButtonGroup* options_ = nullptr;
    std::vector<QWidget*> controls_; // one per control of the description, in its order
    bool centred_ = false;
    bool closing_ = false;
    int typing_ends_ = 0; // inside a type combo's end of typing
    bool refusing_ = false;
};

} // namespace flowrig
