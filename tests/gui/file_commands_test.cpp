/*
 * Drives the main window's file commands through FakeApp: new, open, save, save as and the
 * recent-file entry. File dialogs are answered from a scripted queue of names, and message boxes
 * from a queue of answers, with each box recorded. Session builds one window on these fakes, and
 * build_design gives it a known design at pixel places the tests check later: linked and dropped
 * pumps and a vessel, a line, a styled label and a deleted one. Each test then runs commands by
 * name and inspects the sheet, the canvas icons and labels, the back image, the recorded boxes and
 * dialogs, and the recent entry's caption.
 */
#include "app/file_commands.h"
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "files/design_io.h"
#include "files/recent_caption.h"
#include "model/editing.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"
#include "support/design_edits.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace flowrig;
using flowrig::testing::edit_design;
using flowrig::testing::FakeApp;
using flowrig::testing::insert_text;
using flowrig::testing::ScriptedFiles;

namespace {

// The scripted chooser, also noting the default extension the save asks with.
struct RecordingFiles : ScriptedFiles {
    // One entry per save dialog asked, in order.
    std::vector<std::string> extensions;
    std::optional<std::string> save_file_name(const std::vector<FileFilter>& filters,
                                              std::string_view extension) override
    {
        extensions.emplace_back(extension);
        // The name itself still comes from the scripted queue.
        return ScriptedFiles::save_file_name(filters, extension);
    }
};

bool same_filters(const std::vector<FileFilter>& a, const std::vector<FileFilter>& b)
{
    // The filters must match in count, order, description and pattern.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].description != b[i].description || a[i].pattern != b[i].pattern)
            return false;
    return true;
}

// One main window on the fakes.
struct Session {
    // These are declared before window, so the window is destroyed first, while the fakes it uses
    // still exist.
    FakeApp app;
    RecordingFiles files;
    std::unique_ptr<MainWindow> window;

