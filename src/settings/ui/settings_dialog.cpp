/*
 * Builds the Process Settings dialog as four tabs of fields and moves their texts between the
 * design's settings table and the editor. load_settings_dialog fills the Time/File and Grid fields
 * from a table, and fields() collects every field's text. apply() passes those texts to the editor
 * together with an adapter that turns each window effect into one of the dialog's signals.
 * apply_text builds a label style from the Text tab and the tool state, then inserts or restyles a
 * label. Errors from these actions go through trap to the messages object rather than out of the
 * slot.
 */
#include "settings/ui/settings_dialog.h"

#include "editor/design_editor.h"
#include "model/report_error.h"
#include "model/run_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace flowrig {

namespace {

// Shared by the three colour boxes; the boxes are editable, so a colour not in this list can be
// typed.
const QStringList kColourList = {"Green", "Blue", "Dark green", "Yellow", "White", "Black"};

// Several fields share one object name; the "index" property tells them apart, as with pro_text 0
// to 3.
QLineEdit* indexed_edit(const char* name, int index, const QString& text)
{
    auto* e = new QLineEdit(text);
    e->setObjectName(name);
    e->setProperty("index", index);
    return e;
}

QComboBox* colour_list(const char* name, const QString& text)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(kColourList);
    // Set after addItems, so the shown text is the one given even when it is not one of the
    // choices.
    c->setEditText(text);
    return c;
}

QPushButton* button(const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // No default button: Enter in a field does not press one.
    b->setAutoDefault(false);
    return b;
}

// For an editable combo box currentText is what its edit line holds, so a typed value is read as
// typed.
std::string text_of(const QLineEdit* e) { return e->text().toStdString(); }
std::string text_of(const QComboBox* c) { return c->currentText().toStdString(); }

} // namespace

