/*
 * Drives a shown main window built on fake message and file services to check what the canvas
 * draws and stores. It covers placing icons up to twenty per kind, reading their pictures,
 * dragging and linking items, drawing shapes into the lines table, inserting and restyling labels,
 * delete mode, clear all, style ticks and designs placed from their tables. init() makes a fresh
 * temporary directory, context and window for each test and points the context's program directory
 * at that directory, which the bitmap test fills. Tests act through window commands and mouse
 * events. They then read the editor's sheet, the canvas items, the back image where connections
 * and shapes are painted, and the boxes the fake messages recorded.
 */
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/editor_commands.h"
#include "editor/icon_item.h"
#include "editor/item_pictures.h"
#include "editor/label_item.h"
#include "files/design_file.h"
#include "settings/ui/settings_dialog.h"
#include "support/canvas_input.h"
#include "support/editor_fakes.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <functional>

using namespace flowrig;
using flowrig::test::EditorGuiFiles;
using flowrig::test::EditorGuiMessages;

// Each slot runs on a fresh window from init(); the helpers wrap the canvas, editor and tool state
// so tests read as menu and mouse steps.
class CanvasTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void placing_shows_icons_and_stops_at_twenty();
    void bitmaps_come_from_the_program_directory_first();
    void dragging_an_icon_drops_it_and_draws_the_connection();
    void drops_off_the_bare_canvas_change_nothing();
    void drawing_tools_draw_and_store_shapes();
    void labels_insert_move_edit_and_restyle();
    void label_limit_and_edit_without_label();
    void delete_mode_deletes_by_double_click_and_esc_leaves_it();
    void clear_all_and_style_ticks();
    void loaded_items_and_labels_show_where_the_tables_say();
    void a_fresh_arrow_shows_its_first_stroke_in_the_shafts_colour();

private:
    Canvas* canvas() { return window_->canvas(); }
    // Press on an item, move over the canvas and release at `to` (canvas pixels).
    void drag(QGraphicsItem* item, QPoint to);
    // Converts canvas pixels to twips, the unit the sheet's position cells hold.
    double twips(int px) { return canvas()->to_twips(px); }
    bool delete_mode() { return canvas()->tool().delete_mode(); }
    DesignEditor& editor() { return window_->editor(); }
    const Flowsheet& sheet() { return editor().sheet(); }
    ToolState& tools() { return window_->tool_state(); }
    // Cells as a design file could hold them: the design is loaded anew with them.
    void edit_sheet(const std::function<void(Flowsheet&)>& change)
    {
        Flowsheet next = sheet();
        change(next);
        editor().load_design(next);
    }
    // Changes a copy of the drawing settings and restarts the editor with it and its unchanged
    // settings.
    void edit_draw(const std::function<void(DrawSettings&)>& change)
    {
        DrawSettings draw = editor().draw();
        change(draw);
        editor().start_settings(editor().settings(), draw);
    }
    // Apply Text as the Text page makes it: a new label, or after Edit text the
    // current label restyled.
    void apply_text(const std::string& text, bool strike, bool underline)
    {
        // Apply Text first takes the font dialog's current choice as the text font, so a font
        // chosen earlier is used only from here on.
        tools().text_font = tools().font_dialog;
        const LabelStyle style{text, tools().text_font, strike, underline,
                               tools().text_background()};
        // Outside text edit mode the style makes a new label; inside it the current label is
        // restyled and edit mode ends.
        if (!tools().text_edit_mode) {
            editor().insert_label(style);
            return;
        }
        editor().restyle_label(*tools().current_label, style);
        tools().text_edit_mode = false;
    }
    // The Text page's Font button; true when the font dialog's choice changed.
    bool choose_font()
    {
        const FontChoice before = tools().font_dialog;
        // Command3 is the Text page's Font button; the fake file service gives the dialog's
        // answer, and an empty answer leaves the choice as it was.
        QTest::mouseClick(window_->settings_dialog()->findChild<QPushButton*>("Command3"),
                          Qt::LeftButton);
        const FontChoice& after = tools().font_dialog;
        // Compares every field, so a change in any one counts as a new choice.
        return after.name != before.name || after.bold != before.bold ||
               after.italic != before.italic || after.size != before.size;
    }

    std::unique_ptr<QTemporaryDir> dir_; // fresh per test: the bitmap test leaves files
    // Fake message service; it records each box's text and icon for the tests to check.
    EditorGuiMessages messages_;
    // Fake file service; its font member is the font dialog's answer.
    EditorGuiFiles files_;
    std::unique_ptr<AppContext> ctx_;
    std::unique_ptr<MainWindow> window_;
    // Property dialog requests seen: kind, number, and the right-button value the init handler
    // stores with each.
    std::vector<std::tuple<Kind, int, int>> opened_;
};

