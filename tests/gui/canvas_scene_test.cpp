/*
 * Drives a shown main window through its commands, mouse, keys and wheel to check how the canvas
 * maps scene pixels to the twips stored in the design, and how it handles zoom, selection, undo
 * steps, the clipboard, snapping, item names and accessibility. Each test starts from init(),
 * which builds a fresh FakeApp and MainWindow and then build()'s fixed layout: three linked items,
 * a label and a line. Helpers read and change the design through the window's editor. edit_sheet
 * reloads a changed copy. saved() serialises the design so a test can compare bytes before and
 * after an edit. t() converts canvas pixels into the twips the cells hold.
 */
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/canvas_scene.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "files/design_file.h"
#include "files/fragment_text.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace flowrig;
using flowrig::testing::FakeApp;

// The canvas as a view of the design's scene: scrolling, zoom, selection, the keys,
// the clipboard, snapping, item names and what a screen reader hears.
class CanvasSceneTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so every test shares it; its paths name the windows'
    // settings files.
    QTemporaryDir dir_;
    // Fake application services the window is built on; tests read the message boxes and clipboard
    // data it records.
    std::unique_ptr<FakeApp> app_;
    std::unique_ptr<MainWindow> window_;

    Canvas& canvas() { return *window_->canvas(); }
    const Flowsheet& sheet() { return editor().sheet(); }
    // Cells as a design file could hold them: the design is loaded anew with them.
    void edit_sheet(const std::function<void(Flowsheet&)>& change)
    {
        Flowsheet next = sheet();
        change(next);
        editor().load_design(next);
    }
    DesignEditor& editor() { return window_->editor(); }
    // Twips per canvas pixel; an expected cell is a pixel position multiplied by it, e.g. 100 *
    // t() for x 100.
    double t() { return canvas().twips_per_pixel(); }
    void run(const char* command) { window_->run_command(command); }
    // Sends the key to the canvas itself, so no active window is needed; menu shortcuts are sent
    // to window_ instead, after activating it.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(&canvas(), Qt::Key(k), m);
    }
    // Serialises a copy of the design with the editor's settings; equal strings mean no saved byte
    // changed, which the zoom and undo tests rely on.
    std::string saved()
    {
        Flowsheet copy = sheet();
        return write_design(copy, editor().settings());
    }
    // Pump 0 at (100, 300) feeding vessel 0 at (300, 300), flowmeter 0 at (500, 300)
    // unlinked, a label at (200, 400) and a red line; all dropped where they stand.
    void build()
    {
        // These three commands place pump 0, vessel 0 and flowmeter 0, the items looked up below.
        run("gand");
        run("nand");
        run("nor");
        // Link the pump's output to vessel 0 and the vessel's input to pump 0, both ends, so the
        // canvas draws a connection between them once both are dropped.
        edit_sheet([](Flowsheet& s) {
            s.at(attr::kOutputKind, slot_of(Kind::Pump, 0)) = Cell("Vessel");
            s.at(attr::kOutputNumber, slot_of(Kind::Pump, 0)) = Cell(0);
            s.at(attr::kInputKind, slot_of(Kind::Vessel, 0)) = Cell("Pump");
            s.at(attr::kInputNumber, slot_of(Kind::Vessel, 0)) = Cell(0);
        });
        // Each drop centres the item on the given canvas pixel, so a test can expect pixel 100 as
        // 100 * t() twips.
        testing::drag_to(canvas(), *canvas().icon(Kind::Pump, 0), {100, 300});
        testing::drag_to(canvas(), *canvas().icon(Kind::Vessel, 0), {300, 300});
        testing::drag_to(canvas(), *canvas().icon(Kind::Flowmeter, 0), {500, 300});
        ToolState& tools = window_->tool_state();
        // The label takes the current tool font and background, with strike and underline off.
        editor().insert_label(
            LabelStyle{"Feed", tools.text_font, false, false, tools.text_background()});
        testing::drag_to(canvas(), *canvas().text_label(0), {200, 400});
        // The line tool takes two clicks, start then end: shape 0 runs along y 450 from x 100 to x
        // 400, below every item.
        run("mnuproline");
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, QPoint(100, 450));
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, QPoint(400, 450));
        editor().set_clean();
    }
    Selection selected() { return canvas().selection(); }

