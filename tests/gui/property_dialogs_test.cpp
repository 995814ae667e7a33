// The property dialogs' shape and common behaviour: windows, fields and their
// defaults, spin controls, key filters, type combos, opening, closing and seeding.

#include "support/dialogs_fakes.h"
#include "support/dialogs_layout.h"
#include "support/item_slots.h"

#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "support/canvas_input.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include <cmath>
#include <map>

using namespace flowrig;
using namespace flowrig::testing;

namespace {

QString qs(const char* s) { return QString::fromUtf8(s); }

// Opens the dialog for the kind on the given item, item 0 by default. A null result aborts the
// whole run through qFatal, so every caller can use the pointer without a null check.
PropertyDialog* shown(DialogBench& bench, Kind kind, int index = 0)
{
    PropertyDialog* d = bench.open(kind, index);
    if (!d)
        qFatal("dialog not opened");
    return d;
}

// Adds one data row per kDialogs entry, named by the dialog's name and carrying only its index.
// Each test reads its row's details from kDialogs by that index.
void add_dialog_rows()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kDialogs)); ++i)
        QTest::newRow(kDialogs[i].name) << i;
}

// Names each row "kind/field", so a field name that several dialogs share, such as rownum, still
// gives every row a distinct name.
void add_field_rows()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kFields)); ++i)
        QTest::newRow(qPrintable(QString("%1/%2").arg(kind_name(kFields[i].kind), kFields[i].name)))
            << i;
}

// Adds one data row per kCombos entry, carrying its index the same way as the dialog rows.
void add_combo_rows()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kCombos)); ++i)
        QTest::newRow(kCombos[i].name) << i;
}

// Cells in a compact form: "t:..." text, "n:..." number, "b:1" / "b:0" truth.
Cell cell_of(const char* info)
{
    // The first character picks the cell's type, and substr(2) skips it and the colon, so "n:0"
    // becomes Cell(0.0) and "b:1" becomes a true boolean. The text must hold at least two
    // characters, or substr throws std::out_of_range.
    std::string s(info);
    std::string body = s.substr(2);
    if (s[0] == 'n')
        return Cell(std::stod(body));
    if (s[0] == 'b')
        return Cell::boolean(body == "1");
    // Any other prefix, "t" included, gives a text cell, so "t:90" stays the string "90" and not
    // the number 90.
    return Cell(body);
}

} // namespace