void CanvasTest::init()
{
    // A new directory per test, so pictures one test writes cannot reach the next.
    dir_ = std::make_unique<QTemporaryDir>();
    // The fakes outlive each window, so their records are cleared by hand.
    messages_.boxes.clear();
    opened_.clear();
    ctx_ = std::make_unique<AppContext>();
    ctx_->messages = &messages_;
    ctx_->files = &files_;
    MainWindowOptions options;
    // No splash delay, so the window is ready at once.
    options.splash_ms = 0;
    options.settings_path = dir_->filePath("flowrig.ini").toStdString();
    window_ = std::make_unique<MainWindow>(*ctx_, options);
    // Records every property dialog request; the canvas emits one on a right press over an item.
    connect(canvas(), &Canvas::property_dialog_requested, this, [this](Kind kind, int n) {
        opened_.push_back({kind, n, int(Qt::RightButton)});
    });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Set once the window is up; any item placed later looks for its picture here first.
    ctx_->program_dir = dir_->path().toStdString();
}

void CanvasTest::cleanup()
{
    // The window goes before the context it was built on.
    window_.reset();
    ctx_.reset();
}

void CanvasTest::drag(QGraphicsItem* item, QPoint to) { testing::drag_to(*canvas(), *item, to); }

void CanvasTest::placing_shows_icons_and_stops_at_twenty()
{
    // Twenty-one pump placements: the last goes past twenty and shows one warning.
    for (int i = 0; i < 21; ++i)
        window_->run_command("gand");
    // A flowmeter still places after the pumps are full, because each kind is counted on its own.
    window_->run_command("mnuflowmeter");
    for (int n = 0; n < 20; ++n) {
        auto* icon = canvas()->icon(Kind::Pump, n);
        QVERIFY(icon->isVisible() && icon->isEnabled());
        QCOMPARE(icon->objectName(), QString("pumpimg"));
        // Each icon carries its number in the index property.
        QCOMPARE(icon->property("index").toInt(), n);
        QVERIFY(!icon->pixmap().isNull());
    }
    // A fixed single black border around the picture.
    QImage drawn(QSize(42, 42), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        canvas()->icon(Kind::Pump, 0)->paint(&p, nullptr, nullptr);
    }
    for (int i = 0; i < 42; ++i)
        for (QPoint edge : {QPoint(i, 0), QPoint(i, 41), QPoint(0, i), QPoint(41, i)})
            QCOMPARE(drawn.pixelColor(edge), QColor(Qt::black));
    QCOMPARE(sheet().count(Kind::Pump), 20);
    QCOMPARE(sheet().count(Kind::Flowmeter), 1);
    QVERIFY(canvas()->icon(Kind::Flowmeter, 0)->isVisible());
    QCOMPARE(messages_.boxes.size(), size_t(1));
    QCOMPARE(messages_.boxes[0].icon, MsgIcon::Warning);
    // Each placed item took its kind's dialog defaults (the pump's high level 90,
    // the flowmeter's flow in 100).
    for (int n = 0; n < 20; ++n)
        QCOMPARE(sheet().at(3, n), Cell("90"));
    QCOMPARE(sheet().at(27, 88), Cell("100"));
    // Starting places lie in the area below the results grid.
    const Placement start = icon_start(Kind::Flowmeter, 19);
    QVERIFY(start.left >= 60 && start.left <= 180 && start.top >= 2100 && start.top <= 2244);
}