private slots:
    void init()
    {
        // Every test gets its own app and window, so no selection, zoom or history carries over
        // from the one before.
        app_ = std::make_unique<FakeApp>();
        window_ = std::make_unique<MainWindow>(
            app_->ctx, MainWindowOptions{0, dir_.filePath("flowrig.ini").toStdString()});
        // At 800 × 600 the whole built layout fits without scrolling, which the first scrolling
        // test checks before it adds anything.
        window_->resize(800, 600);
        window_->show();
        // The window must be exposed before clicks and grabs reach the canvas.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        build();
        // Building must raise no message box; tests that count boxes start from zero.
        QVERIFY(app_->messages.boxes.empty());
    }
    void cleanup()
    {
        // The window goes first because it was built on app_'s context.
        window_.reset();
        app_.reset();
    }

    // ---- scrolling and zoom ----

    void theViewReachesEveryPartOfTheDesign()
    {
        // With only the built layout there is nothing to scroll to sideways.
        QCOMPARE(canvas().horizontalScrollBar()->maximum(), 0);
        // A shape far right and far down: the view scrolls to it.
        run("mnuprosquare");
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, QPoint(600, 500));
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, QPoint(700, 550));
        // Stretch the new rectangle's far corner to pixel (3000, 2000), far beyond the 800 × 600
        // window.
        edit_sheet([this](Flowsheet& s) {
            LineEntry& e = s.lines.entry(s.lines.line_count - 1);
            e[LineCell::kX2] = Cell(3000 * t());
            e[LineCell::kY2] = Cell(2000 * t());
        });
        // The scene grows to cover the stored shape, and that gives the scroll bar a range.
        QVERIFY(canvas().sceneRect().right() >= 3000);
        QVERIFY(canvas().sceneRect().bottom() >= 2000);
        QVERIFY(canvas().horizontalScrollBar()->maximum() > 0);
        // At 100 % the scene's origin is the canvas's top-left corner.
        QCOMPARE(canvas().mapFromScene(QPointF(0, 0)), QPoint(0, 0));
        // Scrolled fully right, the viewport's centre lies past scene x 2500, so the far part can
        // be reached.
        canvas().horizontalScrollBar()->setValue(canvas().horizontalScrollBar()->maximum());
        QVERIFY(canvas().mapToScene(canvas().viewport()->rect().center()).x() > 2500);
    }

    void zoomKeepsTheStoredTwipsAndShowsInTheStatusBar()
    {
        const std::string before = saved();
        auto* zoom_label = window_->statusBar()->findChild<QLabel*>("zoom_level");
        QVERIFY(zoom_label && !zoom_label->isVisible());
        // Mixed zoom steps must end on exactly 1.0 after the reset and leave the saved bytes as
        // they were.
        for (const char* step :
             {"mnuzoomin", "mnuzoomin", "mnuzoomout", "mnuzoomfit", "mnuzoomin", "mnuzoomreset"})
            run(step);
        QCOMPARE(canvas().zoom(), 1.0);
        QCOMPARE(saved(), before); // a zoom changes no saved byte
        // One step in from 100 % reads 110 %; the label shows only while the zoom is not 100 %.
        run("mnuzoomin");
        QVERIFY(canvas().zoom() > 1.0);
        QVERIFY(zoom_label->isVisible());
        QCOMPARE(zoom_label->text(), QString("Zoom 110 %"));
        // The keys of the Display menu.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // Ctrl+0 resets. Ctrl+Plus zooms in. Two Ctrl+Minus presses take the zoom from above 100 %
        // to below it.
        QTest::keyClick(window_.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(canvas().zoom(), 1.0);
        QVERIFY(!zoom_label->isVisible());
        QTest::keyClick(window_.get(), Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(canvas().zoom() > 1.0);
        QTest::keyClick(window_.get(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(window_.get(), Qt::Key_Minus, Qt::ControlModifier);
        QVERIFY(canvas().zoom() < 1.0);
    }

    void toolsStoreTheSameTwipsAtAnyZoom()
    {
        // At 200 % with both scroll bars at 0, each scene point sits at twice its offset in the
        // view.
        canvas().set_zoom(2.0);
        canvas().horizontalScrollBar()->setValue(0);
        canvas().verticalScrollBar()->setValue(0);
        // A line from scene (40, 500) to (90, 520): at 200 % view (80, 1000) and
        // (180, 1040); scrolled so that it shows.
        canvas().centerOn(QPointF(60, 510));
        run("mnuproline");
        // Clicks go to the view points of the scene points, so the stored cells must match scene
        // coordinates times t(), not the view pixels.
        const QPoint a = canvas().mapFromScene(QPointF(40, 500));
        const QPoint b = canvas().mapFromScene(QPointF(90, 520));
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, a);
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, b);
        const LineEntry& e = sheet().lines.entry(sheet().lines.line_count - 1);
        QCOMPARE(e[LineCell::kX1], Cell(40 * t()));
        QCOMPARE(e[LineCell::kY1], Cell(500 * t()));
        QCOMPARE(e[LineCell::kX2], Cell(90 * t()));
        QCOMPARE(e[LineCell::kY2], Cell(520 * t()));
        // A drop at 150 % stores the same twips a drop there at 100 % does.
        canvas().set_zoom(1.5);
        canvas().centerOn(QPointF(300, 300));
        // mapFromScene turns scene (420, 260) into the view pixel the drag must end on at 150 %.
        testing::drag_to(canvas(), *canvas().icon(Kind::Flowmeter, 0),
                         canvas().mapFromScene(QPointF(420, 260)));
        QCOMPARE(sheet().at(attr::kAnchorX, slot_of(Kind::Flowmeter, 0)), Cell(420 * t()));
        QCOMPARE(sheet().at(attr::kAnchorY, slot_of(Kind::Flowmeter, 0)), Cell(260 * t()));
    }

    void ctrlWheelZoomsTowardsThePointer()
    {
        const QPoint pointer(300, 300);
        const QPointF under = canvas().mapToScene(pointer);
        // A vertical delta of 120 is one wheel notch up; with Ctrl held the canvas zooms instead
        // of scrolling.
        QWheelEvent wheel(QPointF(pointer), canvas().viewport()->mapToGlobal(QPointF(pointer)),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas().viewport(), &wheel);
        QVERIFY(canvas().zoom() > 1.0);
        // The scene point under the pointer must stay within one pixel of where it was, allowing
        // for rounding.
        const QPointF now = canvas().mapToScene(pointer);
        QVERIFY(std::abs(now.x() - under.x()) <= 1 && std::abs(now.y() - under.y()) <= 1);
    }

    void zoomSurvivesUndoRedoAndDialogs()
    {
        canvas().set_zoom(1.5);
        run("gand");
        run("mnuundo");
        run("mnuredo");
        // A right click on the pump, which requests its property dialog, must not reset the zoom
        // either.
        testing::click_on(canvas(), *canvas().icon(Kind::Pump, 0), Qt::RightButton);
        QCOMPARE(canvas().zoom(), 1.5);
        // The pump's icon is 42 pixels across at 100 %, so about 63 at 150 %; at least 62 allows
        // for rounding and shows the items still carry the zoom.
        QVERIFY(canvas().icon(Kind::Pump, 0)->geometry().width() >= 62);
    }

    // ---- selection ----

    void clicksAndTheBandSelect()
    {
        IconItem* pump = canvas().icon(Kind::Pump, 0);
        IconItem* vessel = canvas().icon(Kind::Vessel, 0);
        // A plain click selects only the pump; Shift adds the vessel, and Ctrl on the pump takes
        // it out again.
        testing::click_on(canvas(), *pump);
        QCOMPARE(selected(), (Selection{PartRef::item(Kind::Pump, 0)}));
        testing::click_on(canvas(), *vessel, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(selected().size(), 2);
        testing::click_on(canvas(), *pump, Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(selected(), (Selection{PartRef::item(Kind::Vessel, 0)}));
        // The drawn line is picked by a click on it.
        testing::send_mouse(canvas(), QEvent::MouseButtonPress, {250, 450}, Qt::LeftButton);
        testing::send_mouse(canvas(), QEvent::MouseButtonRelease, {250, 450}, Qt::LeftButton);
        QCOMPARE(selected(), (Selection{PartRef::shape(0)}));
        // A band over the bare canvas: what lies wholly inside.
        testing::send_mouse(canvas(), QEvent::MouseButtonPress, {60, 250}, Qt::LeftButton);
        testing::send_mouse(canvas(), QEvent::MouseMove, {200, 350}, Qt::LeftButton);
        testing::send_mouse(canvas(), QEvent::MouseMove, {350, 430}, Qt::LeftButton);
        // Moves past the press show the band widget while the button is held.
        QVERIFY(canvas().findChild<QWidget*>("selection_band")->isVisible());
        testing::send_mouse(canvas(), QEvent::MouseButtonRelease, {350, 430}, Qt::LeftButton);
        QCOMPARE(selected(), (Selection{PartRef::item(Kind::Pump, 0),
                                        PartRef::item(Kind::Vessel, 0), PartRef::label(0)}));
        QVERIFY(!canvas().findChild<QWidget*>("selection_band")->isVisible());
        // Ctrl+A, then Esc clears it and leaves delete mode.
        key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(selected().size(), 5);
        // Delete mode is entered first, so one Esc sent to the window is shown both to clear the
        // selection and to leave the mode.
        run("mnuedititem");
        window_->activateWindow();
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QVERIFY(selected().empty());
        QVERIFY(!canvas().tool().delete_mode());
    }

    void aSelectedItemIsMarked()
    {
        IconItem* pump = canvas().icon(Kind::Pump, 0);
        // Four pixels beyond the icon on each side, so a mark drawn around its edge falls inside
        // the grab.
        const QRect around = pump->geometry().adjusted(-4, -4, 4, 4);
        const QImage before = canvas().grab(around).toImage();
        canvas().set_selection({PartRef::item(Kind::Pump, 0)});
        QVERIFY(canvas().grab(around).toImage() != before);
        // Clearing the selection must bring back the exact pixels of the unselected icon.
        canvas().set_selection({});
        QCOMPARE(canvas().grab(around).toImage(), before);
    }

    void draggingASelectionMovesItAllAsOneStep()
    {
        canvas().set_selection(
            {PartRef::item(Kind::Pump, 0), PartRef::item(Kind::Vessel, 0), PartRef::label(0)});
        const int steps = editor().history().index();
        // The pump moves by (30, 60), from (100, 300) to (130, 360), and each selected part moves
        // by the same offset: the vessel to (330, 360), the label to x 230.
        testing::drag_to(canvas(), *canvas().icon(Kind::Pump, 0), {130, 360});
        // The whole move is one history step, not one per part.
        QCOMPARE(editor().history().index(), steps + 1);
        QCOMPARE(sheet().at(attr::kAnchorX, slot_of(Kind::Pump, 0)), Cell(130 * t()));
        QCOMPARE(sheet().at(attr::kAnchorX, slot_of(Kind::Vessel, 0)), Cell(330 * t()));
        QCOMPARE(sheet().at(attr::kAnchorY, slot_of(Kind::Vessel, 0)), Cell(360 * t()));
        // The connection follows both ends.
        QCOMPARE(sheet().at(attr::kInputEndX, slot_of(Kind::Vessel, 0)), Cell(130 * t()));
        // The grey connection's midpoint is now (230, 360), halfway between the pump at x 130 and
        // the vessel at x 330 on row 360.
        QCOMPARE(canvas().back_image().pixelColor(230, 360).rgb(), QColor(128, 128, 128).rgb());
        QCOMPARE(sheet().labels.entry(0)[LabelCell::kX], Cell(230 * t()));
        // The unselected flowmeter stayed.
        QCOMPARE(sheet().at(attr::kAnchorX, slot_of(Kind::Flowmeter, 0)), Cell(500 * t()));
    }

    // Each edit of a selection is one step: undone to the bytes before, redone to the
    // bytes after.
    void eachEditUndoesAndRedoesToTheSameBytes_data()
    {
        // Each row names one edit; the test body maps the name to the keys or command that make
        // it.
        QTest::addColumn<QString>("edit");
        for (const char* edit :
             {"drag", "arrows", "delete", "cut", "paste", "duplicate", "align", "distribute"})
            QTest::newRow(edit) << QString(edit);
    }
    void eachEditUndoesAndRedoesToTheSameBytes()
    {
        QFETCH(QString, edit);
        const Selection all{PartRef::item(Kind::Pump, 0), PartRef::item(Kind::Vessel, 0),
                            PartRef::item(Kind::Flowmeter, 0), PartRef::label(0)};
        // Selects the three items and the label, leaving the line out.
        canvas().set_selection(all);
        // A paste needs a filled clipboard; copying happens before the bytes are saved, so the
        // copy is not counted as the edit.
        if (edit == "paste")
            run("mnucopy");
        const std::string before = saved();
        const int steps = editor().history().index();
        if (edit == "drag") {
            testing::drag_to(canvas(), *canvas().icon(Kind::Vessel, 0), {320, 340});
        } else if (edit == "arrows") {
            // Right then Shift+Down form one nudge burst; end_nudge closes it at once, so the test
            // need not wait for the burst to end.
            key(Qt::Key_Right);
            key(Qt::Key_Down, Qt::ShiftModifier);
            canvas().end_nudge();
        } else if (edit == "delete") {
            key(Qt::Key_Delete);
        } else if (edit == "cut" || edit == "paste" || edit == "duplicate") {
            // These rows become commands by prefixing mnu to the row's name, e.g. mnucut.
            run(("mnu" + edit.toStdString()).c_str());
        } else if (edit == "align") {
            run("mnualigntop");
        } else {
            // The one row left is distribute, which spreads the selection along x.
            run("mnudistributex");
        }
        const std::string after = saved();
        // Every edit must change the saved bytes and add exactly one step; undo and redo must then
        // give back both byte strings exactly.
        QVERIFY(after != before);
        QCOMPARE(editor().history().index(), steps + 1);
        run("mnuundo");
        QCOMPARE(saved(), before);
        run("mnuredo");
        QCOMPARE(saved(), after);
    }

    // ---- the keys ----

    void arrowsNudgeAndEachBurstIsOneStep()
    {
        // The flowmeter and the line together: a nudge moves items and shapes alike.
        canvas().set_selection({PartRef::item(Kind::Flowmeter, 0), PartRef::shape(0)});
        const int steps = editor().history().index();
        // Two plain Right presses move 2 pixels: the flowmeter from 500 to 502 and the line's
        // start from 100 to 102. Shift+Up moves 150 twips, as the expected Y of 300 * t() - 150
        // shows.
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(sheet().at(attr::kAnchorX, slot_of(Kind::Flowmeter, 0)), Cell(502 * t()));
        QCOMPARE(sheet().at(attr::kAnchorY, slot_of(Kind::Flowmeter, 0)), Cell(300 * t() - 150));
        QCOMPARE(sheet().lines.entry(0)[LineCell::kX1], Cell(102 * t()));
        QTest::qWait(900); // the burst ends
        // The three keys, pressed within one burst, made a single step.
        QCOMPARE(editor().history().index(), steps + 1);
        // A lone Down press after the wait is a burst of its own, so a second step.
        key(Qt::Key_Down);
        QTest::qWait(900);
        QCOMPARE(editor().history().index(), steps + 2);
        // Two undos take back both bursts and return the flowmeter to x 500.
        run("mnuundo");
        run("mnuundo");
        QCOMPARE(sheet().at(attr::kAnchorX, slot_of(Kind::Flowmeter, 0)), Cell(500 * t()));
        // Undo in the middle of a burst takes back the burst so far.
        key(Qt::Key_Left);
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // Ctrl+Z reaches the window's Edit menu, so the window must be active; it is pressed
        // before the Left burst has closed.
        QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sheet().at(attr::kAnchorX, slot_of(Kind::Flowmeter, 0)), Cell(500 * t()));
    }

    void deleteTabEnterAndTheContextMenu()
    {
        std::vector<std::pair<Kind, int>> opened;
        connect(&canvas(), &Canvas::property_dialog_requested, this, [&](Kind kind, int n) {
            opened.push_back({kind, n});
        });
        // The Tab presses go to the canvas, which must hold the focus to walk the parts.
        canvas().setFocus();
        // Tab walks items by kind and number, then labels and shapes.
        key(Qt::Key_Tab);
        // Each Tab also selects the part it focuses.
        QCOMPARE(canvas().focused_part(), std::optional(PartRef::item(Kind::Pump, 0)));
        QCOMPARE(selected(), (Selection{PartRef::item(Kind::Pump, 0)}));
        key(Qt::Key_Tab);
        QCOMPARE(canvas().focused_part(), std::optional(PartRef::item(Kind::Vessel, 0)));
        key(Qt::Key_Tab);
        QCOMPARE(canvas().focused_part(), std::optional(PartRef::item(Kind::Flowmeter, 0)));
        key(Qt::Key_Tab);
        QCOMPARE(canvas().focused_part(), std::optional(PartRef::label(0)));
        key(Qt::Key_Tab);
        QCOMPARE(canvas().focused_part(), std::optional(PartRef::shape(0)));
        key(Qt::Key_Tab);
        QCOMPARE(canvas().focused_part(), std::optional(PartRef::item(Kind::Pump, 0)));
        // Shift+Tab from pump 0 wraps back to the last part, the line.
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(canvas().focused_part(), std::optional(PartRef::shape(0)));
        // Two Tabs from the line land on the vessel: line to pump, then pump to vessel.
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        // Enter opens the focused item's property dialog.
        key(Qt::Key_Return);
        QCOMPARE(opened, (std::vector<std::pair<Kind, int>>{{Kind::Vessel, 0}}));
        // Shift+F10: its menu, Properties first.
        QTimer::singleShot(50, this, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QStringList captions;
            for (QAction* a : menu->actions())
                captions << a->text();
            // The captions keep their & mnemonic markers.
            QCOMPARE(captions, QStringList({"&Properties", "&Delete", "&Copy", "Plot in &Trends"}));
            menu->close();
        });
        key(Qt::Key_F10, Qt::ShiftModifier);
        // Delete takes the vessel with its link as one step.
        const int steps = editor().history().index();
        key(Qt::Key_Delete);
        QCOMPARE(editor().history().index(), steps + 1);
        QVERIFY(!sheet().is_placed(slot_of(Kind::Vessel, 0)));
        // Deleting the vessel also empties the pump's output kind, so no link names a removed
        // item.
        QCOMPARE(sheet().at(attr::kOutputKind, slot_of(Kind::Pump, 0)), Cell(std::string()));
    }

    // ---- the clipboard ----

    void copyAndPasteBetweenTwoRunningCopies()
    {
        canvas().set_selection({PartRef::item(Kind::Pump, 0), PartRef::item(Kind::Vessel, 0),
                                PartRef::label(0), PartRef::shape(0)});
        run("mnucopy");
        // The copied parts are stored under the fragment MIME type, and read_fragment must be able
        // to parse them back.
        const std::string fragment = app_->clipboard.data(kFragmentMimeType);
        QVERIFY(read_fragment(fragment).has_value());
        QVERIFY(app_->clipboard.text().empty()); // no plain text: the type is ours

        // A second copy of the program with a pump of its own, sharing the clipboard.
        FakeApp other;
        // The fragment is put straight into the other app's fake clipboard.
        other.clipboard.set_data(kFragmentMimeType, fragment);
        MainWindow second(other.ctx, MainWindowOptions{0, dir_.filePath("b.ini").toStdString()});
        second.show();
        // The second window places its own pump 0 first, so the pasted pump must take number 1;
        // the pasted vessel has no rival and keeps number 0.
        second.run_command("gand");
        second.run_command("mnupaste");
        QCOMPARE(second.editor().sheet().count(Kind::Pump), 2);
        QCOMPARE(second.editor().sheet().count(Kind::Vessel), 1);
        // Links are renumbered with the items: pump 1 feeds vessel 0, and vessel 0's input names
        // pump 1.
        QCOMPARE(second.editor().sheet().at(attr::kOutputNumber, slot_of(Kind::Pump, 1)), Cell(0));
        QCOMPARE(second.editor().sheet().at(attr::kInputNumber, slot_of(Kind::Vessel, 0)), Cell(1));
        // Offset from where it was copied, and the new selection.
        QCOMPARE(second.editor().sheet().at(attr::kAnchorX, slot_of(Kind::Pump, 1)),
                 Cell(110 * t()));
        // The pasted parts become the selection, with the pump under its new number.
        QCOMPARE(second.canvas()->selection(),
                 (Selection{PartRef::item(Kind::Pump, 1), PartRef::item(Kind::Vessel, 0),
                            PartRef::label(0), PartRef::shape(0)}));
        // The paste is one undoable step named Paste.
        QCOMPARE(second.editor().history().undoText(), QString("Paste"));
        QVERIFY(other.messages.boxes.empty());
    }

    void aPasteThatDropsLinksSaysSoAndOnePastTwentyIsRefused()
    {
        // Only the vessel is copied, so its link to pump 0 cannot go with it.
        canvas().set_selection({PartRef::item(Kind::Vessel, 0)});
        run("mnucopy");
        run("mnupaste");
        // The status bar names the dropped link.
        QVERIFY(window_->statusBar()->currentMessage().contains("Vessel 0 to Pump 0"));
        // Counting from the two vessels after the first paste, nand fills vessels up to
        // kItemLimit, so no slot is left.
        for (int n = sheet().count(Kind::Vessel); n < kItemLimit; ++n)
            run("nand");
        const std::string before = saved();
        // The paste over the limit shows one box giving the counts and changes no saved byte.
        run("mnupaste");
        QCOMPARE(app_->messages.boxes.size(), size_t(1));
        QCOMPARE(app_->messages.boxes[0].text,
                 std::string("Nothing was pasted: the copy holds 1 Vessel item, and only 0 more "
                             "fit (20 items for each kind)"));
        QCOMPARE(saved(), before);
    }

    void duplicateAndCutWorkOnTheSelection()
    {
        canvas().set_selection({PartRef::item(Kind::Flowmeter, 0)});
        // Duplicating flowmeter 0 makes flowmeter 1 and selects the copy in place of the original.
        run("mnuduplicate");
        QCOMPARE(sheet().count(Kind::Flowmeter), 2);
        QCOMPARE(selected(), (Selection{PartRef::item(Kind::Flowmeter, 1)}));
        // Cut removes the selected copy and fills the clipboard with a fragment that can be read
        // back.
        run("mnucut");
        QVERIFY(!sheet().is_placed(slot_of(Kind::Flowmeter, 1)));
        QVERIFY(read_fragment(app_->clipboard.data(kFragmentMimeType)).has_value());
    }

    // ---- snapping and names ----

    void snappingPutsDropsOnTheGridAndShowsIts()
    {
        // A bare region right of the line and below the flowmeter, where only the grid's dots can
        // change the pixels.
        const QRect bare(600, 420, 60, 60);
        const QImage plain = canvas().grab(bare).toImage();
        run("mnusnap");
        // The command toggles the menu tick along with snapping.
        QVERIFY(window_->menu().mnusnap->isChecked());
        QVERIFY(canvas().grab(bare).toImage() != plain); // the grid's dots
        // A drop at (447, 262) is stored at the nearest grid point, (450, 260).
        testing::drag_to(canvas(), *canvas().icon(Kind::Flowmeter, 0), {447, 262});
        QCOMPARE(sheet().at(attr::kAnchorX, slot_of(Kind::Flowmeter, 0)), Cell(450 * t()));
        QCOMPARE(sheet().at(attr::kAnchorY, slot_of(Kind::Flowmeter, 0)), Cell(260 * t()));
        // Toggling snapping again removes the dots and restores the plain pixels.
        run("mnusnap");
        QCOMPARE(canvas().grab(bare).toImage(), plain);
    }

    void itemNamesShowUnderTheIcons()
    {
        // Item names start hidden.
        QVERIFY(!window_->menu().mnuitemnames->isChecked());
        // The area 42 pixels below the pump's icon, where its name is drawn.
        const QRect below = canvas().icon(Kind::Pump, 0)->geometry().translated(0, 42);
        const QImage plain = canvas().grab(below).toImage();
        run("mnuitemnames");
        QVERIFY(canvas().grab(below).toImage() != plain);
    }

    // ---- accessibility ----

    void eachPartHasARoleAndAName()
    {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&canvas());
        QVERIFY(view);
        // Five accessible children, one per part: items first, the label at 3 and the line at 4.
        QCOMPARE(view->childCount(), 5);
        QAccessibleInterface* pump = view->child(0);
        // An item's name gives its kind, its number and the direction of its link.
        QCOMPARE(pump->text(QAccessible::Name), QString("Pump 0, to Vessel 0"));
        QCOMPARE(pump->role(), QAccessible::Graphic);
        QCOMPARE(view->child(1)->text(QAccessible::Name), QString("Vessel 0, from Pump 0"));
        QCOMPARE(view->child(3)->text(QAccessible::Name), QString("Text: Feed"));
        QCOMPARE(view->child(3)->role(), QAccessible::StaticText);
        QCOMPARE(view->child(4)->text(QAccessible::Name), QString("Line"));
        canvas().setFocus();
        // Tab focuses and selects the pump, and the accessible view must report it as its focus
        // child.
        key(Qt::Key_Tab);
        QCOMPARE(view->focusChild(), pump);
        // The focused state is required only while the canvas itself holds the keyboard focus.
        QVERIFY(pump->state().focused || !canvas().hasFocus());
        QVERIFY(pump->state().selected);
        QCOMPARE(view->indexOfChild(pump), 0);
    }
};

QTEST_MAIN(CanvasSceneTest)
#include "canvas_scene_test.moc"
