/*
 * GUI tests that drive a MainWindow built on fakes through menu commands, mouse events and
 * shortcut keys, and check that undo and redo restore the design exactly, that open, new and close
 * ask about unsaved changes, and that undo waits while a run is in progress. Bench owns the window
 * and supplies input helpers. Bench::build lays out a standard design and marks it clean, so each
 * test starts from an unmodified baseline. Bench::state and the saved-file reads turn the design
 * into strings, so a whole design can be compared at once. The edit_cases table supplies the rows
 * of the data-driven undo test.
 */
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/settings_commands.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "files/design_file.h"
#include "settings/ui/settings_dialog.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"
#include "support/dialogs_fakes.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sstream>

using namespace flowrig;
using namespace flowrig::testing;

namespace {

// One main window on the fakes, with a pump feeding vessel 0, a spare vessel 1, a
// line and a label to edit; the history starts clean after it.
struct Bench {
    // Declared before app and window, so members are destroyed in reverse order: the window first
    // and the temporary directory last, after everything that may still use its paths.
    QTemporaryDir dir;
    FakeApp app;
    std::unique_ptr<MainWindow> window;

    // The settings file goes into the temporary directory. The window is shown and the constructor
    // waits until it is active, because later key clicks only reach menu shortcuts in the active
    // window. If that wait fails, QVERIFY returns from the constructor and program_dir stays
    // unset.
    Bench()
    {
        window = std::make_unique<MainWindow>(
            app.ctx, MainWindowOptions{0, dir.filePath("flowrig.ini").toStdString()});
        window->resize(900, 700);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        app.ctx.program_dir = dir.path().toStdString();
    }
    AppContext& ctx() { return app.ctx; }
    const Flowsheet& sheet() { return editor().sheet(); }
    ToolState& tools() { return window->tool_state(); }
    // Apply Text's two ways, as the Text page takes them: a new label in the current
    // text font and background, or (after Edit text) the current label restyled.
    void insert_text(const std::string& text, bool strike, bool underline)
    {
        // Uses whatever tools().text_font holds now; only apply_text copies font_dialog into it
        // first.
        editor().insert_label(
            {text, tools().text_font, strike, underline, tools().text_background()});
    }
    // text_font is taken from font_dialog before either branch, so a new label and a restyle both
    // pick up font changes made in the dialog. The restyle branch dereferences
    // tools().current_label, so that must be set. It then leaves edit mode, and the next call
    // inserts again.
    void apply_text(const std::string& text, bool strike, bool underline)
    {
        tools().text_font = tools().font_dialog;
        if (!tools().text_edit_mode) {
            insert_text(text, strike, underline);
            return;
        }
        editor().restyle_label(*tools().current_label, {text, tools().text_font, strike, underline,
                                                        tools().text_background()});
        tools().text_edit_mode = false;
    }
    Canvas& canvas() { return *window->canvas(); }
    DesignEditor& editor() { return window->editor(); }
    void run(const char* command) { window->run_command(command); }
    QAction* undo() { return window->menu().mnuundo; }
    QAction* redo() { return window->menu().mnuredo; }

    // Press on an item, move over the canvas and release at `to` (canvas pixels).
    void drag(QGraphicsItem* item, QPoint to) { testing::drag_to(canvas(), *item, to); }
    void click_canvas(QPoint at) { QTest::mouseClick(&canvas(), Qt::LeftButton, {}, at); }
    // Open an item's property dialog as the user does: a right press on its icon.
    QWidget* properties(Kind kind, int n)
    {
        // The press and the release both go to the icon's centre. The returned dialog is looked up
        // by the kind's dialog object name, so it is null if none opened.
        IconItem* icon = canvas().icon(kind, n);
        testing::send_mouse(canvas(), QEvent::MouseButtonPress, testing::centre_of(canvas(), *icon),
                            Qt::RightButton);
        testing::send_mouse(canvas(), QEvent::MouseButtonRelease,
                            testing::centre_of(canvas(), *icon), Qt::RightButton);
        return window->findChild<QWidget*>(kind_info(kind).dialog);
    }
    // Picks Vessel as the outlet equipment, types its number, then presses Apply before OK, as a
    // user would.
    void link_pump_to_vessel(int vessel)
    {
        QWidget* d = properties(Kind::Pump, 0);
        pick(d, "item_out_equip", "Vessel");
        type_into(d, "num_out_item", QString::number(vessel));
        apply(d);
        okay(d);
    }