void CanvasTest::bitmaps_come_from_the_program_directory_first()
{
    // A 10 × 12 picture under the vessel's file name in the program directory; the placed vessel
    // must show it instead of the built-in picture.
    QImage own(10, 12, QImage::Format_RGB32);
    own.fill(Qt::red);
    QVERIFY(own.save(dir_->filePath("vessel.bmp"), "BMP"));
    window_->run_command("nand");
    QCOMPARE(canvas()->icon(Kind::Vessel, 0)->pixmap().size(), QSize(10, 12));
    // Absent from the program directory: the built-in picture.
    window_->run_command("orgate");
    // The built-in control valve picture is 40 × 40, unlike the file's 10 × 12.
    QCOMPARE(canvas()->icon(Kind::ControlValve, 0)->pixmap().size(), QSize(40, 40));
    // A file that is no picture: an error box, the icon shown empty, nothing seeded.
    QFile broken(dir_->filePath("valve3way.bmp"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a bitmap");
    broken.close();
    window_->run_command("ngate");
    // The icon still shows, but the item is not counted.
    QVERIFY(canvas()->icon(Kind::DivertValve, 0)->isVisible());
    QCOMPARE(sheet().count(Kind::DivertValve), 0);
    QCOMPARE(sheet().at(9, 66), Cell(0.0)); // the manual share was not seeded
    QCOMPARE(messages_.boxes.size(), size_t(1));
    QVERIFY(QString::fromStdString(messages_.boxes[0].text).contains("481"));
}

void CanvasTest::dragging_an_icon_drops_it_and_draws_the_connection()
{
    window_->run_command("gand");
    window_->run_command("nand");
    // Link both ends in the cells, so that placing both icons draws the connection.
    edit_sheet([](Flowsheet& s) {
        s.at(attr::kInputKind, 22) = Cell("Pump");
        s.at(attr::kInputNumber, 22) = Cell(0);
        s.at(attr::kOutputKind, 0) = Cell("Vessel");
        s.at(attr::kOutputNumber, 0) = Cell(0);
    });
    // A reference, so the checks below see every change the drags make.
    const Flowsheet& sheet = this->sheet();

    IconItem* pump = canvas()->icon(Kind::Pump, 0);
    IconItem* vessel = canvas()->icon(Kind::Vessel, 0);
    const QPoint pump_at(100, 300), vessel_at(400, 300);
    // Dropping marks the item dragged with y and stores its centre pixel (100, 300) as its anchor
    // in twips.
    drag(pump, pump_at);
    QVERIFY(sheet.at(attr::kDragMark, 0).equals_text("y"));
    QVERIFY(sheet.at(attr::kAnchorX, 0).equals_number(twips(100)));
    QVERIFY(sheet.at(attr::kAnchorY, 0).equals_number(twips(300)));
    QCOMPARE(QRectF(pump->geometry()).center(), QPointF(pump_at));
    // The canvas keeps the pump as the item dragged last.
    QCOMPARE(canvas()->drag_item(), (ItemRef{Kind::Pump, 0}));

    // Once both ends are placed, each end of the link records the other's x: the vessel's input
    // end is 100 and the pump's output end is 400.
    drag(vessel, vessel_at);
    QVERIFY(sheet.at(attr::kInputEndX, 22).equals_number(twips(100)));
    QVERIFY(sheet.at(attr::kOutputEndX, 0).equals_number(twips(400)));
    // The grey connection runs between the centres, under the icons.
    QImage back = canvas()->back_image();
    // (250, 300) is halfway between the centres at x 100 and x 400 on row 300.
    QCOMPARE(back.pixelColor(250, 300).rgb(), QColor(128, 128, 128).rgb());

    // A right press opens the property dialog of that item.
    testing::send_mouse(*canvas(), QEvent::MouseButtonPress, testing::centre_of(*canvas(), *vessel),
                        Qt::RightButton);
    QCOMPARE(opened_.size(), size_t(1));
    QCOMPARE(std::get<0>(opened_[0]), Kind::Vessel);
    QCOMPARE(std::get<2>(opened_[0]), int(Qt::RightButton));
    testing::send_mouse(*canvas(), QEvent::MouseButtonRelease,
                        testing::centre_of(*canvas(), *vessel), Qt::RightButton);
}

void CanvasTest::drops_off_the_bare_canvas_change_nothing()
{
    window_->run_command("gand");
    window_->run_command("gand");
    IconItem* first = canvas()->icon(Kind::Pump, 0);
    IconItem* second = canvas()->icon(Kind::Pump, 1);
    // The second pump is dropped first, so it is a placed icon the first can be dragged onto.
    drag(second, QPoint(400, 300));
    // The first pump's geometry and anchor before any drop; each rejected drop must leave both
    // unchanged.
    QRect before = first->geometry();
    const Cell anchor = sheet().at(attr::kAnchorX, 0);
    QPoint targets[] = {
        second->geometry().center(),                               // another icon
        window_->grid()->geometry().center(),                      // the results grid
        window_->toolbar()->geometry().center(),                   // the toolbar
        QPoint(canvas()->width() + 500, canvas()->height() + 900), // far outside
        QPoint(-3000, -3000),
    };
    // Every target lies off the bare canvas: on an icon, on another widget or outside the window.
    for (QPoint to : targets) {
        drag(first, to);
        QCOMPARE(first->geometry(), before);
        QVERIFY(sheet().at(attr::kAnchorX, 0) == anchor);
    }
    // Dragging the first over the second marked the second, and itself.
    QVERIFY(sheet().at(attr::kDragMark, 1).equals_text("y"));
    QVERIFY(sheet().at(attr::kDragMark, 0).equals_text("y"));
    QVERIFY(messages_.boxes.empty());
}

void CanvasTest::drawing_tools_draw_and_store_shapes()
{
    // Lines drawn from now on are red.
    edit_draw([](DrawSettings& d) { d.line_red = 255; });
    window_->run_command("mnuproline");
    // The line tool shows a cross cursor until the second click ends the line.
    QCOMPARE(canvas()->cursor().shape(), Qt::CrossCursor);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 300));
    // The rubber band follows the pointer.
    QTest::mouseMove(canvas(), QPoint(300, 300));
    QCOMPARE(canvas()->back_image().pixelColor(200, 300).rgb(), QColor(255, 0, 0).rgb());
    QTest::mouseMove(canvas(), QPoint(300, 400));
    QCOMPARE(canvas()->back_image().pixelColor(200, 300).alpha(), 0);
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(300, 300));
    QCOMPARE(canvas()->cursor().shape(), Qt::ArrowCursor);
    const LineTable& lines = sheet().lines;
    QCOMPARE(lines.line_count, 1);
    // The new entry stores the clicked pixels as twips and the red setting as a number.
    QVERIFY(lines.entry(0)[0].equals_number(twips(100)));
    QVERIFY(lines.entry(0)[2].equals_number(twips(300)));
    QVERIFY(lines.entry(0)[5].equals_number(255));

    // An arrow adds three entries, the shaft and its two head strokes, taking the count from 1 to
    // 4.
    window_->run_command("mnuproarrow");
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 350));
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(300, 350));
    QCOMPARE(lines.line_count, 4);

    // A circle adds one entry; the checked cell is 30 pixels in twips, the horizontal gap between
    // the clicks at x 400 and x 430.
    window_->run_command("mnuprocircle");
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(400, 350));
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(430, 390));
    QCOMPARE(lines.line_count, 5);
    QVERIFY(lines.entry(4)[2].equals_number(twips(30)));

    // A repaint redraws the shapes from the table.
    canvas()->clear();
    QCOMPARE(canvas()->back_image().pixelColor(200, 300).alpha(), 0);
    canvas()->repaint_all();
    QCOMPARE(canvas()->back_image().pixelColor(200, 300).rgb(), QColor(255, 0, 0).rgb());

    // Redrawing the connections alone wipes the shapes; the next repaint draws
    // them again.
    canvas()->redraw_connections();
    QCOMPARE(canvas()->back_image().pixelColor(200, 300).alpha(), 0);
    canvas()->repaint();
    QCOMPARE(canvas()->back_image().pixelColor(200, 300).rgb(), QColor(255, 0, 0).rgb());

    // Delete line: a box around the first line removes it.
    window_->run_command("mnudeleteline");
    // Delete line uses the what's-this cursor, and its two clicks give the corners of a box.
    QCOMPARE(canvas()->cursor().shape(), Qt::WhatsThisCursor);
    // The box from (90, 290) to (310, 310) encloses the whole first line from (100, 300) to (300,
    // 300), so its entry is cleared and its red pixels go.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(90, 290));
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(310, 310));
    QVERIFY(lines.entry(0)[4].equals_number(0));
    QCOMPARE(canvas()->back_image().pixelColor(200, 300).alpha(), 0);
    QVERIFY(messages_.boxes.empty());
    // Deleting a line leaves the tool idle and does not enter item delete mode.
    QVERIFY(!canvas()->tool().delete_mode());

    // An arrow head length holding letters reads as 0; past 256 entries the overflow
    // box shows and the tool is idle again.
    edit_draw([](DrawSettings& d) { d.line_settings[5] = Cell("abc"); });
    // Fill the lines table to 256 entries so the next arrow goes past it.
    edit_sheet([](Flowsheet& s) {
        s.lines.entries.resize(256);
        s.lines.line_count = 256;
    });
    window_->run_command("mnuproarrow");
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 450));
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(300, 450));
    // The count still rises to 258 and the new entry holds the second click's x; then the overflow
    // box shows.
    QCOMPARE(lines.line_count, 258);
    QVERIFY(lines.entry(257)[0].equals_number(twips(300)));
    QCOMPARE(messages_.boxes.size(), size_t(1));
    QCOMPARE(messages_.boxes[0].text,
             std::string("Error : Calculation overflow has occured, adjust data"));
    QCOMPARE(canvas()->cursor().shape(), Qt::ArrowCursor);
}

