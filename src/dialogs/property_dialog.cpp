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

// A field's caption in a table is "row / column heading".
std::string heading_of(const std::string& caption)
{
    size_t cut = caption.find(" / ");
    return cut == std::string::npos ? caption : caption.substr(cut + 3);
}

} // namespace

PropertyDialog::PropertyDialog(DesignEditor& editor, Messages& messages, Kind kind, QWidget* parent)
    : QDialog(parent), editor_(editor), messages_(messages), kind_(kind), fields_(fields_of(kind))
{
    setObjectName(fields_.dialog);
    setWindowTitle(fields_.caption);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixed size: a title and a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    number_label_ = new QLabel("0", this);
    number_label_->setObjectName(fields_.number_label);
    number_label_->setMinimumWidth(24);
    for (const Control& control : fields_.controls)
        controls_.push_back(make_control(control));
}

QWidget* PropertyDialog::make_control(const Control& c)
{
    switch (c.type) {
    case ControlType::Field: {
        auto* field = new NumberField(c.name, c.keys, {c.spin.minimum, c.spin.maximum, c.spin.step},
                                      c.text, this);
        connect(field, &NumberField::refused, this,
                [this](const Refusal& refused) { show_refusal(messages_, refused); });
        return field;
    }
    case ControlType::TypeCombo: {
        QComboBox* combo = make_type_combo(c.name);
        if (c.checks_typed_text)
            connect(combo, &QComboBox::editTextChanged, this,
                    [this, combo] { refuse_own_kind(combo); });
        return combo;
    }
    case ControlType::CheckBox: {
        auto* box = new QCheckBox(c.text, this);
        box->setObjectName(c.name);
        box->setChecked(c.on);
        return box;
    }
    case ControlType::Option: return make_option(c.name, c.index, c.text, c.on);
    }
    return nullptr;
}

void PropertyDialog::set_item_number(int index) { number_label_->setText(QString::number(index)); }

int PropertyDialog::slot() const
{
    return slot_of(kind_, round_half_even(field_value(ss(number_label_->text()))));
}

void PropertyDialog::show_connections()
{
    int s = slot();
    for (const ItemField& f : fields_.fields) {
        if (f.form != FieldForm::Link)
            continue;
        auto* type = static_cast<QComboBox*>(controls_[static_cast<size_t>(f.controls[0])]);
        auto* number = static_cast<NumberField*>(controls_[static_cast<size_t>(f.controls[1])]);
        type->setEditText(qs(editor_.sheet().at(f.attribute, s).text()));
        number->set_text(qs(editor_.sheet().at(f.attribute + 1, s).text()));
    }
}

void PropertyDialog::fill()
{
    int s = slot();
    for (int attribute : fields_.fill_order)
        fill_control(control_at(attribute), editor_.sheet().at(attribute, s));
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

ControlValues PropertyDialog::control_values() const
{
    ControlValues values;
    for (const QWidget* control : controls_) {
        if (auto* field = qobject_cast<const NumberField*>(control))
            values.push_back(ss(field->text()));
        else if (auto* combo = qobject_cast<const QComboBox*>(control))
            values.push_back(ss(combo->currentText()));
        else if (auto* box = qobject_cast<const QCheckBox*>(control))
            values.push_back(std::to_string(check_value(box)));
        else if (auto* option = qobject_cast<const QRadioButton*>(control))
            values.emplace_back(option->isChecked() ? "1" : "0");
    }
    return values;
}

bool PropertyDialog::validate(const ControlValues& values)
{
    std::optional<Refusal> refused = check_values(kind_, values);
    if (refused)
        show_refusal(messages_, *refused);
    return !refused;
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
            show_refusal(messages_, item_gone_refusal(kind_, slot() - kind_info(kind_).slot_base));
            return;
        }
        const ControlValues values = control_values();
        if (!validate(values))
            return;
        int s = slot();
        int n = s - kind_info(kind_).slot_base;
        // One edit: the item's cells, both sides of each link and the unlinking of an
        // old neighbour.
        editor_.apply_item_fields(kind_, n, values);
    });
}

std::vector<std::pair<int, Cell>> PropertyDialog::seed_values() const
{
    return seed_cells(kind_, control_values());
}

QWidget* PropertyDialog::control_at(int attribute) const
{
    int i = control_of_attribute(fields_, attribute);
    return i < 0 ? nullptr : controls_[static_cast<size_t>(i)];
}

const ItemField& PropertyDialog::field_at(int attribute) const
{
    for (const ItemField& f : fields_.fields)
        if (f.attribute == attribute && f.form != FieldForm::Options)
            return f;
    qFatal("no field at cell %d", attribute);
}

const ItemField& PropertyDialog::options_field() const
{
    for (const ItemField& f : fields_.fields)
        if (f.form == FieldForm::Options)
            return f;
    qFatal("no option group");
}

QLabel* PropertyDialog::caption_label(const ItemField& field)
{
    return new QLabel(qs(field.caption));
}

QLabel* PropertyDialog::caption_at(int attribute) const
{
    return caption_label(field_at(attribute));
}

QLabel* PropertyDialog::heading_at(int attribute) const
{
    return new QLabel(qs(heading_of(field_at(attribute).caption)));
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

void PropertyDialog::refuse_own_kind(QComboBox* combo)
{
    // One refusal at a time: while its box is up nothing else may ask again.
    if (refusing_)
        return;
    std::optional<Refusal> refused = own_kind_refusal(kind_, ss(combo->currentText()));
    if (!refused)
        return;
    QScopedValueRollback<bool> refusing(refusing_, true);
    show_refusal(messages_, *refused);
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

QGridLayout* PropertyDialog::make_rows(std::initializer_list<int> attributes) const
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(fields_.number_caption), 0, 0);
    grid->addWidget(number_label_, 0, 1);
    int row = 1;
    for (int attribute : attributes) {
        const ItemField& f = field_at(attribute);
        grid->addWidget(caption_label(f), row, 0);
        int column = 1;
        for (int control : f.controls)
            grid->addWidget(controls_[static_cast<size_t>(control)], row, column++);
        ++row;
    }
    return grid;
}

QWidget* PropertyDialog::make_adjustments()
{
    const ItemField& group = options_field();
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(caption_label(group), 0, 0);
    // Each option leads its row; the controls after it, up to the next option, are its
    // row's fields, at the right of the table.
    const int columns = 4;
    std::vector<std::string> headings(columns);
    int row = 0;
    for (int first : group.controls) {
        std::vector<size_t> row_fields;
        for (size_t i = static_cast<size_t>(first) + 1;
             i < fields_.controls.size() && fields_.controls[i].type == ControlType::Field; ++i)
            row_fields.push_back(i);
        const int start = columns - static_cast<int>(row_fields.size());
        ++row;
        for (size_t i = 0; i < row_fields.size(); ++i) {
            const auto column = static_cast<size_t>(start) + i;
            const std::string heading =
                heading_of(field_at(fields_.controls[row_fields[i]].attribute).caption);
            if (row == 1) {
                headings[column] = heading;
                grid->addWidget(new QLabel(qs(heading)), 0, static_cast<int>(column));
            } else if (heading != headings[column]) {
                grid->addWidget(new QLabel(qs(heading)), row++, static_cast<int>(column));
            }
        }
        grid->addWidget(controls_[static_cast<size_t>(first)], row, 0);
        for (size_t i = 0; i < row_fields.size(); ++i)
            grid->addWidget(controls_[row_fields[i]], row, start + static_cast<int>(i));
    }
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