    // After these three commands the code moves Pump 0, Vessel 0 and Vessel 1 to fixed spots. It
    // links the pump to vessel 0, draws a horizontal line from (100,380) to (250,380), and places
    // the label "Feed" at (450,250). set_clean makes this the unmodified point, which the tests
    // check with is_modified.
    void build()
    {
        run("gand");
        run("nand");
        run("nand");
        drag(canvas().icon(Kind::Pump, 0), {100, 300});
        drag(canvas().icon(Kind::Vessel, 0), {300, 300});
        drag(canvas().icon(Kind::Vessel, 1), {300, 420});
        link_pump_to_vessel(0);
        run("mnuproline");
        click_canvas({100, 380});
        click_canvas({250, 380});
        insert_text("Feed", false, false);
        drag(canvas().text_label(0), {450, 250});
        editor().set_clean();
    }

    // The design as a file holds it, and what the canvas shows.
    std::string state()
    {
        // Serialises a value copy of the sheet. Every item and label placement is appended as
        // shown,left,top, so the comparison also covers visibility and position.
        Flowsheet copy = sheet();
        std::ostringstream out;
        out << write_design(copy, editor().settings());
        for (const Placement& p : copy.item_places)
            out << p.shown << ',' << p.left << ',' << p.top << ';';
        for (const Placement& p : copy.label_places)
            out << p.shown << ',' << p.left << ',' << p.top << ';';
        return out.str();
    }
};

using Edit = std::function<void(Bench&)>;

// name becomes the data row's name. edit runs on an already built Bench. undo_text is the exact
// Undo menu text expected right after the edit, mnemonic ampersand included.
struct EditCase {
    const char* name;
    Edit edit;
    const char* undo_text;
};

// Built once on first use. The data function and the test both index this same list by row number,
// so their order must match.
const std::vector<EditCase>& edit_cases()
{
    static const std::vector<EditCase> cases = {
        {"place from the Insert menu", [](Bench& b) { b.run("mnupump"); }, "&Undo Place Pump 1"},
        {"place from the toolbar", [](Bench& b) { b.run("nor"); }, "&Undo Place Flowmeter 0"},
        {"drag ending in a drop",
         [](Bench& b) {
             // Moves the pump from (100,300) to (150,500).
             b.drag(b.canvas().icon(Kind::Pump, 0), {150, 500});
         },
         "&Undo Move Pump 0"},
        {"drag of a label",
         [](Bench& b) {
             b.drag(b.canvas().text_label(0), {500, 500});
         },
         "&Undo Move Text 0"},
        {"Apply relinking to another vessel", [](Bench& b) { b.link_pump_to_vessel(1); },
         "&Undo Change Pump 0"},
        {"delete an item with its links",
         [](Bench& b) {
             // After this command, a double-click on Vessel 0 deletes it along with the pump's
             // link to it, going by the expected undo text.
             b.run("mnuedititem");
             IconItem* vessel = b.canvas().icon(Kind::Vessel, 0);
             testing::double_click_on(b.canvas(), *vessel);
         },
         "&Undo Delete Vessel 0"},
        {"Clear all", [](Bench& b) { b.run("mnuclearall"); }, "&Undo Clear All"},
        {"insert a label", [](Bench& b) { b.insert_text("Tank", true, false); },
         "&Undo Insert Text 1"},
        {"restyle a label",
         [](Bench& b) {
             // Bold is set in the dialog font before Edit text, so the restyle changes the font as
             // well as the text and the underline.
             b.tools().font_dialog.bold = true;
             b.run("mnueditext");
             b.apply_text("Feed line", false, true);
         },
         "&Undo Edit Text 0"},
        {"delete a label",
         [](Bench& b) {
             // Same pattern as deleting an item: the command first, then a double-click on label
             // 0.
             b.run("delete");
             LabelItem* label = b.canvas().text_label(0);
             testing::double_click_on(b.canvas(), *label);
         },
         "&Undo Delete Text 0"},
        {"draw a line",
         [](Bench& b) {
             b.run("mnuproline");
             b.click_canvas({400, 480});
             b.click_canvas({500, 530});
         },
         "&Undo Draw Line"},
        {"draw a double line",
         [](Bench& b) {
             b.run("mnuprodline");
             b.click_canvas({400, 480});
             b.click_canvas({500, 480});
         },
         "&Undo Draw Double Line"},
        {"draw an arrow",
         [](Bench& b) {
             b.run("mnuproarrow");
             b.click_canvas({400, 480});
             b.click_canvas({500, 540});
         },
         "&Undo Draw Arrow"},
        {"draw a circle",
         [](Bench& b) {
             b.run("mnuprocircle");
             b.click_canvas({450, 500});
             b.click_canvas({480, 500});
         },
         "&Undo Draw Circle"},
        {"draw a rectangle",
         [](Bench& b) {
             b.run("mnuprosquare");
             b.click_canvas({400, 480});
             b.click_canvas({500, 540});
         },
         "&Undo Draw Rectangle"},
        {"delete box",
         [](Bench& b) {
             // The box from (90,370) to (260,390) encloses the line from build, since x 90..260
             // covers 100..250 and y 370..390 covers 380.
             b.run("mnudeleteline");
             b.click_canvas({90, 370});
             b.click_canvas({260, 390});
         },
         "&Undo Delete Lines"},
        {"settings Apply",
         [](Bench& b) {
             // Both typed values go through the dialog's Command1 button, and together they must
             // make a single history step.
             SettingsDialog* d = b.window->settings_commands().show_modeless();
             type_into(d, "protime", "7");
             type_into(d, "grid_aspects", "2500");
             click(d, "Command1");
         },
         "&Undo Change Settings"},
    };
    return cases;
}

} // namespace

class DesignEditorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quiet_offscreen_warnings(); }

    // One row per edit case, named after the case and carrying its index.
    void every_edit_undoes_and_redoes_to_the_same_bytes_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < edit_cases().size(); ++i)
            QTest::newRow(edit_cases()[i].name) << int(i);
    }
    // Each row gets a fresh Bench, so the edits do not affect each other.
    void every_edit_undoes_and_redoes_to_the_same_bytes()
    {
        QFETCH(int, row);
        const EditCase& c = edit_cases()[size_t(row)];
        Bench b;
        b.build();
        QVERIFY(!b.editor().is_modified());
        const std::string before = b.state();
        // The history position before the edit. Each edit must advance it by exactly one.
        const int steps = b.editor().history().index();
        c.edit(b);
        const std::string after = b.state();
        QVERIFY(after != before);
        QVERIFY(b.editor().is_modified());
        QCOMPARE(b.undo()->text(), QString(c.undo_text));
        QCOMPARE(b.editor().history().index(), steps + 1); // one edit, one step

        // The keys reach the menu's shortcuts in the active main window.
        b.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b.window.get()));
        // Ctrl+Z must return to the exact baseline string and also to the clean state.
        QTest::keyClick(b.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(b.editor().history().index(), steps);
        QCOMPARE(b.state(), before);
        QVERIFY(!b.editor().is_modified());
        // Ctrl+Shift+Z redoes. Below, undo is run through the menu command and redo through
        // Ctrl+Y, so both shortcut forms and the command path are covered.
        QTest::keyClick(b.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(b.state(), after);
        b.run("mnuundo");
        QTest::keyClick(b.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(b.state(), after);
        // No message box may appear anywhere in the cycle.
        QVERIFY(b.app.messages.boxes.empty());
    }

    // Undo and redo in any order give the design back byte for byte as the save
    // after the original edit wrote it (saving also turns blank cells into 0 in the
    // tables, as a save does between the edits).
    void undo_and_redo_give_the_saved_bytes_in_any_order()
    {
        Bench b;
        const QString file = b.dir.filePath("step.pro");
        // Saves to the file and reads the bytes back. states[0] is therefore the empty design as a
        // fresh window saves it.
        auto saved = [&] {
            b.editor().save_design(file.toStdString());
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            return f.readAll().toStdString();
        };
        std::vector<std::string> states{saved()};
        // Runs one edit and records the saved bytes after it, so states[i] is the file after i
        // edits.
        auto step = [&](const std::function<void()>& edit) {
            edit();
            states.push_back(saved());
        };
        step([&] { b.run("gand"); });
        step([&] { b.drag(b.canvas().icon(Kind::Pump, 0), {150, 400}); });
        step([&] {
            QWidget* d = b.properties(Kind::Pump, 0);
            type_into(d, "pmanual", "40");
            apply(d);
            okay(d);
        });
        step([&] {
            b.run("mnuproline");
            b.click_canvas({100, 380});
            b.click_canvas({250, 380});
        });
        step([&] {
            b.run("mnuprocircle");
            b.click_canvas({450, 500});
            b.click_canvas({480, 500});
        });
        step([&] { b.insert_text("Tank", false, false); });
        // The pointer is moved onto label 0 first. apply_text then restyles tools().current_label,
        // which must be set by then.
        step([&] {
            testing::send_mouse(b.canvas(), QEvent::MouseMove,
                                testing::centre_of(b.canvas(), *b.canvas().text_label(0)),
                                Qt::NoButton);
            b.run("mnueditext");
            b.apply_text("Tank farm", true, false);
        });
        step([&] {
            SettingsDialog* d = b.window->settings_commands().show_modeless();
            type_into(d, "protime", "7");
            click(d, "Command1");
        });
        step([&] {
            // Deletes the pump by double-clicking it after this command, as the edit-case table
            // does for a vessel.
            b.run("mnuedititem");
            IconItem* pump = b.canvas().icon(Kind::Pump, 0);
            testing::double_click_on(b.canvas(), *pump);
        });
        step([&] {
            b.run("mnudeleteline");
            b.click_canvas({90, 370});
            b.click_canvas({260, 390});
        });
        step([&] { b.run("mnuclearall"); });
        // The eleven steps above must give eleven history entries, and states holds twelve
        // snapshots (0..11).
        const int top = b.editor().history().count();
        QCOMPARE(top, int(states.size()) - 1);

        // Every step back, every step forward, then a walk up and down.
        int at = top;
        // Moves one step at a time and compares the saved bytes after every single undo or redo,
        // not just at the target. This means any order of visits checks each intermediate state.
        auto go = [&](int to) {
            while (at > to) {
                b.editor().undo();
                --at;
                QVERIFY2(saved() == states[size_t(at)], qPrintable(QString("undo to %1").arg(at)));
            }
            while (at < to) {
                b.editor().redo();
                ++at;
                QVERIFY2(saved() == states[size_t(at)], qPrintable(QString("redo to %1").arg(at)));
            }
        };
        go(0);
        go(top);
        // The largest value is 11, equal to top. std::min only matters if fewer steps were
        // recorded.
        for (int to : {0, 10, 3, 7, 1, 11, 5, 9, 2, 10, 0, 8, 4, 6, 11})
            go(std::min(to, top));
        QVERIFY(b.app.messages.boxes.empty());
    }

    void undo_shows_the_canvas_as_it_was()
    {
        Bench b;
        b.build();
        // The same icon pointer is kept across the delete. After undo, the very same widget must
        // be shown again at its old geometry.
        IconItem* pump = b.canvas().icon(Kind::Pump, 0);
        const QRect where = pump->geometry();
        b.run("mnuedititem");
        testing::double_click_on(b.canvas(), *pump);
        QVERIFY(pump->isHidden());
        QVERIFY(!b.sheet().is_placed(0));
        b.run("mnuundo");
        QVERIFY(!pump->isHidden());
        QCOMPARE(pump->geometry(), where);
        QVERIFY(b.sheet().is_placed(0));
        // The grey connection to the vessel is drawn again.
        QCOMPARE(b.canvas().back_image().pixelColor(200, 300).rgb(), QColor(128, 128, 128).rgb());
    }

    void open_and_new_end_the_history()
    {
        Bench b;
        b.build();
        const std::string file = b.dir.filePath("design.pro").toStdString();
        // The fake file dialog hands out this name, so Save As writes into the temporary
        // directory.
        b.app.files.names = {file};
        b.run("mnusaveas");
        QVERIFY(!b.editor().is_modified());
        QVERIFY(b.window->status_panel(7)->text().isEmpty());
        b.run("gand");
        QCOMPARE(b.window->status_panel(7)->text(), QString("Changed"));
        QVERIFY(b.undo()->isEnabled());
        // Open asks first, as New does; No opens at once.
        b.app.files.names = {file};
        b.app.messages.answers = {MsgAnswer::No};
        b.run("mnuopen");
        // Exactly one question is asked. Answering No discards the change and opens the file saved
        // before "gand".
        QCOMPARE(b.app.messages.texts(), std::vector<std::string>{kSaveQuestion});
        QVERIFY(!b.undo()->isEnabled());
        QCOMPARE(b.undo()->text(), QString("&Undo"));
        QVERIFY(!b.editor().is_modified());
        QVERIFY(b.window->status_panel(7)->text().isEmpty());
        b.run("mnuundo"); // nothing to take back across the open
        // One pump, as saved, shows both that the file was loaded and that undo did not reach back
        // past the open.
        QCOMPARE(b.sheet().count(Kind::Pump), 1);

        b.run("gand");
        b.app.messages.answers = {MsgAnswer::No};
        b.run("mnunew");
        QVERIFY(!b.undo()->isEnabled() && !b.editor().is_modified());
    }

    void unchanged_design_opens_and_closes_without_a_question()
    {
        Bench b;
        b.build();
        b.run("gand");
        // Undo back to the set_clean point counts as unmodified, so no save question is due.
        b.run("mnuundo"); // back at the clean state
        b.app.files.names = {};
        // An empty name list makes the fake file dialog return nothing.
        b.run("mnuopen"); // the file dialog is cancelled
        QVERIFY(b.app.messages.boxes.empty());
        // may_close must also pass without asking.
        QVERIFY(b.window->may_close());
        QVERIFY(b.app.messages.boxes.empty());
    }

    void undo_and_redo_wait_for_the_run()
    {
        Bench b;
        b.build();
        b.run("gand");
        // While running, the Undo action is disabled, and the command itself does nothing.
        b.editor().set_running(true);
        QVERIFY(!b.undo()->isEnabled());
        b.run("mnuundo");
        // Two pumps: the one from build plus the one added here, so the undo was ignored.
        QCOMPARE(b.sheet().count(Kind::Pump), 2);
        b.editor().set_running(false);
        // Undo is enabled again once the run ends.
        QVERIFY(b.undo()->isEnabled());
    }

    void draw_menu_sets_the_style_after_apply_data()
    {
        QTest::addColumn<QString>("applied");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("style");
        // Each row first applies a style different from the target and then picks Solid (expected
        // 0) or Dashed (expected 1) from the menu.
        for (const char* s : {"Dash", "Dot", "Dash-Dot", "Inside Solid"})
            QTest::newRow(qPrintable(QString("%1, then Solid").arg(s))) << s << "mnuprosolid" << 0;
        for (const char* s : {"Solid", "Dot", "Dash-Dot", "Inside Solid"})
            QTest::newRow(qPrintable(QString("%1, then Dashed").arg(s)))
                << s << "mnuprodashed" << 1;
    }
    void draw_menu_sets_the_style_after_apply()
    {
        QFETCH(QString, applied);
        QFETCH(QString, command);
        QFETCH(int, style);
        Bench b;
        SettingsDialog* d = b.window->settings_commands().show_modeless();
        auto* box = d->findChild<QComboBox*>("proline_style");
        // The style is set as combo edit text and applied through Command1 before the menu command
        // runs.
        box->setEditText(applied);
        click(d, "Command1");
        b.run(qPrintable(command));
        QCOMPARE(b.editor().draw().draw_style, style);
        // The two menu checks must be exclusive and follow draw_style.
        QCOMPARE(b.window->menu().mnuprosolid->isChecked(), style == 0);
        QCOMPARE(b.window->menu().mnuprodashed->isChecked(), style == 1);
        // The next line is drawn in that style.
        b.run("mnuproline");
        b.click_canvas({100, 380});
        b.click_canvas({250, 380});
        // The new line's first entry stores the style at index 8.
        QCOMPARE(b.sheet().lines.entry(0)[8], Cell(style));
    }

    void closing_a_changed_design_asks_data()
    {
        QTest::addColumn<bool>("by_exit");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("save_name_given");
        QTest::addColumn<bool>("stays_open");
        // Every answer is tried for both ways of closing: the window's close box and File, Exit.
        for (bool exit : {false, true}) {
            const char* how = exit ? "File, Exit" : "close box";
            // Yes with a name saves and closes, Yes with Save As cancelled stays open, No closes
            // without saving, and Cancel stays open.
            QTest::newRow(qPrintable(QString("%1: Yes, saved").arg(how)))
                << exit << int(MsgAnswer::Yes) << true << false;
            QTest::newRow(qPrintable(QString("%1: Yes, Save As cancelled").arg(how)))
                << exit << int(MsgAnswer::Yes) << false << true;
            QTest::newRow(qPrintable(QString("%1: No").arg(how)))
                << exit << int(MsgAnswer::No) << false << false;
            QTest::newRow(qPrintable(QString("%1: Cancel").arg(how)))
                << exit << int(MsgAnswer::Cancel) << false << true;
        }
    }
    void closing_a_changed_design_asks()
    {
        QFETCH(bool, by_exit);
        QFETCH(int, answer);
        QFETCH(bool, save_name_given);
        QFETCH(bool, stays_open);
        Bench b;
        b.run("gand");
        const QString file = b.dir.filePath("saved.pro");
        // Only one answer is queued, matching the single question the test expects.
        b.app.messages.answers = {MsgAnswer(answer)};
        if (save_name_given)
            b.app.files.names = {file.toStdString()};
        if (by_exit)
            b.run("mnuexit");
        else
            b.window->close();
        // Whatever the answer, exactly one Yes/No/Cancel close question is shown.
        QCOMPARE(b.app.messages.boxes.size(), size_t(1));
        const auto& box = b.app.messages.boxes[0];
        QCOMPARE(box.text, std::string(kCloseQuestion));
        QCOMPARE(box.buttons, MsgButtons::YesNoCancel);
        QCOMPARE(b.window->isVisible(), stays_open);
        // shutting_down is the opposite of staying open in every row.
        QCOMPARE(b.window->shutting_down(), !stays_open);
        // The file exists only in the row where Yes came with a save name.
        QCOMPARE(QFile::exists(file), save_name_given);
    }

    void closing_an_unchanged_design_does_not_ask()
    {
        Bench b;
        // A fresh, unedited window closes at once without any box.
        b.window->close();
        QVERIFY(b.app.messages.boxes.empty());
        QVERIFY(!b.window->isVisible());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because a Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(DesignEditorTest)
#include "design_editor_test.moc"