void CanvasTest::labels_insert_move_edit_and_restyle()
{
    // The font dialog: a cancel keeps what it held, a choice is kept for Apply Text.
    tools().font_dialog = FontChoice{"Serif", false, true, 9};
    // No font from the fake: the dialog is cancelled and the previous choice stays.
    files_.font.reset();
    QVERIFY(!choose_font());
    QCOMPARE(tools().font_dialog.name, std::string("Serif"));
    // A font from the fake changes the choice, but the text font takes it only at Apply Text.
    files_.font = FontChoice{"DejaVu Sans", true, false, 12};
    QVERIFY(choose_font());
    QCOMPARE(tools().text_font.name, FontChoice{}.name); // not yet applied
    // Yellow text background: full red and green, no blue.
    tools().text_red = 255;
    tools().text_green = 255;
    tools().text_blue = 0;
    // Strike on, underline off; the label takes the bold DejaVu Sans chosen above.
    apply_text("Tank farm", true, false);
    LabelItem* label = canvas()->text_label(0);
    QVERIFY(label->isVisible() && label->isEnabled());
    QCOMPARE(label->objectName(), QString("protxt"));
    QCOMPARE(label->text(), QString("Tank farm"));
    QVERIFY(label->font().bold() && label->font().strikeOut());
    QCOMPARE(label->palette().color(QPalette::Window), QColor(255, 255, 0));
    const LabelTable& labels = sheet().labels;
    QCOMPARE(labels.label_count, 1);
    // The stored colour is 65535, that is red 255 plus green 255 times 256, with blue 0.
    QVERIFY(labels.entry(0)[9].equals_number(65535));

    // Dragging the label makes it the current label and stores its new place in twips.
    drag(label, QPoint(300, 400));
    QCOMPARE(canvas()->current_label(), std::optional<int>(0));
    QVERIFY(labels.entry(0)[0].equals_number(twips(300)));
    QVERIFY(labels.entry(0)[1].equals_number(twips(400)));

    // Edit text opens the Text page filled from the current label, with its text, the strike box
    // Check1 and the bold font, and turns text edit mode on.
    window_->run_command("mnueditext");
    SettingsDialog* text_page = window_->settings_dialog();
    QVERIFY(text_page->isVisible());
    QCOMPARE(text_page->findChild<QPlainTextEdit*>("pro_text")->toPlainText(),
             QString("Tank farm"));
    QVERIFY(text_page->findChild<QCheckBox*>("Check1")->isChecked());
    QVERIFY(tools().font_dialog.bold);
    QVERIFY(tools().text_edit_mode);

    // Unbold, then apply with underline instead of strike: in edit mode this restyles label 0 in
    // place, keeping its count and position.
    tools().font_dialog.bold = false;
    apply_text("Tank", false, true);
    QCOMPARE(labels.label_count, 1);
    QCOMPARE(label->text(), QString("Tank"));
    QVERIFY(!label->font().strikeOut() && label->font().underline() && !label->font().bold());
    QVERIFY(labels.entry(0)[7].equals_number(0));
    QVERIFY(labels.entry(0)[0].equals_number(twips(300)));
    QVERIFY(!tools().text_edit_mode);
    QVERIFY(messages_.boxes.empty());
}