SettingsDialog::SettingsDialog(DesignEditor& editor, ToolState& tools, Messages& messages,
                               FileChooser* files, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      editor_(editor), tools_(tools), messages_(messages), files_(files)
{
    setObjectName("processtime");
    setWindowTitle("Process Settings");
    // Closing deletes the dialog, so Okay ends its life and callers must not keep a plain pointer
    // to it.
    setAttribute(Qt::WA_DeleteOnClose);

    tabs_ = new QTabWidget;
    tabs_->setObjectName("settings_tabs");
    // The order of these calls sets the tab indexes; show_text_tab relies on Text being index 3.
    tabs_->addTab(build_time_tab(), "Time/File");
    tabs_->addTab(build_grid_tab(), "Grid");
    tabs_->addTab(build_colour_tab(), "Colour/Line");
    tabs_->addTab(build_text_tab(), "Text");

    QPushButton* apply_button = button("Command1", "&Apply");
    QPushButton* apply_text_button = button("Command2", "Apply &Text");
    QPushButton* okay_button = button("time_okay", "&Okay");
    default_set_ = new QCheckBox("Save as default");
    default_set_->setObjectName("default_set");
    connect(apply_button, &QPushButton::clicked, this, &SettingsDialog::apply);
    connect(apply_text_button, &QPushButton::clicked, this, &SettingsDialog::apply_text);
    connect(okay_button, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply_button);
    buttons->addWidget(apply_text_button);
    buttons->addWidget(okay_button);
    buttons->addStretch();
    buttons->addWidget(default_set_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    // The dialog takes its layout's size, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Centred on the screen rather than on the main window.
    adjustSize();
    // With no primary screen, the dialog keeps the position the window system gives it.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QWidget* SettingsDialog::build_time_tab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    protime_ = new QLineEdit("1");
    protime_->setObjectName("protime");
    time_interval_ = new QLineEdit("0");
    time_interval_->setObjectName("time_interval");
    file_name_dir_ = new QLineEdit("c:\\data.dat");
    file_name_dir_->setObjectName("file_name_dir");
    // These are signal-to-signal connections; textChanged fires for setText too, so a refill from
    // load_settings_dialog is forwarded as well as typing.
    connect(protime_, &QLineEdit::textChanged, this, &SettingsDialog::process_time_edited);
    connect(file_name_dir_, &QLineEdit::textChanged, this, &SettingsDialog::data_file_edited);
    form->addRow("Process Time (minute) :", protime_);
    form->addRow("Capture results intervals (seconds):", time_interval_);
    form->addRow("File Directory and name to save data", file_name_dir_);
    return page;
}

QWidget* SettingsDialog::build_grid_tab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const char* labels[] = {"Height", "Width", "Cell Width"};
    const char* initial[] = {"1788", "9000", "10"};
    // Indexes 0, 1 and 2 are height, width and cell width; load_settings_dialog and fields() use
    // the same indexes.
    for (int i = 0; i < 3; ++i) {
        grid_aspects_[i] = indexed_edit("grid_aspects", i, initial[i]);
        form->addRow(labels[i], grid_aspects_[i]);
    }
    grid_dec_ = new QComboBox;
    grid_dec_->setObjectName("grid_dec");
    grid_dec_->setEditable(true);
    grid_dec_->addItems({".00", ".000", ".0000", ".00000", ".000000"});
    grid_dec_->setEditText("00");
    form->addRow("Decimal placings", grid_dec_);
    auto* colour_label = new QLabel("Colour :");
    colour_label->setObjectName("grid_colour_label");
    colour_label->hide();
    form->addRow(colour_label);
    return page;
}

QWidget* SettingsDialog::build_colour_tab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    proback_color_ = colour_list("proback_color", "White");
    proline_colour_ = colour_list("proline_colour", "Black");
    proline_style_ = new QComboBox;
    proline_style_->setObjectName("proline_style");
    proline_style_->addItems({"Solid", "Dash", "Dot", "Dash-Dot", "Inside Solid"});
    proline_style_->setCurrentText("Solid");
    // Only elements 1 to 3 are set here; element 0 stays null because index 0 belongs to the Text
    // tab's label_text_.
    pro_text_[1] = indexed_edit("pro_text", 1, "10");
    pro_text_[2] = indexed_edit("pro_text", 2, "10");
    pro_text_[3] = indexed_edit("pro_text", 3, "50");
    svdefault_ = new QCheckBox("Save as Default");
    svdefault_->setObjectName("svdefault");
    svdefault_->setChecked(true);
    // Hidden and disabled, the box keeps its checked state, which fields() passes on as
    // keep_default.
    svdefault_->setEnabled(false);
    svdefault_->hide();
    form->addRow("Background Colour of Program :", proback_color_);
    form->addRow("Line Colour :", proline_colour_);
    form->addRow("Line Style :", proline_style_);
    form->addRow("LineWidth ::", pro_text_[1]);
    form->addRow("Double line distance :", pro_text_[2]);
    form->addRow("Arrow Head length : ", pro_text_[3]);
    form->addRow(svdefault_);
    return page;
}

QWidget* SettingsDialog::build_text_tab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    procolor_select_ = colour_list("procolor_select", "White");
    QPushButton* font_button = button("Command3", "&Font");
    connect(font_button, &QPushButton::clicked, this, &SettingsDialog::choose_font);
    label_text_ = new QPlainTextEdit;
    label_text_->setObjectName("pro_text");
    label_text_->setProperty("index", 0);
    // Tab moves focus out of the label text instead of typing a tab character.
    label_text_->setTabChangesFocus(true);
    strike_ = new QCheckBox("Strike text thru.");
    strike_->setObjectName("Check1");
    underline_ = new QCheckBox("Underline text");
    underline_->setObjectName("Check2");
    form->addRow("Background Colour of Text :", procolor_select_);
    form->addRow("Font :", font_button);
    form->addRow("Text :", label_text_);
    form->addRow(strike_);
    form->addRow(underline_);
    return page;
}

void SettingsDialog::load_settings_dialog() { load_settings_dialog(editor_.settings()); }

void SettingsDialog::load_settings_dialog(const SettingsTable& t)
{
    // Each listed field takes its cell's text as it stands, with no number formatting.
    auto show = [&](QLineEdit* field, SettingsCell cell) {
        field->setText(QString::fromStdString(t.at(cell).text()));
    };
    show(protime_, settings::kProcessTime);
    show(time_interval_, settings::kCaptureInterval);
    show(file_name_dir_, settings::kDataFile);
    show(grid_aspects_[0], settings::kGridHeight);
    show(grid_aspects_[1], settings::kGridWidth);
    show(grid_aspects_[2], settings::kCellWidth);
    // The box shows a format as its choices name it (".00" for "##.00"), so that an
    // Apply that leaves it alone keeps the format the settings hold.
    grid_dec_->setEditText(
        QString::fromStdString(decimals_of_number_format(t.at(settings::kNumberFormat).text())));
    const Cell& save = t.at(settings::kSaveAsDefault);
    // The box is checked only for a non-empty cell whose leading number is 1: "1" checks it, while
    // "2" or an empty cell clears it.
    default_set_->setChecked(!save.is_empty() && save.leading_number() == 1);
}

