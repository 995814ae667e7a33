/*
 * Drives the print dialog of a main window through Qt Test, with a fake that records message boxes
 * and a PDF printer writing into a temporary folder, then checks what lands on paper. init builds
 * a fresh window for every test, and each test opens the dialog with the "print" command and finds
 * the dialog and its widgets by object name. Paper choices are checked through the printer's
 * recorded paper requests and its page layout. Printing tests draw a known design, press the Print
 * button and render the PDF back to an image with pdftoppm, so that pixel colours can be compared
 * at known places. Error paths are checked through the boxes the fake records and through the
 * toolbar, the grid and the window size staying as they were.
 */
#include "support/design_edits.h"
#include "support/extras_fakes.h"

#include "app/app_context.h"
#include "app/extras_commands.h"
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "print/print_dialog.h"
#include "print/printer_access.h"
#include "support/canvas_input.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace flowrig;
using namespace flowrig::testing;

namespace {

// Colours that draw_design paints and the tests look for on the page; any two of them differ by
// far more than near's default tolerance, for example red and yellow by 255.
const QColor kLineRed(255, 0, 0);
const QColor kIconGreen(0, 200, 0);
const QColor kCanvasYellow(255, 255, 0);
const QColor kCircleBlue(0, 0, 255);

// Paper colours after the PDF round trip are close, not exact.
bool near(QColor a, QColor b, int tolerance = 110)
{
    // Sum of the three channel differences: (200,30,20) against red gives 55+30+20=105, which is
    // within the default 110 and so counts as red.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           tolerance;
}

} // namespace

// Every slot runs between init and cleanup, so each test gets a new window, context, message fake
// and printer; dir_ lasts for the whole run, which is why init deletes the PDF.
class PrintDialogTest : public QObject {
    Q_OBJECT

private:
    // One folder for the whole run holds the settings file, the pump bitmap, the PDF and the
    // rendered page.
    QTemporaryDir dir_;
    // Collects every message box the window shows; tests read its boxes to see which error, if
    // any, was reported.
    std::unique_ptr<ExtrasFakeMessages> messages_;
    std::unique_ptr<AppContext> ctx_;
    std::unique_ptr<MainWindow> window_;
    // The extras print through this object instead of a system printer; it writes to pdf_ and
    // counts the setup dialogs it opens and the paper requests it gets.
    std::unique_ptr<ExtrasPdfPrinter> printer_;
    QString pdf_;