void CanvasTest::label_limit_and_edit_without_label()
{
    // With no labels, Edit text shows one box without an icon.
    window_->run_command("mnueditext");
    QCOMPARE(messages_.boxes.size(), size_t(1));
    QCOMPARE(messages_.boxes[0].text, std::string("There is no TEXT to edit !"));
    QCOMPARE(messages_.boxes[0].icon, MsgIcon::None);
    // Of 218 tries, 217 labels are kept; the refused one shows a warning, the second box so far.
    for (int i = 0; i < 218; ++i)
        apply_text("x", false, false);
    QCOMPARE(sheet().labels.label_count, 217);
    QVERIFY(canvas()->text_label(216)->isVisible());
    QCOMPARE(messages_.boxes.size(), size_t(2));
    QCOMPARE(messages_.boxes[1].icon, MsgIcon::Warning);
}

void CanvasTest::delete_mode_deletes_by_double_click_and_esc_leaves_it()
{
    window_->run_command("gand");
    window_->run_command("nand");
    apply_text("note", false, false);
    IconItem* pump = canvas()->icon(Kind::Pump, 0);
    IconItem* vessel = canvas()->icon(Kind::Vessel, 0);
    // Link pump 0's output and the vessel's input, so deleting the pump must clear both.
    edit_sheet([](Flowsheet& s) {
        s.at(attr::kOutputKind, 0) = Cell("Vessel");
        s.at(attr::kInputKind, 22) = Cell("Pump");
        s.at(attr::kInputNumber, 22) = Cell("0");
    });

    // Outside delete mode a double-click deletes nothing.
    testing::double_click_on(*canvas(), *pump);
    QVERIFY(pump->isVisible());

    // Delete mode shows the what's-this cursor; a single double-click deletes an item and leaves
    // the mode.
    window_->run_command("mnuedititem");
    QCOMPARE(canvas()->cursor().shape(), Qt::WhatsThisCursor);
    QVERIFY(delete_mode());
    testing::double_click_on(*canvas(), *pump);
    QVERIFY(!pump->isVisible());
    QVERIFY(!delete_mode());
    QCOMPARE(canvas()->cursor().shape(), Qt::ArrowCursor);
    // The pump's deletion clears the vessel's input kind, and the pump's own output kind reads 0.
    QVERIFY(sheet().at(attr::kInputKind, 22).equals_text(""));
    QVERIFY(sheet().at(attr::kOutputKind, 0).equals_number(0));
    QCOMPARE(sheet().count(Kind::Pump), 1);
    // A pump placed after the deletion is number 1.
    window_->run_command("gand");
    QVERIFY(canvas()->icon(Kind::Pump, 1)->isVisible());

    // The delete command enters the same mode, used here on a label.
    window_->run_command("delete");
    LabelItem* label = canvas()->text_label(0);
    testing::double_click_on(*canvas(), *label);
    QVERIFY(!label->isVisible());
    // The label is marked deleted but keeps its entry, so the count stays 1.
    QVERIFY(sheet().labels.is_deleted(0));
    QCOMPARE(sheet().labels.label_count, 1);

    // Esc and a double-click on the bare canvas leave delete mode.
    window_->run_command("mnuedititem");
    window_->activateWindow();
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QVERIFY(!delete_mode());
    QCOMPARE(canvas()->cursor().shape(), Qt::ArrowCursor);
    window_->run_command("mnuedititem");
    // A double-click on the bare canvas leaves delete mode and deletes nothing, so the vessel
    // stays.
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, QPoint(400, 400));
    QVERIFY(!delete_mode());
    QVERIFY(vessel->isVisible());
    QVERIFY(messages_.boxes.empty());
}

