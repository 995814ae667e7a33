#include "dialogs/property_dialog.h"

#include "editor/design_editor.h"
#include "model/report_error.h"
#include "model/run_error.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>

namespace flowrig {

namespace {

constexpr const char* kSameType = "Error : Cannot have same equipment type connected !";
constexpr const char* kBelowZero = "One or more values are set to below zero, adjust the value(s)";
constexpr const char* kAboveNineteen = "One or more Equipment numbers is set to greater then 19, 0 "
                                       "to 19 is the allowed equipment numbers";

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Check box values as the record holds them: 0 clear, 1 ticked, 2 greyed.
int check_value(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    }
    return 0;
}

Qt::CheckState check_state(int value)
{
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// The record cells of each end of a connection: type, then number.
std::pair<int, int> connection_cells(int end)
{
    switch (end) {
    case 0: return {attr::kInputKind, attr::kInputNumber};
    case 1: return {attr::kOutputKind, attr::kOutputNumber};
    default: return {attr::kOutput2Kind, attr::kOutput2Number};
    }
}

} // namespace

std::string item_gone_message(Kind kind, int number)
{
    static constexpr const char* kNames[] = {"Pump", "Vessel", "Control Valve", "Divert Valve",
                                             "Flowmeter"};
    return std::string(kNames[static_cast<int>(kind)]) + " No. " + std::to_string(number) +
           " no longer exists, nothing was applied";
}

PropertyDialog::PropertyDialog(DesignEditor& editor, Messages& messages, Kind kind,
                               const char* object_name, const char* caption, QWidget* parent)
    : QDialog(parent), editor_(editor), messages_(messages), kind_(kind)
{
    setObjectName(object_name);
    setWindowTitle(caption);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixed size: a title and a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void PropertyDialog::set_item_number(int index) { number_label_->setText(QString::number(index)); }

int PropertyDialog::slot() const
{
    return slot_of(kind_, round_half_even(field_value(ss(number_label_->text()))));
}

void PropertyDialog::show_connections()
{
    int s = slot();
    for (const Link& link : tables_.links) {
        auto [type_cell, number_cell] = connection_cells(static_cast<int>(link.end));
        link.type->setEditText(qs(editor_.sheet().at(type_cell, s).text()));
        link.number->set_text(qs(editor_.sheet().at(number_cell, s).text()));
    }
}

void PropertyDialog::fill()
{
    int s = slot();
    for (int attribute : tables_.fill_order)
        fill_control(control_of(attribute), editor_.sheet().at(attribute, s));
}

void PropertyDialog::fill_control(QWidget* control, const Cell& cell)
{
    if (auto* field = qobject_cast<NumberField*>(control)) {
        field->set_text(qs(cell.text()));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setEditText(qs(cell.text()));
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        box->setCheckState(check_state(check_state_of(cell)));
    } else if (auto* option = qobject_cast<QRadioButton*>(control)) {
        bool on = option_state_of(cell);
        if (!on && option->isChecked()) {
            // An option set to false leaves the group with none on, as the record says.
            options_->setExclusive(false);
            option->setChecked(false);
            options_->setExclusive(true);
        } else {
            option->setChecked(on);
        }
    }
}

bool PropertyDialog::validate()
{
    const Checks& c = tables_.checks;
    const char* title = kind_name(kind_);
    // Every value of a check is read before it is judged, so a field that cannot be
    // read is reported whatever the other fields hold.
    auto values = [](const std::vector<NumberField*>& fields) {
        std::vector<double> v;
        for (const NumberField* f : fields)
            v.push_back(field_value(ss(f->text())));
        return v;
    };
    double position = field_value(ss(c.position->text()));
    if (position > 2 || position < 0 || (position == 1 && !c.start_allowed)) {
        messages_.warning(c.position_message, title);
        return false;
    }
    for (double v : values(c.below_zero)) {
        if (v < 0) {
            messages_.warning(kBelowZero, title);
            return false;
        }
    }
    for (double v : values(c.item_numbers)) {
        if (v > 19) {
            messages_.warning(kAboveNineteen, title);
            return false;
        }
    }
    return true;
}

Cell PropertyDialog::stored_value(const Stored& stored) const
{
    QWidget* control = stored.control;
    if (auto* field = qobject_cast<NumberField*>(control)) {
        std::string text = ss(field->text());
        return stored.form == Form::Number ? Cell(field_value(text)) : Cell(text);
    }
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return Cell(ss(combo->currentText()));
    if (auto* box = qobject_cast<QCheckBox*>(control))
        return Cell(check_value(box));
    if (auto* option = qobject_cast<QRadioButton*>(control))
        return Cell::boolean(option->isChecked());
    return Cell();
}

bool PropertyDialog::item_exists() const
{
    // The design knows whether the item is still placed.
    return editor_.sheet().is_placed(slot());
}

void PropertyDialog::apply()
{
    trap(messages_, [&] {
        // The item may have gone since the dialog was opened on it (deleted, Clear all,
        // New): its slot was cleared and must stay so, and no neighbour may link to it.
        if (!item_exists()) {
            messages_.warning(item_gone_message(kind_, slot() - kind_info(kind_).slot_base),
                              kind_name(kind_));
            return;
        }
        if (!validate())
            return;
        int s = slot();
        int n = s - kind_info(kind_).slot_base;
        // One edit: the item's cells, both sides of each link and the unlinking of an
        // old neighbour.
        ItemFieldValues values;
        values.pump_rule = tables_.pump_rule;
        // A field that cannot be read stops Apply there: the cells before it are
        // stored, no link is made.
        std::optional<RunError> stopped;
        try {
            for (const Stored& stored : tables_.stored)
                values.cells.emplace_back(stored.attribute, stored_value(stored));
        } catch (const RunError& e) {
            stopped = e;
        }
        for (const Link& link : stopped ? std::vector<Link>{} : tables_.links) {
            const int type_attribute = link.end == End::Input     ? attr::kInputKind
                                       : link.end == End::Output1 ? attr::kOutputKind
                                                                  : attr::kOutput2Kind;
            values.links.push_back(
                {type_attribute, ss(link.type->currentText()), ss(link.number->text())});
        }
        editor_.apply_item_fields(kind_, n, values);
        if (stopped)
            throw *stopped;
    });
}

std::vector<std::pair<int, Cell>> PropertyDialog::seed_values() const
{
    std::vector<std::pair<int, Cell>> seeds;
    for (int attribute : tables_.seeded) {
        QWidget* control = control_of(attribute);
        if (auto* field = qobject_cast<NumberField*>(control))
            seeds.emplace_back(attribute, Cell(ss(field->text())));
        else if (auto* box = qobject_cast<QCheckBox*>(control))
            seeds.emplace_back(attribute, Cell(check_value(box)));
        else if (auto* option = qobject_cast<QRadioButton*>(control))
            seeds.emplace_back(attribute, Cell::boolean(option->isChecked()));
    }
    return seeds;
}

QWidget* PropertyDialog::control_of(int attribute) const
{
    for (const Stored& stored : tables_.stored)
        if (stored.attribute == attribute)
            return stored.control;
    return nullptr;
}

QLabel* PropertyDialog::make_number_label(const char* name)
{
    number_label_ = new QLabel("0", this);
    number_label_->setObjectName(name);
    number_label_->setMinimumWidth(24);
    return number_label_;
}

NumberField* PropertyDialog::make_field(const char* name, std::optional<KeyClass> key_class,
                                        double minimum, double maximum, const char* text,
                                        double step)
{
    return new NumberField(
        name, key_class, {minimum, maximum, step}, text, [this] { reject_key(messages_); }, this);
}

QComboBox* PropertyDialog::make_type_combo(const char* name)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    // When typing ends (Return, Tab, a click elsewhere, a box taking the focus) the
    // combo selects the list entry that matches the typed text and reports it like a
    // pick from the list. Only a pick refuses the own kind; typed text is stored as
    // typed. Slots run in the order they were connected, so these two bracket the
    // combo's own handling of the end of typing.
    auto* edit = new QLineEdit(combo);
    edit->setPalette(combo->palette());
    connect(edit, &QLineEdit::editingFinished, this, [this] { ++typing_ends_; });
    combo->setLineEdit(edit);
    connect(edit, &QLineEdit::editingFinished, this, [this] { --typing_ends_; });
    // The list stays as it is and typed text is never completed: the text is stored as typed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->addItems({"Select", "Control Valve", "Valve", "Flowmeter", "Pump", "Vessel"});
    combo->setCurrentIndex(0);
    connect(combo, &QComboBox::activated, this, [this, combo] {
        if (typing_ends_ == 0)
            refuse_own_kind(combo);
    });
    return combo;
}

void PropertyDialog::check_typed_text(QComboBox* combo)
{
    connect(combo, &QComboBox::editTextChanged, this, [this, combo] { refuse_own_kind(combo); });
}

void PropertyDialog::refuse_own_kind(QComboBox* combo)
{
    // One refusal at a time: while its box is up nothing else may ask again.
    if (refusing_ || combo->currentText() != kind_name(kind_))
        return;
    QScopedValueRollback<bool> refusing(refusing_, true);
    messages_.plain(kSameType);
    combo->setCurrentIndex(0);
    combo->setEditText("Select");
}

QRadioButton* PropertyDialog::make_option(const char* group, int index, const char* caption,
                                          bool on)
{
    if (!options_)
        options_ = new QButtonGroup(this);
    auto* option = new QRadioButton(caption, this);
    option->setObjectName(group);
    option->setProperty("index", index);
    options_->addButton(option, index);
    option->setChecked(on);
    return option;
}

QCheckBox* PropertyDialog::make_check(const char* name, const char* caption, bool on)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

QGridLayout* PropertyDialog::make_rows(std::initializer_list<Row> rows)
{
    auto* grid = new QGridLayout;
    int row = 0;
    for (const Row& r : rows) {
        grid->addWidget(new QLabel(r.caption), row, 0);
        grid->addWidget(r.first, row, 1);
        if (r.second)
            grid->addWidget(r.second, row, 2);
        ++row;
    }
    return grid;
}

QWidget* PropertyDialog::make_adjustments(const RuleRows& r)
{
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel("Adjustments :"), 0, 0);
    grid->addWidget(new QLabel("Number "), 0, 1);
    grid->addWidget(new QLabel("Level %"), 0, 2);
    grid->addWidget(new QLabel("Open %"), 0, 3);
    int row = 1;
    grid->addWidget(r.tank, row, 0);
    grid->addWidget(r.tank_number, row, 1);
    grid->addWidget(r.tank_level, row, 2);
    grid->addWidget(r.tank_open, row, 3);
    if (r.time_heading)
        grid->addWidget(new QLabel(r.time_heading), ++row, 2);
    grid->addWidget(r.time, ++row, 0);
    grid->addWidget(r.time_value, row, 2);
    grid->addWidget(r.time_open, row, 3);
    grid->addWidget(r.manual, ++row, 0);
    grid->addWidget(r.manual_open, row, 3);
    return frame;
}

QLayout* PropertyDialog::make_buttons()
{
    auto* apply_button = new QPushButton("Apply", this);
    apply_button->setObjectName("Command1");
    auto* okay_button = new QPushButton("Okay", this);
    okay_button->setObjectName("Command2");
    for (QPushButton* b : {apply_button, okay_button}) {
        // Enter in a field types nothing and presses no button.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(apply_button, &QPushButton::clicked, this, &PropertyDialog::apply);
    connect(okay_button, &QPushButton::clicked, this, &QWidget::close);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(apply_button);
    row->addWidget(okay_button);
    return row;
}

void PropertyDialog::showEvent(QShowEvent* event)
{
    if (!centred_) {
        centred_ = true;
        if (layout())
            layout()->setSizeConstraint(QLayout::SetFixedSize);
        adjustSize();
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

void PropertyDialog::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    QDialog::closeEvent(event);
}

void PropertyDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the dialog: only Okay and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace flowrig