// Every call reads each field afresh, so nothing is kept between Apply presses.
SettingsFields SettingsDialog::fields() const
{
    SettingsFields f;
    f.process_time = text_of(protime_);
    f.capture_interval = text_of(time_interval_);
    f.data_file = text_of(file_name_dir_);
    f.grid_height = text_of(grid_aspects_[0]);
    f.grid_width = text_of(grid_aspects_[1]);
    f.cell_width = text_of(grid_aspects_[2]);
    f.decimals = text_of(grid_dec_);
    f.back_colour = text_of(proback_color_);
    f.line_colour = text_of(proline_colour_);
    f.line_style = text_of(proline_style_);
    f.line_width = text_of(pro_text_[1]);
    f.double_line = text_of(pro_text_[2]);
    f.arrow_head = text_of(pro_text_[3]);
    f.keep_default = svdefault_->isChecked();
    f.text_colour = text_of(procolor_select_);
    f.save_as_default = default_set_->isChecked();
    return f;
}

void SettingsDialog::apply()
{
    // Apply's effects on the main window go out as the dialog's signals.
    struct Window : SettingsWindow {
        SettingsDialog& d;
        explicit Window(SettingsDialog& dialog) : d(dialog) {}
        // The two tick states are dropped here; the receiver re-syncs the ticks itself.
        void set_style_ticks(bool, bool) override { emit d.line_style_changed(); }
        void set_background(std::uint32_t c) override { emit d.background_changed(c); }
        void redraw_lines() override { emit d.connections_redraw_requested(); }
        void set_grid_height(double twips) override { emit d.grid_height_changed(twips); }
        void set_grid_width(double twips) override { emit d.grid_width_changed(twips); }
    } window(*this);
    // The settings are saved in the design: Apply is one edit of it.
    trap(messages_, [&] { editor_.apply_settings(fields(), tools_, window); });
}

void SettingsDialog::apply_text()
{
    trap(messages_, [&] {
        // The colour list's text goes to the tool state before the style reads
        // tools_.text_background().
        take_text_style(tools_, text_of(procolor_select_));
        LabelStyle style;
        style.text = label_text_->toPlainText().toStdString();
        style.font = tools_.text_font;
        style.strike = strike_->isChecked();
        style.underline = underline_->isChecked();
        style.background = tools_.text_background();
        if (!tools_.text_edit_mode) {
            // A label that cannot be inserted is reported; the dialog closes all the same.
            trap(messages_, [&] { editor_.insert_label(style); });
        } else {
            // Edit text restyles the label the pointer was last over at this moment.
            if (!tools_.current_label)
                throw RunError(err::kOutOfBounds);
            editor_.restyle_label(*tools_.current_label, style);
            tools_.text_edit_mode = false;
        }
        close();
    });
}

void SettingsDialog::choose_font()
{
    trap(messages_, [&] {
        // With no chooser the button does nothing. A cancelled choice gives no value and keeps the
        // previous font; the current font is passed in.
        if (!files_)
            return;
        if (std::optional<FontChoice> font = files_->choose_font(tools_.font_dialog))
            tools_.font_dialog = *font;
    });
}

void SettingsDialog::preset_text_page(const std::string& text, bool strike, bool underline)
{
    // The cell holds CR LF; the field shows each as one line break.
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    label_text_->setPlainText(shown);
    strike_->setChecked(strike);
    underline_->setChecked(underline);
}

// Index 3 is the Text tab, the fourth one added in the constructor.
void SettingsDialog::show_text_tab() { tabs_->setCurrentIndex(3); }

void SettingsDialog::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no cancel button: Esc neither hides nor closes it, so a
    // dialog that still exists is always one the user can see.
    if (event->key() == Qt::Key_Escape) {
        // Accepting and returning skips QDialog's own handling, which would reject the dialog on
        // Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace flowrig