void CanvasTest::clear_all_and_style_ticks()
{
    // Items of two kinds, a label and a line, so clear all is seen to empty every table.
    window_->run_command("gand");
    window_->run_command("nor");
    apply_text("a", false, false);
    window_->run_command("mnuproline");
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(100, 300));
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(300, 300));
    window_->action("mnuclearall")->trigger();
    QVERIFY(!canvas()->icon(Kind::Pump, 0)->isVisible());
    QVERIFY(!canvas()->icon(Kind::Flowmeter, 0)->isVisible());
    QVERIFY(!canvas()->text_label(0)->isVisible());
    QCOMPARE(sheet().count(Kind::Pump), 0);
    QCOMPARE(sheet().lines.line_count, 0);
    QCOMPARE(sheet().labels.label_count, 0);
    // The line's pixels are gone from the back image too.
    QCOMPARE(canvas()->back_image().pixelColor(200, 300).alpha(), 0);
    // Placing after a clear starts again at pump 0.
    window_->run_command("gand");
    QVERIFY(canvas()->icon(Kind::Pump, 0)->isVisible());

    QAction* solid = window_->action("mnuprosolid");
    QAction* dashed = window_->action("mnuprodashed");
    // The two style actions exclude each other: ticking one unticks the other and sets draw_style,
    // 1 for dashed and 0 for solid.
    dashed->trigger();
    QVERIFY(dashed->isChecked() && !solid->isChecked());
    QCOMPARE(editor().draw().draw_style, 1);
    dashed->trigger(); // already ticked: stays
    QVERIFY(dashed->isChecked() && !solid->isChecked());
    // A style of 3 set from code is replaced by solid's 0 when solid is triggered.
    editor().set_line_style(3);
    solid->trigger();
    QVERIFY(solid->isChecked() && !dashed->isChecked());
    QCOMPARE(editor().draw().draw_style, 0);

    // Display, Grid twice shows the results grid again with its tick.
    QAction* grid = window_->action("mnugrid");
    grid->trigger();
    QVERIFY(!window_->grid()->isVisible() && !grid->isChecked());
    grid->trigger();
    QVERIFY(window_->grid()->isVisible() && grid->isChecked());
}