    // Returns null if the command made no dialog named print_form; callers use the result without
    // checking, except where they QVERIFY it.
    PrintDialog* open_dialog()
    {
        window_->run_command("print");
        return window_->findChild<PrintDialog*>("print_form");
    }
    QLineEdit* field(PrintDialog* d, int i)
    {
        // Index 2 and index 3 are the fields that paper choices overwrite with width and height,
        // as paper_choices checks.
        return d->findChild<QLineEdit*>(QString("print_sim(%1)").arg(i));
    }
    void set_fields(PrintDialog* d, const char* h, const char* v, const char* w, const char* t)
    {
        const char* texts[4] = {h, v, w, t};
        for (int i = 0; i < 4; ++i) {
            // Clearing first matters because keyClicks types at the cursor and would append to the
            // text already there; key events rather than setText let the field see the edit as a
            // user's.
            field(d, i)->clear();
            QTest::keyClicks(field(d, i), texts[i]);
        }
    }
    void click(PrintDialog* d, const char* button)
    {
        // Buttons are found by object name (Command1 to Command3), so the captions can be checked
        // separately without the lookup depending on them.
        QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    // A small design: a red line, a red rectangle and a blue circle in the line
    // table, a pump icon whose picture is green and a text label; the toolbar and the
    // grid are painted magenta so that any trace of them on paper shows.
    void add_shape(Flowsheet& sheet, double x1, double y1, double x2, double y2, double kind,
                   QColor colour)
    {
        // Each shape is one committed entry: cells 0 to 4 hold the two points and the kind, and
        // cells 5 to 7 hold the red, green and blue of the colour.
        LineTable& lines = sheet.lines;
        // The entry has to be prepared before open_entry is used and committed after it is filled.
        lines.prepare_open_entry(0, 3);
        LineEntry& e = lines.open_entry();
        const double cells[] = {x1, y1, x2, y2, kind};
        for (int i = 0; i < 5; ++i)
            e[i] = Cell(cells[i]);
        e[5] = Cell(colour.red());
        e[6] = Cell(colour.green());
        e[7] = Cell(colour.blue());
        lines.commit();
    }
    void draw_design()
    {
        Canvas* c = window_->canvas();
        // Yellow canvas, so that an empty part of the drawing can be told apart from the white
        // paper beyond what was printed.
        c->set_background(kCanvasYellow);
        // A 40 by 30 green picture saved under the pump kind's bitmap name in dir_, which then
        // becomes program_dir; green on paper shows the icon printed, and pdfimages later expects
        // exactly this 40 by 30 image.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(kIconGreen);
        QVERIFY(picture.save(dir_.filePath(kind_info(Kind::Pump).bitmap), "BMP"));
        ctx_->program_dir = dir_.path().toStdString();
        window_->run_command("gand");
        ToolState& tools = window_->tool_state();
        tools.text_red = tools.text_green = tools.text_blue = 255;
        apply_text(window_->editor(), tools, "Tank A");
        edit_design(window_->editor(), [&](Flowsheet& sheet) {
            // An inch from the edges.
            add_shape(sheet, 1440, 1440, 2880, 1440, kLineStraight, kLineRed);
            add_shape(sheet, 1440, 2400, 2880, 3600, kLineRectangle, kLineRed);
            // The first point is 6000 by 4500 twips, pixel (400,300); the test looks for blue at
            // (448,300), 720 twips (48 pixels) to the right of it.
            add_shape(sheet, 6000, 4500, 720, 0, kLineCircle, kCircleBlue);
            // Where the design places them, the canvas shows them.
            sheet.item_places[0] = {true, 4320, 1440};
            sheet.label_places[0] = {true, 1440, 6000};
        });
        window_->toolbar()->setStyleSheet("background: magenta");
        window_->grid()->setStyleSheet("background: magenta");
    }
    // The printed page, rendered back at 96 dpi: one image pixel per canvas pixel.
    QImage rendered_page(bool smooth = true)
    {
        // With -singlefile pdftoppm renders only the first page and writes it to base plus ".png",
        // which is the name read back below.
        const QString base = dir_.filePath("page");
        QStringList args = {"-r", "96", "-png", "-singlefile", pdf_, base};
        // With anti-aliasing off, shapes keep their exact colours, so
        // prints_vectors_in_exact_colours can use QCOMPARE rather than near.
        if (!smooth)
            args << "-aa"
                 << "no"
                 << "-aaVector"
                 << "no";
        QProcess p;
        p.start("pdftoppm", args);
        // A tool that is missing, runs longer than 30 seconds or exits with an error gives a null
        // image, which callers check with isNull.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QImage();
        return QImage(base + ".png");
    }
    bool has_magenta(const QImage& img)
    {
        // Samples every second row and column; the tolerance of 40 keeps red and blue from
        // matching magenta, since each is 255 away from it.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                if (near(img.pixelColor(x, y), QColor(255, 0, 255), 40))
                    return true;
        return false;
    }

private slots:
    void init()
    {
        // An unusable temporary folder fails the test here, before any file is written into it.
        QVERIFY(dir_.isValid());
        messages_ = std::make_unique<ExtrasFakeMessages>();
        ctx_ = std::make_unique<AppContext>();
        ctx_->messages = messages_.get();
        MainWindowOptions options;
        // No splash, so the window can be shown and exposed at once.
        options.splash_ms = 0;
        // Settings go into the temporary folder, so a run neither reads nor changes the user's
        // own.
        options.settings_path = dir_.filePath("flowrig.ini").toStdString();
        window_ = std::make_unique<MainWindow>(*ctx_, options);
        pdf_ = dir_.filePath("design.pdf");
        // Deleting the PDF before each test lets QFile::exists tell whether this test printed.
        QFile::remove(pdf_);
        printer_ = std::make_unique<ExtrasPdfPrinter>(pdf_);
        // The window's extras print through printer_ from here on.
        extras_of(*window_)->set_printer(printer_.get());
        // A fixed window size keeps the canvas, and so the pixel positions, the same on every
        // desktop.
        window_->resize(640, 480);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup()
    {
        // The window goes before the context it was built from; printer_ and messages_ are
        // replaced in the next init.
        window_.reset();
        ctx_.reset();
    }

    void opens_modal_with_initial_values()
    {
        PrintDialog* d = open_dialog();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QCOMPARE(d->windowTitle(), QString("Print"));
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
        // Width 197 and height 280 are what the dialog starts with, and what the Okay check below
        // expects again.
        const char* initial[4] = {"100", "100", "197", "280"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(field(d, i)->text(), QString(initial[i]));
        auto* paper = d->findChild<QComboBox*>("paper_select");
        QCOMPARE(paper->currentText(), QString("A4"));
        QCOMPARE(paper->count(), 3);
        QCOMPARE(paper->itemText(2), QString("User Defined"));
        const char* captions[3][2] = {
            {"Command1", "Printer"}, {"Command2", "Print"}, {"Command3", "Okay"}};
        for (auto& c : captions)
            QCOMPARE(d->findChild<QPushButton*>(c[0])->text(), QString(c[1]));

        // Okay closes it; the next one starts from the initial values again.
        set_fields(d, "5", "6", "7", "8");
        click(d, "Command3");
        // QTRY retries until the dialog is gone, in case it goes away only after events are
        // processed.
        QTRY_VERIFY(!window_->findChild<PrintDialog*>("print_form"));
        d = open_dialog();
        QCOMPARE(field(d, 2)->text(), QString("197"));
    }

    void paper_choices_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("answer"); // -1: the PDF printer's own answer
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        QTest::newRow("A4") << 0 << -1 << "210"
                            << "297"
                            << "";
        QTest::newRow("A3") << 1 << -1 << "297"
                            << "420"
                            << "";
        // User Defined leaves the typed 150 by 99 in place rather than writing a paper size.
        QTest::newRow("user defined keeps the fields") << 2 << -1 << "150"
                                                       << "99"
                                                       << "";
        // A refused A3 leaves the fields as typed, and the one message box has no icon.
        QTest::newRow("refused") << 1 << int(PaperResult::Refused) << "150"
                                 << "99"
                                 << "Incorrect paper selection for your printer";
        QTest::newRow("driver") << 0 << int(PaperResult::DriverError) << "150"
                                << "99"
                                << "Printer device driver error";
        // Other failures change nothing and report nothing.
        QTest::newRow("other failure is ignored") << 0 << int(PaperResult::OtherFailure) << "150"
                                                  << "99"
                                                  << "";
    }
    void paper_choices()
    {
        QFETCH(int, index);
        QFETCH(int, answer);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        // A -1 answer keeps the fake printer's default, so its own result decides.
        if (answer >= 0)
            printer_->paper_answer = PaperResult(answer);
        PrintDialog* d = open_dialog();
        set_fields(d, "100", "100", "150", "99");
        auto* paper = d->findChild<QComboBox*>("paper_select");
        // Emitting activated acts like a user's choice without opening the popup; setCurrentIndex
        // alone would not emit activated.
        emit paper->activated(index);
        QCOMPARE(field(d, 2)->text(), width);
        QCOMPARE(field(d, 3)->text(), height);
        if (message.isEmpty()) {
            QVERIFY(messages_->boxes.empty());
        } else {
            QCOMPARE(messages_->boxes.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(messages_->boxes[0].text), message);
            QCOMPARE(messages_->boxes[0].icon, MsgIcon::None);
        }
        // Every choice makes exactly one paper request, including refused and user-defined ones.
        QCOMPARE(printer_->papers.size(), std::size_t(1));
    }

    void paper_choice_sets_the_printer()
    {
        PrintDialog* d = open_dialog();
        auto* paper = d->findChild<QComboBox*>("paper_select");
        emit paper->activated(1);
        QCOMPARE(printer_->printer()->pageLayout().pageSize().id(), QPageSize::A3);
        // A size of the user's own comes from the width and height fields.
        set_fields(d, "100", "100", "150", "99");
        emit paper->activated(2);
        // Compared within half a millimetre, so rounding in the stored page size does not fail the
        // test.
        const QSizeF mm = printer_->printer()->pageLayout().pageSize().size(QPageSize::Millimeter);
        QVERIFY(std::abs(mm.width() - 150) < 0.5 && std::abs(mm.height() - 99) < 0.5);
        // Nothing sensible to make a paper of: the printer refuses it.
        set_fields(d, "100", "100", "abc", "99");
        emit paper->activated(2);
        // Only one box: the A3 and 150 by 99 choices before it reported nothing.
        QCOMPARE(messages_->boxes.size(), std::size_t(1));
        QCOMPARE(messages_->boxes[0].text,
                 std::string("Incorrect paper selection for your printer"));
    }

    void printer_button_and_menu_open_the_printer_dialog()
    {
        PrintDialog* d = open_dialog();
        click(d, "Command1");
        // The button and the menu command both reach the printer setup; each call adds one.
        QCOMPARE(printer_->setup_calls, 1);
        window_->run_command("mnuprinterdialog");
        QCOMPARE(printer_->setup_calls, 2);
    }

    void prints_the_canvas_to_pdf()
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        draw_design();
        // Kept, so that the end of the test can check that printing gave the window back at its
        // old size.
        const QSize before = window_->size();
        PrintDialog* d = open_dialog();
        click(d, "Command2");
        // On failure the first box's text is shown in the test output.
        QVERIFY2(messages_->boxes.empty(),
                 messages_->boxes.empty() ? "" : messages_->boxes[0].text.c_str());
        QVERIFY(d->isVisible()); // Print leaves the dialog open
        QImage page = rendered_page();
        QVERIFY(!page.isNull());
        // A4 at 96 dpi; the 19700 by 28000 twip canvas is cut at the paper's edges.
        QVERIFY(std::abs(page.width() - 794) <= 2 && std::abs(page.height() - 1123) <= 2);
        // The line one inch in, twip to twip.
        Canvas* c = window_->canvas();
        QVERIFY(near(page.pixelColor(144, 96), kLineRed));
        // x 144 is the middle of the rectangle's 96 to 192 span, and 2400 twips is its top side.
        QVERIFY(near(page.pixelColor(96 + 48, c->to_pixels(2400)), kLineRed));
        // The icon child, and the canvas background where nothing is drawn.
        QVERIFY(near(page.pixelColor(c->to_pixels(4320) + 20, 96 + 15), kIconGreen));
        // (600,900) lies clear of every shape, the icon and the label.
        QVERIFY(near(page.pixelColor(600, 900), kCanvasYellow));
        // No toolbar, no results grid.
        QVERIFY(near(page.pixelColor(5, 5), kCanvasYellow));
        QVERIFY(!has_magenta(page));
        // The window is as it was.
        QVERIFY(window_->toolbar()->isVisible());
        QVERIFY(window_->grid()->isVisible());
        QCOMPARE(window_->size(), before);
    }

    // The drawing goes on paper as vectors in its exact colours, the icon as its
    // picture, the label on its own background with nothing drawn over it.
    void prints_vectors_in_exact_colours()
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty() ||
            QStandardPaths::findExecutable("pdfimages").isEmpty())
            QSKIP("pdftoppm and pdfimages (poppler-utils) are not installed");
        draw_design();
        click(open_dialog(), "Command2");
        QVERIFY(messages_->boxes.empty());
        QProcess list;
        list.start("pdfimages", {"-list", pdf_});
        QVERIFY(list.waitForFinished(30000));
        // Two heading lines, then one line an image: the icon's picture alone.
        const QStringList images =
            QString::fromLatin1(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 3);
        // The one image is 40 by 30, the pump picture; the line, rectangle and circle are not
        // images, so they must have gone in as vectors.
        QVERIFY(images[2].contains(QRegularExpression("image\\s+40\\s+30\\s")));