    explicit Session(const QString& ini)
    {
        // The recording chooser replaces the app's chooser before the window is built from ctx.
        app.ctx.files = &files;
        window = std::make_unique<MainWindow>(app.ctx, MainWindowOptions{0, ini.toStdString()});
        window->show();
        // The constructor body sets exposed, and every test checks it before relying on anything
        // on screen.
        exposed = QTest::qWaitForWindowExposed(window.get());
    }
    bool exposed = false;
    const Flowsheet& sheet() { return window->editor().sheet(); }
    DesignEditor& editor() { return window->editor(); }
    ToolState& tools() { return window->tool_state(); }
    Canvas& canvas() { return *window->canvas(); }
    IconItem* pump(int n) { return canvas().icon(Kind::Pump, n); }
    void run(const char* command) { window->run_command(command); }
    // Take the design as saved, so that an open asks no question first (that
    // question is the design editor's test).
    void forget_changes() { window->editor().set_clean(); }
    QAction* recent() { return recent_entry(*window); }
    // Whether anything is drawn on the back image within a pixel of (x, y).
    bool drawn_near(int x, int y)
    {
        // The back image has zero alpha where nothing is drawn, so any alpha above 0 in the 3 by 3
        // square counts. valid() keeps the square inside the image at its edges.
        const QImage& img = canvas().back_image();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (img.valid(x + dx, y + dy) && img.pixelColor(x + dx, y + dy).alpha() > 0)
                    return true;
        return false;
    }
};

// Where the design built below puts things, canvas pixels.
const QPoint kPumpCentre(100, 200), kVesselCentre(300, 200), kLabelCentre(200, 100);
// kConnectionPoint lies midway between the pump and vessel centres, so the drawn connection passes
// through it. kShapePoint lies on the line built below, from (100, 300) to (300, 300).
const QPoint kConnectionPoint(200, 200), kShapePoint(200, 300);

// Pump 0 feeding vessel 0, both dropped (so their icons come back), pump 1 as an
// older file holds an item never dragged, one straight line, a bold underlined label
// and a deleted one.
void build_design(Session& s)
{
    // Two gand runs and one nand give the sheet two pumps and a vessel, the counts later checked
    // after an open.
    s.run("gand");
    s.run("gand");
    s.run("nand");
    const double t = s.canvas().twips_per_pixel();
    // slot_of turns a kind and a number into the sheet column that at() indexes.
    const int pump = slot_of(Kind::Pump, 0), vessel = slot_of(Kind::Vessel, 0);
    edit_design(s.editor(), [&](Flowsheet& sheet) {
        // Pump 0's output names vessel 0, and vessel 0's input names pump 0; this link is drawn as
        // the connection near kConnectionPoint.
        sheet.at(attr::kOutputKind, pump) = Cell("Vessel");
        sheet.at(attr::kOutputNumber, pump) = Cell(0);
        sheet.at(attr::kInputKind, vessel) = Cell("Pump");
        sheet.at(attr::kInputNumber, vessel) = Cell(0);
        sheet.at(attr::kDragMark, pump) = Cell("y");
        sheet.at(attr::kDragMark, vessel) = Cell("y");
        // Centres are canvas pixels times t, because the sheet keeps places in twips.
        drop_item(sheet, Kind::Pump, 0, kPumpCentre.x() * t, kPumpCentre.y() * t);
        drop_item(sheet, Kind::Vessel, 0, kVesselCentre.x() * t, kVesselCentre.y() * t);

        // A straight line with open-entry width 1, its coordinates in twips.
        sheet.lines.prepare_open_entry(0, 1);
        LineEntry& line = sheet.lines.open_entry();
        line[0] = Cell(100 * t);
        line[1] = Cell(kShapePoint.y() * t);
        line[2] = Cell(300 * t);
        line[3] = Cell(kShapePoint.y() * t);
        line[4] = Cell(kLineStraight);
        sheet.lines.commit();
        // Pump 1 as a file written before placing counted as a drop holds it: no
        // anchor, no mark.
        const int idle = slot_of(Kind::Pump, 1);
        sheet.at(attr::kAnchorX, idle) = Cell(0.0);
        sheet.at(attr::kAnchorY, idle) = Cell(0.0);
        sheet.at(attr::kDragMark, idle) = Cell(0.0);
    });

    // Label inserts that follow take this font; the open test expects bold and underline but not
    // italic.
    s.tools().text_font = FontChoice{"DejaVu Sans", true, false, 12};
    insert_text(s.editor(), s.tools(), "Hello, world", false, true);
    edit_design(s.editor(), [&](Flowsheet& sheet) {
        // Label 0 is moved so its centre sits at kLabelCentre.
        sheet.labels.move(0, kLabelCentre.x() * t, kLabelCentre.y() * t);
    });
    insert_text(s.editor(), s.tools(), "Gone");
    // Deleted the way the user does it: delete mode, then a double-click.
    s.run("mnuedititem");
    // Label 1 is the second one inserted, "Gone".
    LabelItem* gone = s.canvas().text_label(1);
    testing::double_click_on(s.canvas(), *gone);
    // Redrawing makes the back image hold the connection and the line before any test reads it.
    s.canvas().redraw_all();
}

bool near(QPoint a, QPointF b)
{
    // The points must lie within one pixel on each axis: (100, 200) is near (101, 199.5) but not
    // near (102, 200).
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1;
}

// The centre of the widget's geometry, in canvas pixels.
QPointF centre(const IconItem* w) { return QRectF(w->geometry()).center(); }
QPointF centre(const LabelItem* w) { return QRectF(w->geometry()).center(); }

} // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private:
    // dir_ is shared by all tests, so .pro files written by one test stay for the next;
    // cancelledOrEmptyNamesDoNothing therefore compares against the list it finds at its start.
    QTemporaryDir dir_;
    QString ini() const { return dir_.filePath("cfg/flowrig.ini"); }
    std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }

private slots:
    // A placed item counts as dropped at its starting place: saved and opened again
    // it shows there, and can be selected, edited and deleted.
    void aPlacedItemNeverMovedComesBackWhereItWas()
    {
        Session s(ini());
        QVERIFY(s.exposed);
        // Placing an item marks it and anchors it at its icon's centre, in twips.
        s.run("gand");
        const QRect where = s.pump(0)->geometry();
        const QPointF centre = QRectF(where).center();
        const int slot = slot_of(Kind::Pump, 0);
        QCOMPARE(s.sheet().at(attr::kDragMark, slot), Cell("y"));
        const double t = s.canvas().twips_per_pixel();
        QCOMPARE(s.sheet().at(attr::kAnchorX, slot), Cell(centre.x() * t));
        QCOMPARE(s.sheet().at(attr::kAnchorY, slot), Cell(centre.y() * t));
        const std::string file = path("placed.pro");
        s.files.names = {file};
        s.run("mnusaveas");
        // New on the changed design asks first; answering No gives the design up and clears it.
        s.app.messages.answers = {MsgAnswer::No};
        s.run("mnunew");
        QVERIFY(s.pump(0)->isHidden());

        s.files.names = {file};
        // The design is clean after New, so the open asks no question and takes the queued name
        // straight away.
        s.run("mnuopen");
        QVERIFY(!s.pump(0)->isHidden() && s.pump(0)->isEnabled());
        QCOMPARE(s.pump(0)->geometry(), where);
        s.run("mnuedititem");
        // In delete mode a double-click removes the item: its icon hides and its slot is no longer
        // placed.
        testing::double_click_on(s.canvas(), *s.pump(0));
        QVERIFY(s.pump(0)->isHidden());
        QVERIFY(!s.sheet().is_placed(slot));
        QCOMPARE(s.app.messages.boxes.size(), size_t(1)); // New's question only
    }

    void savesAndOpensTheDesignThroughTheWindow()
    {
        Session s(ini());
        QVERIFY(s.exposed);
        build_design(s);
        // build_design deleted label 1.
        QVERIFY(s.sheet().labels.is_deleted(1));
        const std::string file = path("round.pro");

        s.files.names = {file};
        s.run("mnusaveas");
        QVERIFY(s.app.messages.boxes.empty());
        QVERIFY(QFile::exists(QString::fromStdString(file)));
        // Save as offers only the data-file filter, with pro as the default extension.
        QVERIFY(same_filters(s.files.asked_filters.back(), {{"Data File (*.pro)", "*.pro"}}));
        QCOMPARE(s.files.extensions, std::vector<std::string>{"pro"});
        QVERIFY(s.recent()->isVisible());
        // After a save the recent caption is recent_caption at 6; after an open it is at 8.
        QCOMPARE(s.recent()->text().toStdString(), recent_caption(file, 6));

        s.app.messages.answers = {MsgAnswer::No};
        s.run("mnunew");
        QVERIFY(s.pump(0)->isHidden());
        // After New, the back image holds neither the connection nor the line.
        QVERIFY(!s.drawn_near(kConnectionPoint.x(), kConnectionPoint.y()));
        QVERIFY(!s.drawn_near(kShapePoint.x(), kShapePoint.y()));

        s.files.names = {file};
        s.run("tbopen");
        QVERIFY(same_filters(s.files.asked_filters.back(), {{"All Files (*.*)", "*"},
                                                            {"Text Files(*.txt)", "*.txt"},
                                                            {"Data Files (*.pro)", "*.pro"}}));
        // The open dialog preselects the .pro filter, the third one, counted from 0.
        QCOMPARE(s.files.asked_selected.back(), 2);
        QCOMPARE(s.app.messages.boxes.size(), size_t(1)); // New's question only
        QCOMPARE(s.sheet().count(Kind::Pump), 2);
        QCOMPARE(s.sheet().count(Kind::Vessel), 1);

        // Icons of dropped items centred on their anchors; pump 1 was never dragged.
        QVERIFY(!s.pump(0)->isHidden() && s.pump(0)->isEnabled());
        // The dropped pump and vessel come back centred on their anchors, within a pixel. Pump 1,
        // which has no mark, stays hidden.
        QVERIFY(near(kPumpCentre, centre(s.pump(0))));
        IconItem* vessel = s.canvas().icon(Kind::Vessel, 0);
        QVERIFY(!vessel->isHidden());
        QVERIFY(near(kVesselCentre, centre(vessel)));
        QVERIFY(s.pump(1)->isHidden());

        // The label restyled from its entry; the deleted one stays deleted and hidden.
        LabelItem* label = s.canvas().text_label(0);
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QString("Hello, world"));
        // Bold and underline come from the label's entry in the file.
        QVERIFY(label->font().bold() && label->font().underline() && !label->font().italic());
        QVERIFY(near(kLabelCentre, centre(label)));
        QVERIFY(s.sheet().labels.is_deleted(1));
        QVERIFY(s.canvas().text_label(1)->isHidden());

        // The connection and the shape are drawn at once, without waiting for a repaint.
        QVERIFY(s.drawn_near(kConnectionPoint.x(), kConnectionPoint.y()));
        QVERIFY(s.drawn_near(kShapePoint.x(), kShapePoint.y()));

        QCOMPARE(s.recent()->text().toStdString(), recent_caption(file, 8));
        QCOMPARE(recent_file_name(*s.window), file);

        // A second round keeps the deleted label deleted.
        s.files.names = {file, file};
        // tbsave takes the first queued name and the open takes the second.
        s.run("tbsave");
        s.run("mnuopen");
        QVERIFY(s.sheet().labels.is_deleted(1));
        QVERIFY(s.canvas().text_label(1)->isHidden());
        // Still only New's question: neither the save nor the open raised a box.
        QCOMPARE(s.app.messages.boxes.size(), size_t(1));
    }

    void openingHidesThePreviousDesignFirst()
    {
        Session s(ini());
        QVERIFY(s.exposed);
        build_design(s);
        const std::string file = path("previous.pro");
        s.files.names = {file};
        s.run("mnusaveas");

        // More on screen than the file holds: a third pump, a label, a stray line.
        s.run("gand");
        // After the save, gand adds a third pump and insert_text adds label 2. A line is also
        // drawn on the canvas without any edit of the sheet.
        insert_text(s.editor(), s.tools(), "Extra");
        const Pen pen{0, 1, 0};
        const double t = s.canvas().twips_per_pixel();
        // The line runs from (10, 50) to (30, 50) in pixels, so (20, 50) is its middle.
        s.canvas().line(10 * t, 50 * t, 30 * t, 50 * t, pen);
        QVERIFY(!s.pump(2)->isHidden());
        QVERIFY(!s.canvas().text_label(2)->isHidden());

        // The design changed after the save, so the open asks first.
        s.app.messages.answers = {MsgAnswer::No}; // the extras are given up
        s.files.names = {file};
        s.run("mnuopen");
        QCOMPARE(s.sheet().count(Kind::Pump), 2);
        QVERIFY(s.pump(2)->isHidden());
        QVERIFY(s.canvas().text_label(2)->isHidden());
        QCOMPARE(s.sheet().labels.label_count, 2);
        // The stray line is gone from the back image, which shows the open cleared the canvas
        // before drawing the file.
        QVERIFY(!s.drawn_near(20, 50));
        QVERIFY(!s.pump(0)->isHidden());
    }

    // New on an unchanged design asks with Yes and No and clears whatever the save
    // did; on a changed one it asks with Yes, No and Cancel, and clears only when the
    // design was saved or given up with No.
    void newAsksAndClearsOnlyWhenNothingIsLost_data()
    {
        // The rows combine the command, whether the design was changed, the answer, the name the
        // save dialog returns, and whether a file was written and the design cleared.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name"); // empty: the save dialog is cancelled
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("cleared");
        const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No);
        const int cancel = int(MsgAnswer::Cancel);
        // An unchanged design is cleared whatever happens to its save.
        QTest::newRow("unchanged, menu, no") << "mnunew" << false << no << "" << false << true;
        QTest::newRow("unchanged, menu, yes, cancelled")
            << "mnunew" << false << yes << "" << false << true;
        QTest::newRow("unchanged, toolbar, yes, saved")
            << "tbnew" << false << yes << "new-tool.pro" << true << true;
        QTest::newRow("changed, menu, no") << "mnunew" << true << no << "" << false << true;
        QTest::newRow("changed, menu, yes, saved")
            << "mnunew" << true << yes << "new-menu.pro" << true << true;
        QTest::newRow("changed, toolbar, no") << "tbnew" << true << no << "" << false << true;
        // A changed design survives when the save is cancelled or fails, or when the question is
        // cancelled.
        QTest::newRow("changed, menu, yes, save cancelled")
            << "mnunew" << true << yes << "" << false << false;
        // A name inside a missing directory makes the save fail with a warning, a second box.
        QTest::newRow("changed, menu, yes, save failed")
            << "mnunew" << true << yes << "no-such-dir/x.pro" << false << false;
        QTest::newRow("changed, menu, cancel (Esc, close box)")
            << "mnunew" << true << cancel << "" << false << false;
        QTest::newRow("changed, toolbar, cancel")
            << "tbnew" << true << cancel << "" << false << false;
    }

    void newAsksAndClearsOnlyWhenNothingIsLost()
    {
        QFETCH(QString, command);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(QString, name);
        QFETCH(bool, written);
        QFETCH(bool, cleared);
        Session s(ini());
        QVERIFY(s.exposed);
        build_design(s);
        if (!changed)
            s.forget_changes();
        // A copy of the sheet, for comparison when nothing is cleared.
        const Flowsheet before = s.sheet();
        const bool yes = MsgAnswer(answer) == MsgAnswer::Yes;
        s.app.messages.answers = {MsgAnswer(answer)};
        const std::string file = name.isEmpty() ? std::string() : path(qPrintable(name));
        if (yes)
            s.files.names = {name.isEmpty() ? std::nullopt : std::optional(file)};
        // A value in the results grid, which New must leave alone.
        s.window->grid()->setItem(0, 0, new QTableWidgetItem("42"));
        s.run(qPrintable(command));

        const auto& box = s.app.messages.boxes.at(0);
        QCOMPARE(box.text, std::string("Save current file ? "));
        QCOMPARE(box.title, std::string("Flowrig"));
        QVERIFY(box.icon == MsgIcon::None);
        QCOMPARE(box.buttons, changed ? MsgButtons::YesNoCancel : MsgButtons::YesNo);
        // The save dialog is shown exactly when the answer is Yes.
        QCOMPARE(s.files.asked_filters.size(), size_t(yes ? 1 : 0));
        // A failed save says so; nothing else is asked.
        QCOMPARE(s.app.messages.boxes.size(), size_t(name.contains('/') ? 2 : 1));
        if (written) {
            QVERIFY(QFile::exists(QString::fromStdString(file)));
            QVERIFY(s.recent()->isVisible());
        } else {
            QVERIFY(!s.recent()->isVisible());
        }
        if (cleared) {
            // Cleared: tables, icons, labels and the drawing.
            for (Kind kind : kAllKinds)
                QCOMPARE(s.sheet().count(kind), 0);
            QCOMPARE(s.sheet().labels.label_count, 0);
            QCOMPARE(s.sheet().lines.line_count, 0);
            QVERIFY(s.pump(0)->isHidden() && s.canvas().text_label(0)->isHidden());
            QVERIFY(!s.drawn_near(kConnectionPoint.x(), kConnectionPoint.y()));
            QVERIFY(!s.drawn_near(kShapePoint.x(), kShapePoint.y()));
        } else {
            // The design stays, with its history and its changed state.
            QCOMPARE(s.sheet().counts, before.counts);
            QCOMPARE(s.sheet().labels.label_count, before.labels.label_count);
            QCOMPARE(s.sheet().lines.line_count, before.lines.line_count);
            QVERIFY(!s.pump(0)->isHidden());
            QVERIFY(s.drawn_near(kShapePoint.x(), kShapePoint.y()));
            // A design that is kept stays modified and can still be undone.
            QVERIFY(s.window->editor().is_modified());
            QVERIFY(s.window->menu().mnuundo->isEnabled());
        }
        // The results grid is Clear Data's business.
        QCOMPARE(s.window->grid()->item(0, 0)->text(), QString("42"));
    }

    // Open and the recent-file entry settle a changed design as New does: a Cancel or
    // a save that did not happen leaves it, and no file is asked for.
    void openKeepsAChangedDesignUnlessItIsSettled_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("save_given");
        QTest::addColumn<bool>("opened");
        const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No);
        const int cancel = int(MsgAnswer::Cancel);
        // Three commands times four answers give twelve rows; mnufile1 is the recent entry.
        for (const char* command : {"mnuopen", "tbopen", "mnufile1"}) {
            QTest::newRow(qPrintable(QString("%1, cancel").arg(command)))
                << command << cancel << false << false;
            QTest::newRow(qPrintable(QString("%1, yes, save cancelled").arg(command)))
                << command << yes << false << false;
            QTest::newRow(qPrintable(QString("%1, yes, saved").arg(command)))
                << command << yes << true << true;
            QTest::newRow(qPrintable(QString("%1, no").arg(command)))
                << command << no << false << true;
        }
    }

    void openKeepsAChangedDesignUnlessItIsSettled()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(bool, save_given);
        QFETCH(bool, opened);
        Session s(ini());
        QVERIFY(s.exposed);
        const std::string other = path("other.pro");
        // Saving this design makes other.pro the recent entry that mnufile1 opens.
        s.run("nor"); // a design of one flowmeter, saved, is the file to open
        s.files.names = {other};
        s.run("mnusaveas");
        s.run("mnuclearall");
        build_design(s); // the changed design
        QVERIFY(s.window->editor().is_modified());
        // Boxes and dialogs from the setup are cleared, so the checks count only what the command
        // itself does.
        s.app.messages.boxes.clear();
        s.app.messages.answers = {MsgAnswer(answer)};
        s.files.names.clear();
        s.files.asked_filters.clear();
        if (MsgAnswer(answer) == MsgAnswer::Yes)
            s.files.names.push_back(save_given ? std::optional(path("kept.pro")) : std::nullopt);
        // The recent entry opens its file without a dialog, so only the other commands queue a
        // name.
        if (command != "mnufile1")
            s.files.names.push_back(other);
        if (command == "mnufile1")
            s.recent()->trigger();
        else
            s.run(qPrintable(command));

        QCOMPARE(s.app.messages.boxes.size(), size_t(1));
        QCOMPARE(s.app.messages.boxes[0].text, std::string("Save current file ? "));
        QCOMPARE(s.app.messages.boxes[0].buttons, MsgButtons::YesNoCancel);
        if (opened) {
            // Opened means other.pro's single flowmeter, no pumps, and a clean window.
            QCOMPARE(s.sheet().count(Kind::Flowmeter), 1);
            QCOMPARE(s.sheet().count(Kind::Pump), 0);
            QVERIFY(!s.window->editor().is_modified());
        } else {
            QCOMPARE(s.sheet().count(Kind::Pump), 2);
            QVERIFY(s.window->editor().is_modified());
            // No file was asked for after the question.
            QCOMPARE(s.files.asked_filters.size(),
                     size_t(MsgAnswer(answer) == MsgAnswer::Yes ? 1 : 0));
        }
    }

    void cancelledOrEmptyNamesDoNothing()
    {
        // The .pro files already in the shared directory, left by earlier tests.
        const QStringList files_before = QDir(dir_.path()).entryList({"*.pro"});
        const char* commands[] = {"mnuopen", "tbopen", "mnusaveas", "tbsave"};
        // Four commands, each tried with a cancelled dialog (nullopt) and with an empty name, give
        // eight fresh sessions.
        for (const char* command : commands)
            for (const std::optional<std::string>& answer :
                 {std::optional<std::string>(), std::optional<std::string>("")}) {
                Session s(ini());
                QVERIFY(s.exposed);
                build_design(s);
                // The design is clean, so the open commands ask no question before their dialog.
                s.forget_changes();
                s.files.names = {answer};
                s.run(command);
                QVERIFY2(s.app.messages.boxes.empty(), command);
                // Exactly one dialog was shown and nothing else happened: no box, the design
                // intact and no recent entry.
                QCOMPARE(s.files.asked_filters.size(), size_t(1));
                QCOMPARE(s.sheet().count(Kind::Pump), 2);
                QVERIFY(!s.pump(0)->isHidden());
                QVERIFY(!s.recent()->isVisible());
            }
        // No new .pro file appeared.
        QCOMPARE(QDir(dir_.path()).entryList({"*.pro"}), files_before);
    }

    void failedOpensWarnKeepWhatWasReadAndLeaveTheWindowUsable_data()
    {
        // Each row gives which failure to produce, the expected warning text, and how many pump
        // icons are shown afterwards.
        QTest::addColumn<QString>("case_name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("pumps_shown"); // pump icons shown after the failure
        QTest::newRow("missing file") << "missing"
                                      << "Can not find file" << 3;
        // Read errors appear as "File Error1" followed by the error's description.
        QTest::newRow("truncated file")
            << "truncated"
            << QString::fromStdString("File Error1" + error_description(err::kInputPastEnd)) << 1;
        QTest::newRow("unreadable bitmap")
            << "bitmap"
            << QString::fromStdString("File Error1" + error_description(err::kInvalidPicture)) << 0;
    }

    void failedOpensWarnKeepWhatWasReadAndLeaveTheWindowUsable()
    {
        QFETCH(QString, case_name);
        QFETCH(QString, message);
        QFETCH(int, pumps_shown);
        QTemporaryDir work;
        const std::string good = work.filePath("good.pro").toStdString();
        Session s(ini());
        QVERIFY(s.exposed);
        build_design(s);
        s.files.names = {good};
        s.run("mnusaveas");
        // The recent caption after the good save, which a failed open must leave unchanged.
        const QString caption = s.recent()->text();

        // The design on screen when the open starts: pumps 0 and 2 shown.
        s.run("gand");
        // The missing case opens bad.pro, which is never written.
        std::string target = work.filePath("bad.pro").toStdString();
        if (case_name == "truncated") {
            QFile in(QString::fromStdString(good));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            // Cut inside the vessel section: the pumps are whole, the vessel is not.
            bytes.truncate(bytes.indexOf("\"vessel1\"") + 20);
            QFile out(QString::fromStdString(target));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        } else if (case_name == "bitmap") {
            // The good file is opened, but the program directory now points at a junk pump.bmp, so
            // loading the picture fails.
            target = good;
            QFile bmp(work.filePath("pump.bmp"));
            QVERIFY(bmp.open(QIODevice::WriteOnly));
            bmp.write("not a picture");
            s.app.ctx.program_dir = work.path().toStdString();
        }
        s.files.names = {target};
        // The design is clean, so the open asks no question and the only box must be the warning.
        s.forget_changes();
        s.run("mnuopen");

        QCOMPARE(s.app.messages.boxes.size(), size_t(1));
        const auto& box = s.app.messages.boxes[0];
        QCOMPARE(QString::fromStdString(box.text), message);
        QCOMPARE(box.title, std::string("Flowrig"));
        QVERIFY(box.icon == MsgIcon::Warning && box.buttons == MsgButtons::Ok);
        QCOMPARE(s.recent()->text(), caption);
        int shown = 0;
        // Counts the shown pump icons across all kItemLimit slots.
        for (int n = 0; n < kItemLimit; ++n)
            shown += s.pump(n)->isHidden() ? 0 : 1;
        QCOMPARE(shown, pumps_shown);
        if (case_name == "truncated") {
            // What was read stays: both pumps, pump 0 on screen, the vessel count.
            QCOMPARE(s.sheet().count(Kind::Pump), 2);
            QCOMPARE(s.sheet().count(Kind::Vessel), 1);
            QVERIFY(near(kPumpCentre, centre(s.pump(0))));
            // Sections cut short are not shown: the vessel, and the labels after it.
            QVERIFY(s.canvas().icon(Kind::Vessel, 0)->isHidden());
            QVERIFY(s.canvas().text_label(0)->isHidden());
        }

        // Still usable: place an item, then open the good file.
        s.app.ctx.program_dir.clear();
        const int before = s.sheet().count(Kind::Pump);
        s.run("gand");
        QCOMPARE(s.sheet().count(Kind::Pump), before + 1);
        QVERIFY(!s.pump(before)->isHidden());
        s.files.names = {good};
        s.forget_changes();
        s.run("tbopen");
        QCOMPARE(s.app.messages.boxes.size(), size_t(1));
        QCOMPARE(s.sheet().count(Kind::Pump), 2);
        // The good file replaces the failed state: pump 0 is shown, pumps 1 and 2 are hidden, and
        // no new box appears.
        QVERIFY(!s.pump(0)->isHidden() && s.pump(1)->isHidden() && s.pump(2)->isHidden());
        QVERIFY(!s.canvas().text_label(0)->isHidden());
    }

    void fileThatIsNoDesignChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain text") << QByteArray("Shopping list\r\nmilk\r\n3 eggs\r\n");
        QByteArray noise;
        // 4096 bytes from a fixed formula, identical on every run.
        for (int i = 0; i < 4096; ++i)
            noise += static_cast<char>((i * 7919 + 13) % 251);
        QTest::newRow("random bytes") << noise;
        QTest::newRow("empty file") << QByteArray();
    }

    void fileThatIsNoDesignChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir work;
        const std::string good = work.filePath("good.pro").toStdString();
        Session s(ini());
        QVERIFY(s.exposed);
        build_design(s);
        s.files.names = {good};
        // Just saved, so the design is clean and the open raises only the warning.
        s.run("mnusaveas");
        const QString caption = s.recent()->text();
        const Flowsheet before = s.sheet();
        // A deep copy of the back image, for an exact comparison afterwards.
        const QImage drawing = s.canvas().back_image().copy();

        const QString bad = work.filePath("notes.txt");
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        s.files.names = {bad.toStdString()};
        s.run("mnuopen");

        QCOMPARE(s.app.messages.boxes.size(), size_t(1));
        const auto& box = s.app.messages.boxes[0];
        // A file that is not a design gets its own text after "File Error1".
        QCOMPARE(box.text, std::string("File Error1Not a Flowrig design"));
        QVERIFY(box.icon == MsgIcon::Warning && box.buttons == MsgButtons::Ok);
        QCOMPARE(s.recent()->text(), caption);
        QCOMPARE(recent_file_name(*s.window), good);
        QCOMPARE(s.sheet().counts, before.counts);
        QCOMPARE(s.sheet().labels.label_count, before.labels.label_count);
        QCOMPARE(s.sheet().lines.line_count, before.lines.line_count);
        QVERIFY(s.sheet().at(attr::kDragMark, slot_of(Kind::Pump, 0)) == Cell("y"));
        QVERIFY(!s.pump(0)->isHidden() && !s.canvas().icon(Kind::Vessel, 0)->isHidden());
        QVERIFY(!s.canvas().text_label(0)->isHidden());
        // Nothing was redrawn or reset: the back image is unchanged pixel for pixel.
        QVERIFY(s.canvas().back_image() == drawing);
    }

    void failedSaveWarnsAndKeepsTheRecentEntry()
    {
        Session s(ini());
        QVERIFY(s.exposed);
        build_design(s);
        s.files.names = {path("no-such-dir/x.pro")};
        s.run("tbsave");
        QCOMPARE(s.app.messages.boxes.size(), size_t(1));
        const auto& box = s.app.messages.boxes[0];
        // The warning is the File Error1 prefix plus the path-not-found description. The recent
        // entry stays hidden because nothing was saved.
        QCOMPARE(box.text, "File Error1" + error_description(err::kPathNotFound));
        QVERIFY(box.icon == MsgIcon::Warning && box.buttons == MsgButtons::Ok);
        QVERIFY(!s.recent()->isVisible());
    }

    void recentEntryShowsTheLastFileAndOpensIt()
    {
        const QString old_dir = QDir::currentPath();
        // Relative names returned by the dialog then land in dir_. The previous directory is
        // restored after the block, once the session is destroyed.
        QVERIFY(QDir::setCurrent(dir_.path()));
        {
            Session s(ini());
            QVERIFY(s.exposed);
            build_design(s);
            struct Step {
                const char* command;
                const char* name;
                const char* caption;
            };
            // Each step gives the command, the name the dialog returns and the expected caption.
            // Long names keep 6 characters on each side of '...' after a save and 8 after an open,
            // while recent_file_name keeps the full name in each step.
            const Step steps[] = {
                {"mnusaveas", "a234567890.pro", "a234567890.pro"},     // 14: whole
                {"mnusaveas", "a2345678901.pro", "a23456...01.pro"},   // 15: 6 + 6
                {"mnuopen", "a2345678901.pro", "a2345678...8901.pro"}, // open: 8 + 8
                {"tbsave", "r&d.pro", "r&&d.pro"},                     // "&" shown as itself
            };
            for (const Step& step : steps) {
                s.files.names = {std::string(step.name)};
                s.run(step.command);
                QCOMPARE(s.recent()->text(), QString(step.caption));
                QCOMPARE(recent_file_name(*s.window), std::string(step.name));
            }
            // Among the mnufile1 actions, only the one with index 0 is visible.
            for (QAction* a : s.window->findChildren<QAction*>("mnufile1"))
                QCOMPARE(a->isVisible(), a->property("index").toInt() == 0);

            // Choosing the entry opens the file it names, with no dialog.
            s.run("mnuclearall");
            QCOMPARE(s.sheet().count(Kind::Pump), 0);
            // The number of dialogs so far, used to show that the entry asks for none.
            const size_t asked = s.files.asked_filters.size();
            s.forget_changes();
            s.recent()->trigger();
            QCOMPARE(s.files.asked_filters.size(), asked);
            QCOMPARE(s.sheet().count(Kind::Pump), 2);
            QVERIFY(!s.pump(0)->isHidden());
            QVERIFY(s.app.messages.boxes.empty());
        }
        QVERIFY(QDir::setCurrent(old_dir));
    }
};

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