void CanvasTest::loaded_items_and_labels_show_where_the_tables_say()
{
    // As the file reader leaves an opened design: marked items and labels placed
    // centred on their cells.
    Flowsheet sheet = this->sheet();
    // One divert valve, anchored at pixel (300, 250) in twips and marked dragged.
    sheet.count(Kind::DivertValve) = 1;
    sheet.at(attr::kAnchorX, 66) = Cell(twips(300));
    sheet.at(attr::kAnchorY, 66) = Cell(twips(250));
    sheet.at(attr::kDragMark, 66) = Cell("y");
    LabelStyle style;
    style.text = "Loaded";
    style.font = FontChoice{"DejaVu Sans", false, true, 10};
    style.underline = true;
    // An italic, underlined label moved to pixel (200, 400).
    insert_label(sheet.labels, style);
    sheet.labels.move(0, twips(200), twips(400));
    sheet.labels.entry(0)[9] = Cell(255.0); // red
    DesignReadProgress read;
    // Every item kind and the labels count as read, so place_opened_design places them all before
    // the design is loaded.
    read.items_read.fill(true);
    read.labels_read = true;
    place_opened_design(sheet, read, window_->pictures());
    editor().load_design(sheet);
    IconItem* valve = canvas()->icon(Kind::DivertValve, 0);
    QVERIFY(valve->isVisible() && valve->isEnabled());
    // Items are centred on their anchors, so the valve's centre is pixel (300, 250).
    QCOMPARE(QRectF(valve->geometry()).center(), QPointF(300, 250));

    LabelItem* label = canvas()->text_label(0);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("Loaded"));
    QVERIFY(label->font().italic() && label->font().underline() && !label->font().bold());
    QCOMPARE(label->palette().color(QPalette::Window), QColor(255, 0, 0));
    // The label is centred on its x, to within a pixel.
    QVERIFY(std::abs(QRectF(label->geometry()).center().x() - 200) <= 1);
}

void CanvasTest::a_fresh_arrow_shows_its_first_stroke_in_the_shafts_colour()
{
    edit_draw([](DrawSettings& d) {
        d.line_red = 255;
        d.line_settings[5] = Cell(150); // a head of 10 pixels
    });
    window_->run_command("mnuproarrow");
    // A rightward arrow from (200, 350) to (300, 350), with its tip at x 300.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(200, 350));
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(300, 350));
    // Drawn rightward: stroke 1 reaches back above the shaft, stroke 2 below it.
    const QColor red(255, 0, 0), black(0, 0, 0);
    QCOMPARE(canvas()->back_image().pixelColor(250, 350).rgb(), red.rgb()); // the shaft
    // Only the first head stroke is drawn in the shaft's red when the arrow is made; (295, 355) on
    // the second stroke is black.
    QCOMPARE(canvas()->back_image().pixelColor(295, 345).rgb(), red.rgb());
    QCOMPARE(canvas()->back_image().pixelColor(295, 355).rgb(), black.rgb());
    // The stored strokes have no colour: a later redraw shows both black.
    canvas()->repaint_all();
    // After the redraw the shaft is still red from its stored colour, while the first stroke has
    // turned black.
    QCOMPARE(canvas()->back_image().pixelColor(250, 350).rgb(), red.rgb());
    QCOMPARE(canvas()->back_image().pixelColor(295, 345).rgb(), black.rgb());
    QCOMPARE(canvas()->back_image().pixelColor(295, 355).rgb(), black.rgb());
}

QTEST_MAIN(CanvasTest)
#include "canvas_test.moc"