        const QImage page = rendered_page(false);
        QVERIFY(!page.isNull());
        Canvas* c = window_->canvas();
        QCOMPARE(page.pixelColor(144, 96), kLineRed);                // the line
        // The rectangle's left side is at 1440 twips, pixel 96, and 3000 twips lies between its
        // top at 2400 and its bottom at 3600.
        QCOMPARE(page.pixelColor(96, c->to_pixels(3000)), kLineRed); // the rectangle's side
        QCOMPARE(page.pixelColor(400 + 48, 300), kCircleBlue);       // the circle
        QCOMPARE(page.pixelColor(250, 250), kCanvasYellow);          // nothing drawn
        QVERIFY(near(page.pixelColor(c->to_pixels(4320) + 20, 96 + 15), kIconGreen));
        // The label's box: white, and the canvas right above it, with no rule between.
        const QRect label = c->text_label(0)->geometry();
        // The first and last columns are skipped, so the box's corners do not decide the result.
        for (int x = label.left() + 1; x < label.right(); ++x) {
            // Yellow one pixel above and white one pixel below the top edge means no border line
            // was drawn there.
            QCOMPARE(page.pixelColor(x, label.top() - 1), kCanvasYellow);
            QCOMPARE(page.pixelColor(x, label.top() + 1), QColor(Qt::white));
        }
    }

    void zoomed_size_cuts_the_drawing()
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        draw_design();
        PrintDialog* d = open_dialog();
        // 20 x 200 = 4000 twips: 266 pixels; the icon at 288 pixels lies outside.
        set_fields(d, "20", "20", "200", "200");
        click(d, "Command2");
        QImage page = rendered_page();
        QVERIFY(!page.isNull());
        QVERIFY(near(page.pixelColor(144, 96), kLineRed));
        QVERIFY(near(page.pixelColor(250, 250), kCanvasYellow));
        // (280,280) is past the cut, so only paper shows there.
        QVERIFY(near(page.pixelColor(280, 280), Qt::white));
        // The icon begins at 288 pixels, outside the cut area, so where its green would be the
        // paper is white.
        QVERIFY(near(page.pixelColor(window_->canvas()->to_pixels(4320) + 20, 111), Qt::white));
    }

    void letters_print_nothing_of_the_canvas()
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        draw_design();
        PrintDialog* d = open_dialog();
        // Letters in the first field make the print draw none of the canvas, yet no message box
        // appears.
        set_fields(d, "abc", "100", "197", "280");
        click(d, "Command2");
        QVERIFY(messages_->boxes.empty());
        QImage page = rendered_page();
        QVERIFY(!page.isNull());
        QVERIFY(near(page.pixelColor(144, 96), Qt::white));
    }

    void maximized_window_prints_at_its_size()
    {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        draw_design();
        window_->showMaximized();
        QTRY_VERIFY(window_->isMaximized());
        PrintDialog* d = open_dialog();
        set_fields(d, "abc", "abc", "abc", "abc"); // ignored
        click(d, "Command2");
        QImage page = rendered_page();
        QVERIFY(!page.isNull());
        QVERIFY(near(page.pixelColor(144, 96), kLineRed));
        const int w = window_->canvas()->width();
        // Only when the page is wider than the canvas: the strip right of it must then be white
        // paper.
        if (w + 5 < page.width())
            QVERIFY(near(page.pixelColor(w + 3, 50), Qt::white));
        // Printing does not bring a maximized window back to normal size.
        QVERIFY(window_->isMaximized());
    }

    void minimized_window_is_not_printed()
    {
        PrintDialog* d = open_dialog();
        // Minimized after the dialog is open, so Print is pressed while the window is minimized.
        window_->showMinimized();
        QTRY_VERIFY(window_->isMinimized());
        click(d, "Command2");
        QCOMPARE(messages_->boxes.size(), std::size_t(1));
        QCOMPARE(messages_->boxes[0].text, std::string("Can not Print a Minimized Flowrig"));
        QCOMPARE(messages_->boxes[0].icon, MsgIcon::None);
        // The refusal comes before anything is written, so no PDF exists.
        QVERIFY(!QFile::exists(pdf_));
    }

    void failed_print_leaves_the_printer_usable()
    {
        // With no output file name the print fails and reports one box.
        printer_->printer()->setOutputFileName(QString());
        PrintDialog* d = open_dialog();
        click(d, "Command2");
        QCOMPARE(messages_->boxes.size(), std::size_t(1));
        // A PDF file chosen afterwards (File, Printer) takes effect, and prints.
        printer_->printer()->setOutputFileName(pdf_);
        QCOMPARE(printer_->printer()->outputFileName(), pdf_);
        click(d, "Command2");
        // Still one box, so the second print raised no new error and wrote the file.
        QCOMPARE(messages_->boxes.size(), std::size_t(1));
        QVERIFY(QFile::exists(pdf_));
    }

    // Uses the platform printer access itself, not the fake; a PDF printer with no file name and
    // A3 paper refuses to start.
    void stuck_system_printer_is_renewed_with_its_choices()
    {
        QtPrinterAccess access;
        QPrinter* stuck = access.printer();
        stuck->setOutputFormat(QPrinter::PdfFormat);
        stuck->setOutputFileName(QString());
        stuck->setPageSize(QPageSize(QPageSize::A3));
        QPainter painter;
        QVERIFY(!painter.begin(stuck));
        // The rest checks the case where Qt leaves the failed printer Active: printer() must then
        // hand out one that takes a new file name and keeps A3.
        if (stuck->printerState() != QPrinter::Active)
            QSKIP("this Qt leaves a printer that failed to start usable");
        QPrinter* printer = access.printer();
        printer->setOutputFileName(pdf_);
        QCOMPARE(printer->outputFileName(), pdf_);
        QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A3);
    }

    void with_nowhere_to_print_the_printer_dialog_comes_first_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a PDF file chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void with_nowhere_to_print_the_printer_dialog_comes_first()
    {
        QFETCH(bool, accepted);
        // With no output file, Print opens the setup first; the fake's setup gives it setup_file
        // when it accepts.
        printer_->printer()->setOutputFileName(QString());
        printer_->setup_file = pdf_;
        printer_->setup_accepts = accepted;
        PrintDialog* d = open_dialog();
        click(d, "Command2");
        QCOMPARE(printer_->setup_calls, 1);
        // The PDF exists only when the setup was accepted; neither case shows a message.
        QCOMPARE(QFile::exists(pdf_), accepted);
        QVERIFY(messages_->boxes.empty());
    }

    void failed_print_reports_and_leaves_the_window_usable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("no PDF path") << QString();
        // A path whose folders do not exist, so the PDF cannot be created.
        QTest::newRow("folder missing") << QString("/nonexistent-flowrig-dir/x/design.pdf");
    }
    void failed_print_reports_and_leaves_the_window_usable()
    {
        QFETCH(QString, file);
        printer_->printer()->setOutputFileName(file);
        const QSize before = window_->size();
        PrintDialog* d = open_dialog();
        click(d, "Command2");
        QCOMPARE(messages_->boxes.size(), std::size_t(1));
        QCOMPARE(messages_->boxes[0].text,
                 std::string("Printing error has occurred, check printer482"));
        // Unlike the paper messages, a failed print shows a warning icon.
        QCOMPARE(messages_->boxes[0].icon, MsgIcon::Warning);
        // After the failure the toolbar and grid are shown again and the size is as before.
        QVERIFY(window_->toolbar()->isVisible());
        QVERIFY(window_->grid()->isVisible());
        QCOMPARE(window_->size(), before);
        // The dialog and the window go on working.
        click(d, "Command3");
        QTRY_VERIFY(!window_->findChild<PrintDialog*>("print_form"));
        QVERIFY(open_dialog());
    }
};

// QTEST_MAIN makes the application and runs every private slot; the moc include is needed because
// Q_OBJECT is declared in this file.
QTEST_MAIN(PrintDialogTest)
#include "print_dialog_test.moc"
