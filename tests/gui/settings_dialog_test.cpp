/*
 * Tests the process settings dialog two ways: on its own over SettingsHarness fakes, and inside a
 * MainWindow whose settings file sits in a temporary directory (WindowHarness). The tests cover
 * the starting fields, Apply moving field texts into the settings table and draw settings, the
 * error boxes bad input raises, refilling from settings, modal and modeless opening, the font
 * button and Apply Text, and what shutdown writes to the settings file. Helpers find widgets by
 * object name and an "index" property, and type and click as a user would. run_modal drives a
 * modal command from a zero-delay timer that ends with Okay. Dialogs that delete themselves on
 * close are watched through QPointer after deferred deletes are let run.
 */
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/settings_commands.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "model/run_error.h"
#include "settings/private_profile.h"
#include "settings/ui/settings_dialog.h"
#include "support/settings_fakes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace flowrig;
using flowrig::settings_test::set_setting;
using flowrig::settings_test::SettingsHarness;

namespace {

// These texts are compared exactly as they appear in the message boxes, spelling included.
constexpr const char* kIncompatible = "Error : Incompatable data error has occured, adjust data";
constexpr const char* kOverflow = "Error : Calculation overflow has occured, adjust data";

// Several widgets share one object name and are told apart by their "index" property; nullptr when
// no widget has that index.
template <class T> T* indexed(QWidget* root, const char* name, int index)
{
    for (T* w : root->findChildren<T*>(name))
        if (w->property("index").toInt() == index)
            return w;
    return nullptr;
}

// The text a field shows, whatever kind of field it is.
QString field_text(QWidget* root, const char* name, int index = -1)
{
    // Index -1 takes the first widget of the name; a widget of any other type is passed over, and
    // "<missing>" makes a comparison fail with a readable value.
    for (QWidget* w : root->findChildren<QWidget*>(name)) {
        if (index >= 0 && w->property("index").toInt() != index)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            return p->toPlainText();
    }
    return "<missing>";
}

template <class T> T* named(QWidget* root, const char* name) { return root->findChild<T*>(name); }

// Replace a field's text by typing, as a user would.
void retype(QLineEdit* edit, const QString& text)
{
    // Select-all and Backspace empty the field before the new text is typed, so the edit goes
    // through the same key events a user's typing would.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void retype(QComboBox* combo, const QString& text)
{
    // An editable combo is typed into, which allows names outside its list such as "Light blue"; a
    // fixed combo is set with setCurrentText, which changes it only when the text matches one of
    // its items.
    if (combo->isEditable())
        retype(combo->lineEdit(), text);
    else
        combo->setCurrentText(text);
}

// A click on a check box's indicator (a click beyond its text does not toggle it).
void tick(QCheckBox* box)
{
    // x = 6, at half the height, lands on the indicator at the box's left edge.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void click(QWidget* root, const char* name)
{
    auto* b = named<QAbstractButton>(root, name);
    // A missing button records the failure and returns from this helper before any click.
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// What Okay or the close box leave behind is deleted once the event loop comes
// back; let that happen.
void let_deferred_deletes_run()
{
    // Processes the deleteLater requests left by Okay or the close box, so a QPointer to the
    // dialog reads null afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A main window with its own settings file in a temporary directory.
struct WindowHarness {
    explicit WindowHarness(const QString& ini_text = {})
    {
        // Any settings text is written before the window is made, so the window reads it at
        // startup; with no text there is no file at all.
        path = dir.filePath("flowrig.ini").toStdString();
        if (!ini_text.isEmpty()) {
            QFile f(QString::fromStdString(path));
            f.open(QIODevice::WriteOnly);
            f.write(ini_text.toUtf8());
        }
        // The window gets the harness's fake messages and file prompts, so its error boxes and
        // prompts are recorded for the tests.
        ctx.messages = &h.messages;
        ctx.files = &h.files;
        window = std::make_unique<MainWindow>(ctx, MainWindowOptions{0, path});
    }
    SettingsDialog* dialog() { return window->settings_dialog(); }
    std::string written(const char* section, const char* key)
    {
        // "(none)" stands for a key that is absent from the settings file.
        return PrivateProfile(path).get(section, key, "(none)");
    }

    QTemporaryDir dir;
    std::string path;
    SettingsHarness h;
    AppContext ctx;
    std::unique_ptr<MainWindow> window;
    DesignEditor& editor() { return window->editor(); }
};

// Run a modal command; `inside` runs while the modal dialog is up, then Okay
// closes it whatever `inside` found, so the test never blocks.
void run_modal(MainWindow& w, const std::function<void(QWidget* modal)>& inside)
{
    // Queued before the command, the zero-delay timer fires inside the modal dialog's own event
    // loop, where that dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        inside(modal);
        if (modal)
            if (auto* okay = named<QPushButton>(modal, "time_okay"))
                okay->click();
    });
    // "mnutime" is the command that opens the settings dialog modally in these tests.
    w.run_command("mnutime");
}

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initial_fields_and_window_shape();
    void apply_moves_fields_into_settings();
    void apply_reaches_the_main_window();
    void bad_input_ends_as_documented();
    void refill_touches_time_and_grid_fields_only();
    void startup_leaves_the_save_box_clear();
    void okay_and_close_box_lose_unapplied_edits();
    void colour_fields_show_design_texts_after_reopening();
    void properties_opens_modal_with_refill_once_applied();
    void properties_after_toolbar_time_is_modal();
    void toolbar_time_and_insert_text_are_modeless();
    void font_button_keeps_choice_until_apply_text();
    void apply_text_hands_label_to_canvas_and_closes();
    void apply_text_error_keeps_dialog_open();
    void edit_text_presets_text_page();
    void shutdown_writes_only_when_box_ticked();
    void grid_tab_shows_the_settings_after_any_path();
};

void SettingsDialogTest::initial_fields_and_window_shape()
{
    SettingsHarness h;
    SettingsDialog d(h.editor, h.tools, h.messages, &h.files);
    // The object name "processtime" is how the modal test recognises this dialog.
    QCOMPARE(d.objectName(), QString("processtime"));
    QCOMPARE(d.windowTitle(), QString("Process Settings"));
    // Neither minimise nor maximise is offered, the dialog deletes itself on close, and once shown
    // its size is fixed.
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(d.testAttribute(Qt::WA_DeleteOnClose));
    d.show();
    QCOMPARE(d.minimumSize(), d.maximumSize());

    QTabWidget* tabs = d.tabs();
    QCOMPARE(tabs->count(), 4);
    const char* tab_texts[] = {"Time/File", "Grid", "Colour/Line", "Text"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(tabs->tabText(i), QString(tab_texts[i]));

    struct Field {
        const char* name;
        int index; // -1: not an array element
        const char* text;
    };
    // The expected starting texts; pro_text 0 is the label text box and starts empty.
    const Field fields[] = {
        {"protime", -1, "1"},
        {"time_interval", -1, "0"},
        {"file_name_dir", -1, "c:\\data.dat"},
        {"grid_aspects", 0, "1788"},
        {"grid_aspects", 1, "9000"},
        {"grid_aspects", 2, "10"},
        {"grid_dec", -1, "00"},
        {"proback_color", -1, "White"},
        {"proline_colour", -1, "Black"},
        {"proline_style", -1, "Solid"},
        {"pro_text", 1, "10"},
        {"pro_text", 2, "10"},
        {"pro_text", 3, "50"},
        {"procolor_select", -1, "White"},
        {"pro_text", 0, ""},
    };
    for (const Field& f : fields)
        QVERIFY2(field_text(&d, f.name, f.index) == f.text, f.name);

    auto items = [](QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    const QStringList colours = {"Green", "Blue", "Dark green", "Yellow", "White", "Black"};
    for (const char* name : {"proback_color", "proline_colour", "procolor_select"}) {
        QCOMPARE(items(named<QComboBox>(&d, name)), colours);
        // The colour combos are editable, so a name outside the list can be typed.
        QVERIFY(named<QComboBox>(&d, name)->isEditable());
    }
    QCOMPARE(items(named<QComboBox>(&d, "grid_dec")),
             QStringList({".00", ".000", ".0000", ".00000", ".000000"}));
    QCOMPARE(items(named<QComboBox>(&d, "proline_style")),
             QStringList({"Solid", "Dash", "Dot", "Dash-Dot", "Inside Solid"}));

    auto* svdefault = named<QCheckBox>(&d, "svdefault");
    // svdefault is ticked but hidden and disabled; the box the user sees is save_default_box,
    // which starts clear.
    QVERIFY(svdefault->isChecked() && !svdefault->isEnabled() && svdefault->isHidden());
    QVERIFY(named<QLabel>(&d, "grid_colour_label")->isHidden());
    QVERIFY(!d.save_default_box()->isChecked());

    struct Caption {
        const char* name;
        const char* text;
    };
    const Caption captions[] = {{"Command1", "&Apply"},
                                {"Command2", "Apply &Text"},
                                {"time_okay", "&Okay"},
                                {"Command3", "&Font"},
                                {"default_set", "Save as default"},
                                {"Check1", "Strike text thru."},
                                {"Check2", "Underline text"}};
    for (const Caption& c : captions)
        QCOMPARE(named<QAbstractButton>(&d, c.name)->text(), QString(c.text));

    QStringList labels;
    for (QLabel* l : d.findChildren<QLabel*>())
        labels << l->text();
    for (const char* text :
         {"Process Time (minute) :", "Capture results intervals (seconds):",
          "File Directory and name to save data", "Height", "Width", "Cell Width",
          "Decimal placings", "Background Colour of Program :", "Line Colour :", "Line Style :",
          "LineWidth ::", "Double line distance :", "Arrow Head length : ",
          "Background Colour of Text :", "Font :", "Text :", "Colour :"})
        QVERIFY2(labels.contains(text), text);
}

void SettingsDialogTest::apply_moves_fields_into_settings()
{
    SettingsHarness h;
    h.tools.font_dialog = FontChoice{"Courier", true, false, 12};
    SettingsDialog d(h.editor, h.tools, h.messages, &h.files);
    d.show();

    // Apply stores the process time as typed, even text that is no number; only later steps reject
    // it.
    retype(named<QLineEdit>(&d, "protime"), "abc");
    retype(named<QLineEdit>(&d, "time_interval"), "5");
    retype(named<QLineEdit>(&d, "file_name_dir"), "c:\\run.dat");
    retype(indexed<QLineEdit>(&d, "grid_aspects", 0), "1500");
    retype(indexed<QLineEdit>(&d, "grid_aspects", 2), "900");
    retype(named<QComboBox>(&d, "grid_dec"), ".000");
    retype(named<QComboBox>(&d, "proline_colour"), "Light blue");
    retype(named<QComboBox>(&d, "proline_style"), "Dash-Dot");
    retype(indexed<QLineEdit>(&d, "pro_text", 1), "4");
    retype(indexed<QLineEdit>(&d, "pro_text", 3), "80");
    tick(d.save_default_box());
    click(&d, "Command1");

    const SettingsTable& t = h.editor.settings();
    QVERIFY(t.applied());
    // The settings table is addressed as (column, row): row 0 holds the process time at 1 and the
    // data file at 2's row 2, row 3 holds height, width and cell width, and row 4 holds the number
    // format and the save flag.
    QCOMPARE(t.at(1, 0), Cell("abc"));
    QCOMPARE(t.at(1, 1), Cell("5"));
    QCOMPARE(t.at(2, 2), Cell("c:\\run.dat"));
    QCOMPARE(t.at(0, 3), Cell("1500"));
    // The width field was not retyped, so its 9000 stays.
    QCOMPARE(t.at(1, 3), Cell("9000"));
    QCOMPARE(t.at(2, 3), Cell("900"));
    // The decimals choice ".000" is stored as the format "##.000".
    QCOMPARE(t.at(0, 4), Cell("##.000"));
    QCOMPARE(t.at(1, 4), Cell(1));
    const DrawSettings& draw = h.editor.draw();
    // "Dash-Dot" is item 3 of the style list, giving draw_style 3.
    QCOMPARE(draw.draw_style, 3);
    QCOMPARE(draw.draw_width, 4);
    QCOMPARE((std::array{draw.line_red, draw.line_green, draw.line_blue}),
             (std::array{255, 255, 0}));
    // Apply takes the font chosen earlier in the font prompt as the text font.
    QCOMPARE(h.tools.text_font.name, std::string("Courier"));
    // The arrow head length comes from pro_text 3, the 80 typed above.
    QCOMPARE(draw.arrow_head_length(), 80.0);
    QCOMPARE(draw.line_settings[0], Cell("Dash-Dot"));
    QCOMPARE(draw.line_settings[7], Cell(1));
    QVERIFY(h.messages.boxes.empty());
    QVERIFY(d.isVisible()); // Apply leaves the dialog open
}

void SettingsDialogTest::apply_reaches_the_main_window()
{
    WindowHarness wh;
    MainWindow& w = *wh.window;
    std::vector<std::string> redraws;
    SettingsDialog* d = w.settings_commands().show_modeless();
    // Each Apply asks for the connections to be redrawn once, three Applies in all.
    QObject::connect(d, &SettingsDialog::connections_redraw_requested,
                     [&] { redraws.push_back("redraw_lines"); });

    struct Case {
        const char* style;
        bool solid, dashed;
    };
    // Dash ticks Dashed, Solid ticks Solid, and Dash-Dot ticks neither menu entry.
    const Case cases[] = {
        {"Dash", false, true}, {"Dash-Dot", false, false}, {"Solid", true, false}};
    for (const Case& c : cases) {
        retype(named<QComboBox>(d, "proline_style"), c.style);
        click(d, "Command1");
        QCOMPARE(w.action("mnuprosolid")->isChecked(), c.solid);
        QCOMPARE(w.action("mnuprodashed")->isChecked(), c.dashed);
    }
    QCOMPARE(redraws.size(), size_t(3));

    retype(named<QComboBox>(d, "proback_color"), "Dark green");
    retype(indexed<QLineEdit>(d, "grid_aspects", 0), "3000");
    retype(indexed<QLineEdit>(d, "grid_aspects", 1), "6000");
    click(d, "Command1");
    QCOMPARE(w.canvas()->background(), QColor(0, 64, 0));
    // Grid sizes in the settings are passed through the canvas's to_pixels before they size the
    // grid.
    QCOMPARE(w.grid()->height(), w.canvas()->to_pixels(3000));
    QCOMPARE(w.grid()->width(), w.canvas()->to_pixels(6000));

    // A size far beyond the screen is held to what a widget takes, without a fault.
    retype(indexed<QLineEdit>(d, "grid_aspects", 0), "1e30");
    click(d, "Command1");
    QVERIFY(w.grid()->height() > 0);
    QVERIFY(wh.h.messages.boxes.empty());
}

void SettingsDialogTest::bad_input_ends_as_documented()
{
    struct Case {
        const char* name;
        int index;
        const char* text;
        const char* box;         // expected error box, or nullptr
        bool background_applied; // whether Apply got to the main window's background
        bool grid_height_stored;
    };
    // How far Apply gets shows in two witnesses: whether the background was sent and whether the
    // grid height was stored. A bad height stops before it is stored but after the background; a
    // bad width stops after the height; a line width of 300 or -5 stops before the background;
    // non-numeric line width, colour and arrow length raise no box.
    const Case cases[] = {
        {"grid_aspects", 0, "abc", kIncompatible, true, false},
        {"grid_aspects", 0, "", kIncompatible, true, false},
        {"grid_aspects", 1, "12x", kIncompatible, true, true},
        {"pro_text", 1, "300", kOverflow, false, false},
        {"pro_text", 1, "-5", kOverflow, false, false},
        {"pro_text", 1, "abc", nullptr, true, true},
        {"proback_color", -1, "xyz", nullptr, true, true},
        {"pro_text", 3, "long", nullptr, true, true},
    };
    for (const Case& c : cases) {
        SettingsHarness h;
        int backgrounds = 0;
        // Each case starts from height 1788 and types 2000, so a stored "2000" proves Apply
        // reached the grid height.
        h.set(0, 3, Cell(1788));
        SettingsDialog d(h.editor, h.tools, h.messages, &h.files);
        QObject::connect(&d, &SettingsDialog::background_changed,
                         [&](std::uint32_t) { ++backgrounds; });
        d.show();
        retype(indexed<QLineEdit>(&d, "grid_aspects", 0), "2000");
        if (c.index >= 0)
            retype(indexed<QLineEdit>(&d, c.name, c.index), c.text);
        else
            retype(named<QComboBox>(&d, c.name), c.text);
        click(&d, "Command1");

        if (c.box) {
            QCOMPARE(h.messages.boxes.size(), size_t(1));
            QCOMPARE(h.messages.boxes[0].text, std::string(c.box));
            QCOMPARE(h.messages.boxes[0].title, std::string("Flowrig"));
        } else {
            QVERIFY2(h.messages.boxes.empty(), c.text);
        }
        QCOMPARE(backgrounds, c.background_applied ? 1 : 0);
        QCOMPARE(h.editor.settings().at(0, 3) == Cell("2000"), c.grid_height_stored);
        // In every case, error or none, Apply leaves the dialog open.
        QVERIFY(d.isVisible());
    }
}

void SettingsDialogTest::refill_touches_time_and_grid_fields_only()
{
    struct Case {
        Cell save;
        bool ticked;
    };
    // The save flag ticks the box both as number 1 and as text "1"; 0 and an empty cell leave it
    // clear.
    const Case cases[] = {{Cell(1), true}, {Cell(0), false}, {Cell(), false}, {Cell("1"), true}};
    for (const Case& c : cases) {
        SettingsHarness h;
        SettingsTable t;
        t.at(1, 0) = Cell("abc");
        t.at(1, 1) = Cell(30);
        // (2,2) stays empty: an empty field
        t.at(0, 3) = Cell(1500);
        t.at(1, 3) = Cell("8000");
        t.at(2, 3) = Cell(1350);
        t.at(0, 4) = Cell("##.000");
        t.at(1, 4) = c.save;
        h.editor.start_settings(t, h.editor.draw());
        SettingsDialog d(h.editor, h.tools, h.messages, &h.files);
        // These colour and text fields are changed before the refill, to show that
        // load_settings_dialog leaves them alone.
        retype(named<QComboBox>(&d, "proline_colour"), "Green");
        retype(indexed<QLineEdit>(&d, "pro_text", 2), "77");
        retype(named<QComboBox>(&d, "procolor_select"), "Blue");
        d.load_settings_dialog();

        QCOMPARE(named<QLineEdit>(&d, "protime")->text(), QString("abc"));
        QCOMPARE(named<QLineEdit>(&d, "time_interval")->text(), QString("30"));
        QCOMPARE(named<QLineEdit>(&d, "file_name_dir")->text(), QString(""));
        QCOMPARE(indexed<QLineEdit>(&d, "grid_aspects", 0)->text(), QString("1500"));
        QCOMPARE(indexed<QLineEdit>(&d, "grid_aspects", 1)->text(), QString("8000"));
        QCOMPARE(indexed<QLineEdit>(&d, "grid_aspects", 2)->text(), QString("1350"));
        // The stored "##.000" shows in the box as ".000".
        QCOMPARE(d.decimals_box()->currentText(), QString(".000")); // as the box names it
        QCOMPARE(d.save_default_box()->isChecked(), c.ticked);
        QCOMPARE(named<QComboBox>(&d, "proline_colour")->currentText(), QString("Green"));
        QCOMPARE(indexed<QLineEdit>(&d, "pro_text", 2)->text(), QString("77"));
        QCOMPARE(named<QComboBox>(&d, "procolor_select")->currentText(), QString("Blue"));
    }
}

void SettingsDialogTest::startup_leaves_the_save_box_clear()
{
    // The file says save=1 and height 2000; the settings take the flag, but the dialog made at
    // startup keeps its box clear.
    WindowHarness wh("[settings]\ntime=5\n[grid]\nsave=1\nheight=2000\n");
    QVERIFY(wh.window->has_settings_dialog());
    SettingsDialog* d = wh.dialog();
    QCOMPARE(wh.editor().settings().at(1, 4), Cell(1));
    QVERIFY(!d->save_default_box()->isChecked());
    // With no decimals key in the file the box shows ".00".
    QCOMPARE(d->decimals_box()->currentText(), QString(".00"));
    QCOMPARE(named<QLineEdit>(d, "protime")->text(), QString("5"));
    QCOMPARE(indexed<QLineEdit>(d, "grid_aspects", 0)->text(), QString("2000"));

    // The first Apply with the box still at ".00" chooses "##.00".
    click(d, "Command1");
    // ".00" is applied as "##.00".
    QCOMPARE(wh.editor().settings().at(0, 4), Cell("##.00"));
}

void SettingsDialogTest::okay_and_close_box_lose_unapplied_edits()
{
    for (bool by_okay : {true, false}) {
        WindowHarness wh;
        QPointer<SettingsDialog> d = wh.window->settings_commands().show_modeless();
        retype(named<QLineEdit>(d, "protime"), "9");
        retype(named<QLineEdit>(d, "time_interval"), "4");
        click(d, "Command1");
        // The 25 is typed after the last Apply and is lost when the dialog closes.
        retype(named<QLineEdit>(d, "protime"), "25");
        if (by_okay)
            click(d, "time_okay");
        else
            d->close();
        let_deferred_deletes_run();
        QVERIFY(d.isNull());
        QVERIFY(!wh.window->has_settings_dialog());
        QCOMPARE(wh.editor().settings().at(1, 0), Cell("9"));

        SettingsDialog* fresh = wh.dialog();
        // A dialog made afresh refills from the applied 9 and 4, whether the old one went by Okay
        // or by the close box.
        QCOMPARE(named<QLineEdit>(fresh, "protime")->text(), QString("9"));
        QCOMPARE(named<QLineEdit>(fresh, "time_interval")->text(), QString("4"));
        QCOMPARE(fresh->decimals_box()->currentText(), QString(".00"));
    }
}

void SettingsDialogTest::colour_fields_show_design_texts_after_reopening()
{
    WindowHarness wh;
    QPointer<SettingsDialog> d = wh.window->settings_commands().show_modeless();
    retype(named<QComboBox>(d, "proline_colour"), "Green");
    click(d, "Command1");
    click(d, "time_okay");
    let_deferred_deletes_run();

    QString line_colour;
    run_modal(*wh.window, [&](QWidget* modal) {
        if (modal)
            line_colour = named<QComboBox>(modal, "proline_colour")->currentText();
    });
    // The reopened field shows "Black" although Green was applied; the draw colour itself holds
    // the applied green.
    QCOMPARE(line_colour, QString("Black"));
    QCOMPARE(wh.editor().draw().line_green, 255);
    QCOMPARE(wh.editor().draw().line_red, 0);
}

void SettingsDialogTest::properties_opens_modal_with_refill_once_applied()
{
    struct Case {
        bool applied_first;
        const char* shown; // protime while modal; "3" applied, "7" typed since
        const char* decimals;
    };
    // Without an earlier Apply the existing dialog becomes modal as it stands, still showing the
    // typed "7"; after an Apply it is refilled, giving "3" and ".00" in place of the typed
    // ".000000".
    const Case cases[] = {{false, "7", ".00"}, {true, "3", ".00"}};
    for (const Case& c : cases) {
        WindowHarness wh;
        SettingsDialog* d = wh.dialog();
        if (c.applied_first) {
            retype(named<QLineEdit>(d, "protime"), "3");
            click(d, "Command1");
        }
        retype(named<QLineEdit>(d, "protime"), "7");
        if (c.applied_first)
            retype(d->decimals_box(), ".000000");

        QPointer<SettingsDialog> seen;
        bool modal_flag = false;
        QString protime, decimals;
        run_modal(*wh.window, [&](QWidget* modal) {
            seen = qobject_cast<SettingsDialog*>(modal);
            if (!seen)
                return;
            modal_flag = seen->isModal();
            protime = named<QLineEdit>(seen, "protime")->text();
            decimals = seen->decimals_box()->currentText();
        });
        // After the modal command returns, the dialog has been deleted and the window holds none.
        QVERIFY(seen.isNull()); // closed and gone once exec returns
        QVERIFY(modal_flag);
        QCOMPARE(protime, QString(c.shown));
        QCOMPARE(decimals, QString(c.decimals));
        QVERIFY(!wh.window->has_settings_dialog());
    }
}

void SettingsDialogTest::properties_after_toolbar_time_is_modal()
{
    WindowHarness wh;
    // The toolbar's "time" shows the dialog modeless; the modal command then opens it modally in
    // its place.
    wh.window->run_command("time");
    QVERIFY(wh.dialog()->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    bool was_modal = false;
    run_modal(*wh.window,
              [&](QWidget* modal) { was_modal = modal && modal->objectName() == "processtime"; });
    QVERIFY(was_modal);
    QVERIFY(!wh.window->has_settings_dialog());
}

void SettingsDialogTest::toolbar_time_and_insert_text_are_modeless()
{
    for (const char* command : {"time", "mnuinserttext"}) {
        WindowHarness wh;
        retype(named<QLineEdit>(wh.dialog(), "protime"), "7"); // typed, never applied
        // The settings now differ from what the dialog shows, so a refill would change the process
        // time field.
        set_setting(wh.editor(), 1, 0, Cell("2"));
        set_setting(wh.editor(), 0, 0, Cell::boolean(true));
        wh.window->run_command(command);
        SettingsDialog* d = wh.dialog();
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        // An existing dialog is not refilled.
        QCOMPARE(named<QLineEdit>(d, "protime")->text(), QString("7"));
        if (std::string(command) == "mnuinserttext")
            QCOMPARE(d->tabs()->currentIndex(), 3);
        // Esc neither hides nor closes it.
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(d->isVisible());

        // One made anew refills itself.
        click(d, "time_okay");
        let_deferred_deletes_run();
        wh.window->run_command(command);
        QCOMPARE(named<QLineEdit>(wh.dialog(), "protime")->text(), QString("2"));
        QVERIFY(wh.dialog()->isVisible());
    }
}

void SettingsDialogTest::font_button_keeps_choice_until_apply_text()
{
    SettingsHarness h;
    h.tools.font_dialog = FontChoice{"Sans", false, false, 9};
    h.tools.text_font = h.tools.font_dialog;
    SettingsDialog d(h.editor, h.tools, h.messages, &h.files);
    d.show();

    // An empty next_font stands for a cancelled font prompt, which leaves the kept choice as it
    // was.
    h.files.next_font = std::nullopt; // cancelled
    click(&d, "Command3");
    QCOMPARE(h.tools.font_dialog.name, std::string("Sans"));

    h.files.next_font = FontChoice{"Courier", true, true, 14};
    click(&d, "Command3");
    // The fake records each font offered to the prompt; the second prompt was offered Sans, since
    // the first was cancelled.
    QCOMPARE(h.files.offered.size(), size_t(2));
    QCOMPARE(h.files.offered[1].name, std::string("Sans"));
    QCOMPARE(h.tools.font_dialog.name, std::string("Courier"));
    // The chosen font stays in font_dialog until Apply Text takes it.
    QCOMPARE(h.tools.text_font.name, std::string("Sans")); // not yet taken

    // The next opening offers the kept choice, and a cancel keeps it.
    h.files.next_font = std::nullopt;
    click(&d, "Command3");
    QCOMPARE(h.files.offered[2].name, std::string("Courier"));
    QCOMPARE(h.tools.font_dialog.name, std::string("Courier"));
    QVERIFY(d.isVisible());
}

void SettingsDialogTest::apply_text_hands_label_to_canvas_and_closes()
{
    struct Case {
        const char* colour;
        std::array<int, 3> rgb; // the text background starts white
        bool strike, underline;
    };
    // Colour names are matched regardless of case, as "white" shows; each rgb is the text
    // background Apply Text must set.
    const Case cases[] = {
        {"Light blue", {255, 255, 0}, true, false},
        {"white", {255, 255, 255}, false, true},
        {"Dark green", {0, 64, 0}, false, false},
    };
    for (const Case& c : cases) {
        WindowHarness wh;
        const Flowsheet& sheet = wh.editor().sheet();
        const ToolState& tools = wh.window->tool_state();
        wh.h.files.next_font = FontChoice{"Courier", true, false, 12};

        wh.window->run_command("mnuinserttext");
        QPointer<SettingsDialog> d = wh.dialog();
        auto* text = indexed<QPlainTextEdit>(d, "pro_text", 0);
        text->setFocus();
        QTest::keyClicks(text, "Tank A");
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, "feed");
        if (c.strike)
            tick(named<QCheckBox>(d, "Check1"));
        if (c.underline)
            tick(named<QCheckBox>(d, "Check2"));
        retype(named<QComboBox>(d, "procolor_select"), c.colour);
        // The font prompt returns Courier bold, which Apply Text then hands over.
        click(d, "Command3");
        click(d, "Command2");

        // The canvas took it as a new label.
        QCOMPARE(sheet.labels.label_count, 1);
        const LabelEntry& label = sheet.labels.entry(0);
        // label[2] holds the text, label[7] the strike flag and label[8] the underline flag, each
        // stored as 1 or 0.
        QCOMPARE(label[2], Cell("Tank A\r\nfeed")); // a typed break is CR LF
        QCOMPARE(label[7], Cell(c.strike ? 1 : 0));
        QCOMPARE(label[8], Cell(c.underline ? 1 : 0));
        QCOMPARE(tools.text_font.name, std::string("Courier"));
        QVERIFY(tools.text_font.bold);
        QCOMPARE((std::array{tools.text_red, tools.text_green, tools.text_blue}), c.rgb);
        // Apply Text does not mark the settings as applied.
        QVERIFY(!wh.editor().settings().applied()); // Apply Text is not Apply
        let_deferred_deletes_run();
        QVERIFY(d.isNull());
    }
}

void SettingsDialogTest::apply_text_error_keeps_dialog_open()
{
    SettingsHarness h;
    // Edit mode with no label present makes Apply Text fail with error 9.
    h.tools.text_edit_mode = true; // and no label to restyle
    h.tools.font_dialog = FontChoice{"Courier", false, false, 10};
    // Made on the heap because the dialog deletes itself on close; the guard shows it was not
    // deleted, and it is deleted by hand at the end.
    auto* d = new SettingsDialog(h.editor, h.tools, h.messages, &h.files);
    QPointer<SettingsDialog> guard(d);
    d->show();
    retype(named<QComboBox>(d, "procolor_select"), "Black");
    click(d, "Command2");
    QCOMPARE(h.messages.boxes.size(), size_t(1));
    QCOMPARE(h.messages.boxes[0].text,
             std::string("Error : Undetermined error has occured 9") + error_description(9));
    // The steps before the error stay done; the dialog is not closed.
    QCOMPARE(h.tools.text_font.name, std::string("Courier"));
    QCOMPARE(h.tools.text_red, 0);
    let_deferred_deletes_run();
    QVERIFY(!guard.isNull() && guard->isVisible());
    delete d;
}

void SettingsDialogTest::edit_text_presets_text_page()
{
    WindowHarness wh;
    SettingsDialog* d = wh.dialog();
    retype(named<QComboBox>(d, "procolor_select"), "Green");
    tick(named<QCheckBox>(d, "Check2"));

    // Takes the text, strike and underline flags: the text page is opened on the dialog that
    // already exists, the strike preset ticks Check1, and the underline preset clears the Check2
    // ticked above.
    wh.window->settings_commands().show_text_page("Pump house", true, false);
    QCOMPARE(wh.dialog(), d);
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    QCOMPARE(d->tabs()->currentIndex(), 3);
    QCOMPARE(indexed<QPlainTextEdit>(d, "pro_text", 0)->toPlainText(), QString("Pump house"));
    QVERIFY(named<QCheckBox>(d, "Check1")->isChecked());
    QVERIFY(!named<QCheckBox>(d, "Check2")->isChecked());
    // The colour typed before the preset is kept.
    QCOMPARE(named<QComboBox>(d, "procolor_select")->currentText(), QString("Green"));

    // After a close the page comes back with its design texts, apart from the preset.
    click(d, "time_okay");
    let_deferred_deletes_run();
    wh.window->settings_commands().show_text_page("Second", false, true);
    SettingsDialog* fresh = wh.dialog();
    QCOMPARE(indexed<QPlainTextEdit>(fresh, "pro_text", 0)->toPlainText(), QString("Second"));
    // The fresh dialog shows the design's colour text, White, while the text and the underline box
    // come from the preset.
    QCOMPARE(named<QComboBox>(fresh, "procolor_select")->currentText(), QString("White"));
    QVERIFY(named<QCheckBox>(fresh, "Check2")->isChecked());
}

void SettingsDialogTest::shutdown_writes_only_when_box_ticked()
{
    enum class Before { Nothing, CloseDialog, TickBox, ApplyTicked, ApplyClear, ApplyTextTime };
    struct Case {
        const char* name;
        const char* file_save;
        Before before;
        bool from_exit;
        const char* decimals; // written value, "(none)" when not written
        const char* time;     // written process time, "(none)" when not written
        const char* box;      // the error box shown, or nullptr
    };
    // With save=1 in the file and the dialog untouched, nothing is written; once that dialog is
    // closed, Exit writes "##.00" and time 1. A ticked box writes whether or not the file says
    // save, with ".00" rather than "##.00" when shutdown comes from the close box. An applied
    // clear box writes nothing.
    const Case cases[] = {
        {"untouched, file says save", "1", Before::Nothing, true, "(none)", "(none)", nullptr},
        {"closed once, file says save", "1", Before::CloseDialog, true, "##.00", "1", nullptr},
        {"box ticked, Exit", "0", Before::TickBox, true, "##.00", "1", nullptr},
        {"box ticked, close box", "0", Before::TickBox, false, ".00", "1", nullptr},
        {"applied ticked, closed, Exit", "0", Before::ApplyTicked, true, "##.000", "3", nullptr},
        {"applied clear, closed, Exit", "1", Before::ApplyClear, true, "(none)", "(none)", nullptr},
        // A process time that is no number stops the writing at its key.
        {"applied text time", "0", Before::ApplyTextTime, true, "(none)", "(none)", kIncompatible},
    };
    for (const Case& c : cases) {
        WindowHarness wh(QString("[grid]\nsave=%1\n").arg(c.file_save));
        MainWindow& w = *wh.window;
        SettingsDialog* d = wh.dialog();
        switch (c.before) {
        case Before::Nothing: break;
        case Before::CloseDialog:
            d->close();
            let_deferred_deletes_run();
            break;
        case Before::TickBox: tick(d->save_default_box()); break;
        case Before::ApplyTicked:
        case Before::ApplyClear:
        case Before::ApplyTextTime:
            // The box is set directly rather than clicked, so one branch covers both ticked and
            // clear.
            d->save_default_box()->setChecked(c.before != Before::ApplyClear);
            retype(d->decimals_box(), ".000");
            // "three" is stored by Apply, and shutdown reports it with the box; neither key is
            // written then.
            retype(named<QLineEdit>(d, "protime"),
                   c.before == Before::ApplyTextTime ? "three" : "3");
            click(d, "Command1");
            click(d, "time_okay");
            let_deferred_deletes_run();
            break;
        }
        // true for Exit, false for the window's close box.
        w.shutdown(c.from_exit);
        QVERIFY2(wh.written("grid", "decimals") == c.decimals, c.name);
        QVERIFY2(wh.written("settings", "time") == c.time, c.name);
        QCOMPARE(wh.h.messages.boxes.size(), size_t(c.box ? 1 : 0));
        if (c.box)
            QCOMPARE(wh.h.messages.boxes[0].text, std::string(c.box));
    }
}

QTEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"

// Whatever came before (a label inserted, a design opened, an Apply of the first tab),
// a dialog made afresh shows the settings' grid fields, and Apply keeps the number
// format: the design and the run's grid go on showing "100.00".
void SettingsDialogTest::grid_tab_shows_the_settings_after_any_path()
{
    enum class Before { InsertText, OpenDesign, ApplyThenOkay };
    struct Case {
        const char* name;
        Before before;
    };
    const Case cases[] = {
        {"Insert, Text; Apply Text", Before::InsertText},
        {"a design opened", Before::OpenDesign},
        {"a design opened; Apply; Okay", Before::ApplyThenOkay},
    };
    // FLOWRIG_TEST_DATA is a compile-time path to the test data folder.
    const QString design = QString(FLOWRIG_TEST_DATA) + "/designs/handwritten.pro";
    for (const Case& c : cases) {
        WindowHarness wh;
        // The grid texts the settings hold when the window is made; every path must end with a
        // dialog showing these.
        const std::array<QString, 3> grid = {
            QString::fromStdString(wh.editor().settings().at(0, 3).text()),
            QString::fromStdString(wh.editor().settings().at(1, 3).text()),
            QString::fromStdString(wh.editor().settings().at(2, 3).text())};
        switch (c.before) {
        case Before::InsertText: {
            wh.window->run_command("mnuinserttext");
            auto* text = indexed<QPlainTextEdit>(wh.dialog(), "pro_text", 0);
            text->setFocus();
            QTest::keyClicks(text, "x");
            // Choosing a font needs no prompt answer set: the fake's next_font is left as it is.
            click(wh.dialog(), "Command3");
            break;
        }
        case Before::OpenDesign:
        case Before::ApplyThenOkay:
            // open_design_file reports whether the design opened.
            QVERIFY(open_design_file(*wh.window, design.toStdString()));
            if (c.before == Before::ApplyThenOkay) {
                wh.window->run_command("time");
                click(wh.dialog(), "Command1");
                click(wh.dialog(), "time_okay");
            }
            break;
        }
        let_deferred_deletes_run();

        QString decimals;
        std::array<QString, 3> shown;
        run_modal(*wh.window, [&](QWidget* modal) {
            auto* d = qobject_cast<SettingsDialog*>(modal);
            if (!d)
                return;
            decimals = d->decimals_box()->currentText();
            for (int i = 0; i < 3; ++i)
                shown[static_cast<size_t>(i)] = indexed<QLineEdit>(d, "grid_aspects", i)->text();
            // Apply inside the modal dialog must keep the number format "##.00".
            click(d, "Command1");
        });
        QCOMPARE(decimals, QString(".00"));
        QCOMPARE(shown, grid);
        QCOMPARE(wh.editor().settings().at(0, 4), Cell("##.00"));
    }
}