// Qt Test slots. Each slot ending in _data fills the rows for the test slot of the same name, and
// that test then runs once per row, reading the row with QFETCH.
class PropertyDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test slot.
    void initTestCase() { quiet_offscreen_warnings(); }

    void windows_are_fixed_modeless_and_centred_data() { add_dialog_rows(); }
    void windows_are_fixed_modeless_and_centred()
    {
        QFETCH(int, row);
        const DialogInfo& info = kDialogs[row];
        DialogBench bench;
        // Opens on item 4 and not item 0, so the number label's "4" can only come from the index
        // that was passed.
        PropertyDialog* d = shown(bench, info.kind, 4);
        QCOMPARE(d->objectName(), qs(info.name));
        QCOMPARE(d->windowTitle(), qs(info.caption));
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QCOMPARE(d->parentWidget(), &bench.window);
        QCOMPARE(d->findChild<QLabel*>(info.number_label)->text(), QString("4"));
        Qt::WindowFlags flags = d->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // A fixed size shows up as equal minimum and maximum sizes.
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QPoint centre = d->screen()->availableGeometry().center();
        // Allows up to two pixels in all between the frame's centre and the screen's centre, so an
        // offset of (1, 1) from odd sizes halving unevenly still passes.
        QVERIFY((d->frameGeometry().center() - centre).manhattanLength() <= 2);
        QCOMPARE(d->findChild<QPushButton*>("Command1")->text(), QString("Apply"));
        QCOMPARE(d->findChild<QPushButton*>("Command2")->text(), QString("Okay"));
    }

    // Rows of each dialog from top to bottom, by a control on each row.
    void layout_runs_top_to_bottom()
    {
        // Names one control on each row of a dialog, in the order the rows must run from top to
        // bottom.
        struct Order {
            Kind kind;
            std::vector<const char*> controls;
        };
        const Order orders[] = {
            {Kind::Pump,
             {"annumber", "item_equip", "item_out_equip", "pmanual", "pvalvenumber", "plevelnumber",
              "llow", "Command1"}},
            {Kind::Vessel,
             {"nagnum", "vess_input_equip", "vess_output_equip", "out_flow", "vesselcap",
              "v1_overfil", "Command1"}},
            {Kind::Flowmeter,
             {"annumber", "rownum", "flow_in", "flow_input_item", "flow_out_item", "vlevelnumber",
              "Time_interval", "man_open", "Command1"}},
            {Kind::ControlValve,
             {"annumber", "rownum", "input_1_item", "output_2_item", "vlevelnumber",
              "time_interval_tr", "man_open_tr", "Command1"}},
            {Kind::DivertValve,
             {"annumber", "rownum", "dv_input_item", "dv_output_1", "dv_output_2", "vlevelnumber",
              "tmin", "mopen", "Command1"}},
        };
        // Uses a fresh bench for each kind, so each check starts from a newly opened dialog.
        for (const Order& order : orders) {
            DialogBench bench;
            PropertyDialog* d = shown(bench, order.kind);
            int previous = -1;
            for (const char* name : order.controls) {
                auto* w = d->findChild<QWidget*>(name);
                QVERIFY2(w, name);
                // Takes the control's vertical middle in dialog coordinates, so controls of
                // different heights compare fairly. Because each value must be strictly greater
                // than the last, two listed controls on the same row would fail.
                int top = w->mapTo(d, QPoint(0, w->height() / 2)).y();
                QVERIFY2(top > previous, name);
                previous = top;
            }
        }
    }

    // Tab goes through the controls row by row and ends at the buttons (the type combos'
    // own text boxes are left out here).
    void tab_follows_the_rows_data() { add_dialog_rows(); }
    // Walks the focus chain from the dialog until it comes back to the dialog. It keeps only
    // visible widgets that take Tab focus and have an object name, which drops the unnamed text
    // boxes inside the combos. A radio group whose buttons share a name shows up once per button:
    // "Option1" twice and "voptions" three times.
    void tab_follows_the_rows()
    {
        QFETCH(int, row);
        // Indexed by row, so these chains must follow the order of kDialogs: pump, vessel,
        // flowmeter, control valve, divert valve.
        const char* const chains[] = {
            "rownum item_equip ninputs item_out_equip num_out_item Option1 pmanual Option1 "
            "pvalvenumber Check3 Check1 plevelnumber hlevel phighsetspeed Check2 llow plowsetspeed",
            "angrow vess_input_equip vess_input_num vess_output_equip vess_output_num out_flow "
            "vesselcap v1_overfil",
            "rownum flow_in flow_input_item input_item_num flow_out_item flow_num_out voptions "
            "vlevelnumber vlevellevel vopen voptions Time_interval time_per_open voptions man_open",
            "rownum input_1_item input_1_num output_2_item output_2_num voptions vlevelnumber "
            "vlevellevel vopen voptions time_interval_tr time_open_tr voptions man_open_tr",
            "rownum dv_input_item dv_input_num dv_output_1 output_num_1 dv_output_2 output_num_2 "
            "voptions vlevelnumber vlevellevel vopen voptions tmin topen voptions mopen",
        };
        DialogBench bench;
        PropertyDialog* d = shown(bench, kDialogs[row].kind);
        QStringList chain;
        for (QWidget* w = d->nextInFocusChain(); w != d; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && !w->objectName().isEmpty())
                chain << w->objectName();
        // Every chain must end with Apply and then Okay.
        QCOMPARE(chain.join(' '), QString(chains[row]) + " Command1 Command2");
    }

    void fields_start_at_their_design_defaults_data() { add_field_rows(); }
    // Compares each field's starting text, character for character, with the design default in
    // kFields.
    void fields_start_at_their_design_defaults()
    {
        QFETCH(int, row);
        const FieldInfo& info = kFields[row];
        DialogBench bench;
        PropertyDialog* d = shown(bench, info.kind);
        QCOMPARE(field(d, info.name)->text(), qs(info.design_default));
    }

    // One bench opens several dialogs in turn. On the pump, only the first Option1 button and
    // Check3 start checked. On the three valve-like kinds, only the third voptions button starts
    // checked. Every type combo lists the same six items, starting with "Select", and can be
    // edited.
    void options_checks_and_combos_start_as_designed()
    {
        DialogBench bench;
        PropertyDialog* pump = shown(bench, Kind::Pump);
        QVERIFY(option(pump, "Option1", 0)->isChecked());
        QVERIFY(!option(pump, "Option1", 1)->isChecked());
        QVERIFY(!pump->findChild<QCheckBox*>("Check1")->isChecked());
        QVERIFY(!pump->findChild<QCheckBox*>("Check2")->isChecked());
        QVERIFY(pump->findChild<QCheckBox*>("Check3")->isChecked());
        for (Kind kind : {Kind::Flowmeter, Kind::ControlValve, Kind::DivertValve}) {
            PropertyDialog* d = shown(bench, kind);
            QVERIFY(!option(d, "voptions", 0)->isChecked());
            QVERIFY(!option(d, "voptions", 1)->isChecked());
            QVERIFY(option(d, "voptions", 2)->isChecked());
        }
        // The expected items, in order, shared by every row of kCombos.
        const QStringList list = {"Select",    "Control Valve", "Valve",
                                  "Flowmeter", "Pump",          "Vessel"};
        for (const ComboInfo& info : kCombos) {
            QComboBox* c = combo(shown(bench, info.kind), info.name);
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            QCOMPARE(items, list);
            QVERIFY(c->isEditable());
        }
    }

    // Clicking picks an option of the group and leaves the others off.
    void options_form_one_group()
    {
        DialogBench bench;
        PropertyDialog* d = shown(bench, Kind::ControlValve);
        // Clicking the first button turns the third one off, which shows that the buttons act as
        // one exclusive group.
        QTest::mouseClick(option(d, "voptions", 0), Qt::LeftButton);
        QVERIFY(option(d, "voptions", 0)->isChecked());
        QVERIFY(!option(d, "voptions", 2)->isChecked());
    }

    void spin_steps_within_the_range_data() { add_field_rows(); }
    // Steps are clamped to the field's range, but the text itself is not. For example, with a
    // maximum of 100 and a step of 1, a typed 150 stays 150, and one down step gives 99, not 149.
    void spin_steps_within_the_range()
    {
        QFETCH(int, row);
        const FieldInfo& info = kFields[row];
        DialogBench bench;
        PropertyDialog* d = shown(bench, info.kind);
        QLineEdit* edit = field(d, info.name);
        // Each field's spin buttons are tool buttons named after the field with "_up" and "_down"
        // added.
        auto* up = d->findChild<QToolButton*>(QString(info.name) + "_up");
        auto* down = d->findChild<QToolButton*>(QString(info.name) + "_down");
        QVERIFY(up && down);
        auto number = [&] { return edit->text().toDouble(); };

        double start = qs(info.design_default).toDouble();
        QTest::mouseClick(up, Qt::LeftButton);
        // std::min covers a design default that already sits at the maximum, where the up step
        // changes nothing.
        QCOMPARE(number(), std::min(start + info.step, info.maximum));
        edit->setText(QString::number(info.maximum));
        QTest::mouseClick(up, Qt::LeftButton);
        // An up step at the maximum leaves the value at the maximum.
        QCOMPARE(number(), info.maximum);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(number(), info.maximum - info.step);
        edit->setText(QString::number(info.minimum));
        QTest::mouseClick(down, Qt::LeftButton);
        // A down step at the minimum leaves the value at the minimum.
        QCOMPARE(number(), info.minimum);
        // The text stays free: a typed value beyond the range is kept until a step.
        edit->setText(QString::number(info.maximum + 50));
        QCOMPARE(number(), info.maximum + 50);
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(number(), info.maximum - info.step);
    }

    // A text that is no number, or lies outside the range, steps from the nearest bound.
    void spin_steps_odd_texts_from_the_nearest_bound()
    {
        struct Case {
            const char* text;
            int direction;
            const char* expected;
        };
        // A spin with minimum 51, maximum 100 and step 1.
        const NumberField::Spin hlevel{51, 100, 1};
        // Worked cases. "20" lies below 51, so it steps up from 51 to 52. "250" lies above 100, so
        // it steps down from 100 to 99. "1e999" and "-1e999" overflow to infinities and step from
        // 100 and from 51. "" stepping down stays clamped at 51. "70.5" lies inside the range and
        // simply becomes 71.5.
        const Case cases[] = {
            {"abc", +1, "52"}, {"", -1, "51"},      {"20", +1, "52"},     {"250", -1, "99"},
            {"99x", -1, "99"}, {"1e999", -1, "99"}, {"-1e999", +1, "52"}, {"70.5", +1, "71.5"},
        };
        // stepped_text is static, so these cases need no dialog.
        for (const Case& c : cases)
            QCOMPARE(NumberField::stepped_text(c.text, hlevel, c.direction), qs(c.expected));
    }

    void key_filters_judge_each_typed_character_data() { add_field_rows(); }
    // For each field and each probe key, the test types "1" and then the key. Whether the key is
    // kept depends on the field's Filter. None keeps every key. Whole keeps only the digits here.
    // Position keeps '2' and '0' but refuses '3'. Decimal keeps the digits and '.'.
    void key_filters_judge_each_typed_character()
    {
        QFETCH(int, row);
        const FieldInfo& info = kFields[row];
        // Each probe gives its key and whether the Whole, Position and Decimal filters accept it.
        struct Probe {
            char key;
            bool whole, position, decimal;
        };
        const Probe probes[] = {
            {'2', true, true, true},    {'3', true, false, true},   {'.', false, false, true},
            {'a', false, false, false}, {'-', false, false, false}, {' ', false, false, false},
            {'/', false, false, false}, {':', false, false, false}, {'0', true, true, true},
        };
        DialogBench bench;
        PropertyDialog* d = shown(bench, info.kind);
        QLineEdit* edit = field(d, info.name);
        for (const Probe& p : probes) {
            // The text is reset to "1" and the boxes are cleared for each probe, so the text and
            // the box count reflect this key alone.
            type_into(edit, "1");
            bench.messages.boxes.clear();
            QTest::keyClick(edit, p.key);
            bool passes = info.filter == Filter::None       ? true
                          : info.filter == Filter::Whole    ? p.whole
                          : info.filter == Filter::Position ? p.position
                                                            : p.decimal;
            // A kept key is appended after the "1". A refused key leaves exactly "1".
            QCOMPARE(edit->text(), passes ? QString("1") + p.key : QString("1"));
            // Each refused key raises exactly one warning box, and a kept key raises none.
            QCOMPARE(bench.messages.boxes.size(), passes ? size_t(0) : size_t(1));
            if (!passes) {
                QCOMPARE(bench.messages.boxes[0].text, std::string("Wrong input, try again!"));
                QCOMPARE(bench.messages.boxes[0].title, std::string("Flowrig"));
                QCOMPARE(bench.messages.boxes[0].icon, MsgIcon::Warning);
            }
        }
    }

    // The refused key leaves the text and the caret as they were.
    void refused_key_in_the_middle_keeps_the_text()
    {
        DialogBench bench;
        PropertyDialog* d = shown(bench, Kind::Pump);
        QLineEdit* edit = field(d, "ninputs");
        // Leaves the caret at position 1, between the "1" and the "2", before the refused 'x'.
        type_into(edit, "12");
        edit->setCursorPosition(1);
        QTest::keyClick(edit, 'x');
        QCOMPARE(edit->text(), QString("12"));
        QCOMPARE(edit->cursorPosition(), 1);
        // Backspace removes the "1" in front of the caret and leaves "2", which proves the caret
        // stayed at 1 after the refusal.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString("2"));
        // The single box comes from the 'x'. Backspace raises none.
        QCOMPARE(bench.messages.boxes.size(), size_t(1));
    }

    void pasted_text_is_not_filtered()
    {
        DialogBench bench;
        PropertyDialog* d = shown(bench, Kind::Pump);
        // Pastes "-7x", which the rownum key filter would refuse key by key, yet the text is kept
        // and no box appears.
        paste_into(d, "rownum", "-7x");
        QCOMPARE(field(d, "rownum")->text(), QString("-7x"));
        QVERIFY(bench.messages.boxes.empty());
    }

    void picking_the_own_kind_is_refused_data() { add_combo_rows(); }
    // Picking another kind is accepted without a box. Picking the dialog's own kind puts the combo
    // back to "Select" and raises an error box with no icon, every time it is picked.
    void picking_the_own_kind_is_refused()
    {
        QFETCH(int, row);
        const ComboInfo& info = kCombos[row];
        const QString own = kind_name(info.kind);
        // Pump is used for the vessel dialog and Vessel for every other, so "other" is never the
        // dialog's own kind.
        const QString other = info.kind == Kind::Vessel ? "Pump" : "Vessel";
        DialogBench bench;
        PropertyDialog* d = shown(bench, info.kind);
        QComboBox* c = combo(d, info.name);

        pick(c, other);
        QCOMPARE(c->currentText(), other);
        QVERIFY(bench.messages.boxes.empty());

        pick(c, own);
        QCOMPARE(c->currentText(), QString("Select"));
        QCOMPARE(bench.messages.boxes.size(), size_t(1));
        QCOMPARE(bench.messages.last(),
                 std::string("Error : Cannot have same equipment type connected !"));
        QCOMPARE(bench.messages.boxes[0].title, std::string("Flowrig"));
        QCOMPARE(bench.messages.boxes[0].icon, MsgIcon::None);

        // The same pick again is refused again.
        pick(c, own);
        QCOMPARE(c->currentText(), QString("Select"));
        QCOMPARE(bench.messages.boxes.size(), size_t(2));

        // Typing the own kind is refused only where the typed text is checked.
        bench.messages.boxes.clear();
        type_into_combo(d, info.name, own);
        // Rows with checks_typed_text refuse the typed own kind. The other rows keep the typed
        // text and raise no box.
        QCOMPARE(c->currentText(), info.checks_typed_text ? QString("Select") : own);
        QCOMPARE(bench.messages.boxes.size(), size_t(info.checks_typed_text ? 1 : 0));
    }

    void typed_control_valve_is_refused_when_complete()
    {
        DialogBench bench;
        PropertyDialog* d = shown(bench, Kind::ControlValve);
        QComboBox* input = combo(d, "input_1_item");
        // "Control Valv" is not yet the whole kind name, so no box appears. Typing the final "e"
        // completes it and triggers the refusal.
        type_into_combo(d, "input_1_item", "Control Valv");
        QVERIFY(bench.messages.boxes.empty());
        QTest::keyClicks(input->lineEdit(), "e");
        QCOMPARE(bench.messages.boxes.size(), size_t(1));
        QCOMPARE(input->currentText(), QString("Select"));
        // The text is kept as typed otherwise, capitals and all.
        type_into_combo(d, "input_1_item", "pump");
        // Typed text is kept as typed, lower case included, even though it differs from the "Pump"
        // item.
        QCOMPARE(input->currentText(), QString("pump"));
        // The combo still has six items, so typed text is not added to the list.
        QCOMPARE(input->count(), 6);
    }

    void only_the_right_button_opens()
    {
        DialogBench bench;
        // A left-button request creates no dialog at all, and dialog() stays null.
        bench.dialogs->open_property_dialog(Kind::Pump, 0, Qt::LeftButton);
        QVERIFY(!bench.dialogs->dialog(Kind::Pump));
        bench.dialogs->open_property_dialog(Kind::Pump, 0, Qt::RightButton);
        QVERIFY(bench.dialogs->dialog(Kind::Pump)->isVisible());
    }

    // Connection cells are shown whatever the configured flag says; the other
    // fields only come from a configured record.
    void opening_shows_connections_before_the_configured_test()
    {
        DialogBench bench;
        // Item 2 has no stored cells, so each connection combo and number field shows "0".
        PropertyDialog* d = shown(bench, Kind::DivertValve, 2);
        for (const char* name : {"dv_input_item", "dv_output_1", "dv_output_2"})
            QCOMPARE(combo(d, name)->currentText(), QString("0"));
        for (const char* name : {"dv_input_num", "output_num_1", "output_num_2"})
            QCOMPARE(field(d, name)->text(), QString("0"));

        // Fills item 3's connection cells with mixed values but leaves it unconfigured. The number
        // 2.0 shows as "2", 2.5 shows as "2.5", the text "7" is kept as is, and the empty text
        // shows as an empty combo.
        const int slot = divert_valve(3);
        bench.set_cell(attr::kInputKind, slot, Cell("Pump"));
        bench.set_cell(attr::kInputNumber, slot, Cell(2.0));
        bench.set_cell(attr::kOutputKind, slot, Cell("Select"));
        bench.set_cell(attr::kOutputNumber, slot, Cell("7"));
        bench.set_cell(attr::kOutput2Kind, slot, Cell(""));
        bench.set_cell(attr::kOutput2Number, slot, Cell(2.5));
        bench.set_cell(attr::kDivertManualShare, slot, Cell("55")); // not shown while unconfigured
        d = shown(bench, Kind::DivertValve, 3);
        QCOMPARE(combo(d, "dv_input_item")->currentText(), QString("Pump"));
        QCOMPARE(field(d, "dv_input_num")->text(), QString("2"));
        QCOMPARE(combo(d, "dv_output_1")->currentText(), QString("Select"));
        QCOMPARE(field(d, "output_num_1")->text(), QString("7"));
        QCOMPARE(combo(d, "dv_output_2")->currentText(), QString(""));
        QCOMPARE(field(d, "output_num_2")->text(), QString("2.5"));
        // mopen keeps its design value of 100, because the stored 55 is only read once kConfigured
        // is true.
        QCOMPARE(field(d, "mopen")->text(), QString("100"));

        bench.set_cell(attr::kConfigured, slot, Cell::boolean(true));
        // Reopening the same item after kConfigured is set to true now shows the stored 55.
        d = shown(bench, Kind::DivertValve, 3);
        QCOMPARE(field(d, "mopen")->text(), QString("55"));
    }

    void an_open_dialog_is_retargeted()
    {
        DialogBench bench;
        // Opening while a dialog is already open gives back the same object, retargeted to the new
        // item.
        PropertyDialog* first = shown(bench, Kind::Pump, 0);
        type_into(first, "pmanual", "55");
        bench.set_cell(attr::kOutputKind, pump(1), Cell("Vessel"));
        PropertyDialog* again = shown(bench, Kind::Pump, 1);
        QCOMPARE(again, first);
        QCOMPARE(again->findChild<QLabel*>("annumber")->text(), QString("1"));
        QCOMPARE(combo(again, "item_out_equip")->currentText(), QString("Vessel"));
        // Pump 1 is not configured, so pmanual keeps the 55 typed for pump 0, while its number
        // label and output combo follow pump 1's cells.
        QCOMPARE(field(again, "pmanual")->text(), QString("55"));

        bench.set_cell(attr::kConfigured, pump(2), Cell::boolean(true));
        bench.set_cell(attr::kPumpManualOutput, pump(2), Cell("77"));
        shown(bench, Kind::Pump, 2);
        // Opening configured pump 2 overwrites pmanual with "77" in the same dialog object.
        QCOMPARE(field(again, "pmanual")->text(), QString("77"));
    }

    void okay_and_the_close_box_destroy_the_dialog_data() { add_dialog_rows(); }
    void okay_and_the_close_box_destroy_the_dialog()
    {
        QFETCH(int, row);
        const DialogInfo& info = kDialogs[row];
        // Takes the first kFields entry of this kind. It is dereferenced without a check, so each
        // kind in kDialogs needs at least one field.
        const FieldInfo* first_field = nullptr;
        for (const FieldInfo& f : kFields)
            if (f.kind == info.kind && !first_field)
                first_field = &f;
        DialogBench bench;

        PropertyDialog* d = shown(bench, info.kind);
        // A QPointer becomes null once the object is deleted, which is how the deletion is
        // observed.
        QPointer<PropertyDialog> watch = d;
        paste_into(d, first_field->name, "2");
        // Neither Escape nor Enter closes or applies: only the buttons and the close box act.
        QTest::keyClick(field(d, first_field->name), Qt::Key_Return);
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        // No redraw has happened, so the typed "2" was not applied.
        QCOMPARE(bench.redraws, 0);
        click(d, "Command2");
        // After Okay, dialog() is already null, although deletion is deferred.
        QVERIFY(!bench.dialogs->dialog(info.kind)); // gone at once for every later use
        // Runs the pending deferred deletes so the QPointer can be checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.isNull());
        // kConfigured still holds a number, not the true boolean that a stored record would set.
        QVERIFY(bench.cell(attr::kConfigured, slot_of(info.kind, 0)).is_number()); // nothing stored

        d = shown(bench, info.kind);
        // A newly opened dialog shows the design default again, not the "2" typed before Okay.
        QCOMPARE(field(d, first_field->name)->text(), qs(first_field->design_default));
        watch = d;
        paste_into(d, first_field->name, "2");
        // The close box takes the same path: the dialog is deleted and the typed value is lost.
        d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.isNull());
        // With no dialog left, seed_values creates a new one, which holds the design defaults.
        bench.dialogs->seed_values(info.kind);
        QCOMPARE(field(bench.dialogs->dialog(info.kind), first_field->name)->text(),
                 qs(first_field->design_default));
    }

    void placing_an_item_seeds_it_from_a_hidden_dialog_data() { add_dialog_rows(); }
    // Every attribute of the placed item must be 0.0, except the anchor cells, the drag mark and
    // the kind's own seed cells listed below.
    void placing_an_item_seeds_it_from_a_hidden_dialog()
    {
        QFETCH(int, row);
        // An attribute index and its expected cell, written in cell_of's form.
        struct Seed {
            int attribute;
            const char* cell;
        };
        // One list per dialog row, in kDialogs order, so seeds[row] belongs to kDialogs[row].
        const std::vector<std::vector<Seed>> seeds = {
            {{attr::kPumpHighRule, "n:0"},
             {attr::kPumpVessel, "t:0"},
             {attr::kPumpHighLevel, "t:90"},
             {attr::kPumpHighOutput, "t:100"},
             {attr::kPumpLowRule, "n:0"},
             {attr::kPumpLowLevel, "t:10"},
             {attr::kPumpLowOutput, "t:100"},
             {attr::kPumpManual, "b:1"},
             {attr::kPumpManualOutput, "t:100"},
             {attr::kPumpValveMode, "b:0"},
             {attr::kPumpValve, "t:0"},
             {attr::kPumpProportional, "n:1"},
             {attr::kPosition, "t:0"}},
            {{attr::kVesselCapacity, "t:10000"},
             {attr::kVesselOverfill, "t:100"},
             {attr::kVesselOutlet, "t:1"},
             {attr::kPosition, "t:0"}},
            {{attr::kFlowmeterLevelRule, "b:0"},
             {attr::kFlowmeterVessel, "t:0"},
             {attr::kFlowmeterLevel, "t:0"},
             {attr::kFlowmeterLevelOpen, "t:0"},
             {attr::kFlowmeterManual, "b:1"},
             {attr::kFlowmeterTimeRule, "b:0"},
             {attr::kFlowmeterMinutes, "t:1"},
             {attr::kFlowmeterTimeOpen, "t:0"},
             {attr::kFlowmeterManualOpen, "t:100"},
             {attr::kFlowIn, "t:100"},
             {attr::kPosition, "t:0"}},
            {{attr::kControlLevelRule, "b:0"},
             {attr::kControlVessel, "t:0"},
             {attr::kControlLevel, "t:0"},
             {attr::kControlLevelOpen, "t:0"},
             {attr::kControlTimeRule, "b:0"},
             {attr::kControlMinutes, "t:0"},
             {attr::kControlTimeOpen, "t:0"},
             {attr::kPosition, "t:0"},
             {attr::kControlManual, "b:1"},
             {attr::kControlManualOpen, "t:100"}},
            {{attr::kDivertLevelRule, "b:0"},
             {attr::kDivertVessel, "t:0"},
             {attr::kDivertLevel, "t:0"},
             {attr::kDivertLevelShare, "t:0"},
             {attr::kDivertTimeRule, "b:0"},
             {attr::kDivertMinutes, "t:0"},
             {attr::kDivertTimeShare, "t:0"},
             {attr::kDivertManual, "b:1"},
             {attr::kDivertManualShare, "t:100"},
             {attr::kPosition, "t:0"}},
        };
        const Kind kind = kDialogs[row].kind;
        DialogBench bench;
        const int slot = slot_of(kind, 3);
        // Loads a copy of the bench's sheet with three items of the kind, so the next item placed
        // is item 3, the one whose slot is checked.
        bench.editor.load_design([&] {
            Flowsheet sheet = bench.sheet();
            sheet.count(kind) = 3;
            return sheet;
        }());
        // The kind has no dialog before placing, so seed_values must create a hidden one.
        QVERIFY(!bench.dialogs->dialog(kind));
        // Placing asks the kind's dialog for the cells, as the Insert menu does.
        bench.editor.place_item(kind, bench.dialogs->seed_values(kind));
        PropertyDialog* d = bench.dialogs->dialog(kind);
        QVERIFY(d);
        QVERIFY(!d->isVisible());
        std::vector<Cell> expected(kAttributeCount, Cell(0.0));
        // Placed counts as dropped at the starting place: the icon's centre (a box of
        // 42 pixels here) and the mark.
        const Placement start = icon_start(kind, 3);
        // Snaps the start to a 15-pixel grid, then adds 21 grid steps. For example, start.left 150
        // gives 150/15 = 10, then 10 + 21 = 31, then 31 × 15 = 465.
        expected[attr::kAnchorX] = Cell((std::lround(start.left / 15) + 21) * 15.0);
        expected[attr::kAnchorY] = Cell((std::lround(start.top / 15) + 21) * 15.0);
        expected[attr::kDragMark] = Cell("y");
        for (const Seed& s : seeds[size_t(row)])
            expected[size_t(s.attribute)] = cell_of(s.cell);
        for (int a = 0; a < kAttributeCount; ++a)
            QVERIFY2(bench.cell(a, slot) == expected[size_t(a)], qPrintable(QString::number(a)));
    }

    void seeding_takes_the_controls_as_they_stand()
    {
        DialogBench bench;
        PropertyDialog* d = shown(bench, Kind::Pump);
        // Changes three controls from their design state: pmanual is typed, Check3 is toggled, and
        // the second Option1 button is picked.
        type_into(d, "pmanual", "42");
        click(d, "Check3");
        QTest::mouseClick(option(d, "Option1", 1), Qt::LeftButton);
        std::map<int, Cell> seeded;
        // Collects the pairs into a map so their order does not matter. A missing attribute would
        // read as a default-constructed Cell.
        for (const auto& [attribute, value] : bench.dialogs->seed_values(Kind::Pump))
            seeded[attribute] = value;
        QCOMPARE(seeded[attr::kPumpManualOutput], Cell("42"));
        // Against the pump's seed table, proportional moves from 1 to 0, manual from true to
        // false, and valve mode from false to true.
        QCOMPARE(seeded[attr::kPumpProportional], Cell(0.0));
        QCOMPARE(seeded[attr::kPumpManual], Cell::boolean(false));
        QCOMPARE(seeded[attr::kPumpValveMode], Cell::boolean(true));
        // Seeding leaves an open dialog open.
        QVERIFY(d->isVisible());
    }

    // The main window brings the dialogs with it: its icons' right button opens them
    // as its own windows (not in delete mode), and placing an item seeds from them.
    void the_main_window_wires_the_dialogs()
    {
        RecordingMessages messages;
        AppContext ctx;
        ctx.messages = &messages;
        MainWindowOptions options;
        // splash_ms 0 and a settings file in the temp directory keep the window from waiting and
        // from using the user's own settings.
        options.splash_ms = 0;
        options.settings_path = QDir::temp().filePath("flowrig_dialogs_test.ini").toStdString();
        MainWindow window(ctx, options);
        // This menu command places a vessel, which seeds its cells, so capacity arrives as the
        // text "10000".
        window.run_command("mnuvessels");
        QCOMPARE(window.editor().sheet().at(attr::kVesselCapacity, vessel(0)),
                 Cell("10000")); // seeded
        IconItem* icon = window.canvas()->icon(Kind::Vessel, 0);
        // Enters delete mode, where a right press on an icon opens nothing.
        window.run_command("mnuedititem");
        testing::send_mouse(*window.canvas(), QEvent::MouseButtonPress,
                            testing::centre_of(*window.canvas(), *icon), Qt::RightButton);
        auto* d = window.findChild<PropertyDialog*>("nandprop");
        QVERIFY(d && !d->isVisible()); // made hidden for the seed; delete mode opens nothing
        // Leaves delete mode, so the same right press now shows the dialog.
        window.run_command("escape");
        testing::send_mouse(*window.canvas(), QEvent::MouseButtonPress,
                            testing::centre_of(*window.canvas(), *icon), Qt::RightButton);
        QVERIFY(d->isVisible());
        QCOMPARE(d->parentWidget(), &window);
        // The dialog is bound to the slot of vessel 0, the icon that was pressed.
        QCOMPARE(d->slot(), vessel(0));
    }
};

// Generates main(), which builds the application and runs every slot of the class.
QTEST_MAIN(PropertyDialogsTest)
#include "property_dialogs_test.moc"
