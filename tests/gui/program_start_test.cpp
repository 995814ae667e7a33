/*
 * Tests program start-up: command-line parsing, start_program with a fake app and text streams,
 * and the built binary run as a child process. A design opened from the command line is compared
 * with a reference window that opens the same path through the "mnuopen" command: messages, recent
 * file entry and shown icons must match. Options that end the program must leave no window, a
 * close sent during the splash must be ignored, and an unreachable display must end with status 1
 * and one line. init removes the recovery folder and the settings file, so each test starts
 * without what earlier ones left.
 */
#include "app/command_line.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/program_start.h"
#include "app/recovery_keeper.h"
#include "editor/canvas.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace flowrig;
using flowrig::testing::FakeApp;

namespace {

// FLOWRIG_TEST_DATA comes from the build and points at the test data folder.
const QString kDesign = QString(FLOWRIG_TEST_DATA) + "/designs/handwritten.pro";

// What a main window shows of an opened design: visible icons by kind and number.
QStringList shown_icons(MainWindow& w)
{
    // Builds entries like "3/0" as kind then number, in kAllKinds order, so lists from two windows
    // compare equal only if the same icons show.
    QStringList shown;
    for (Kind kind : kAllKinds)
        for (int n = 0; n < kItemLimit; ++n)
            if (!w.canvas()->icon(kind, n)->isHidden())
                shown << QString("%1/%2").arg(static_cast<int>(kind)).arg(n);
    return shown;
}

// An empty expectation wants nothing at all.
bool begins(const QString& text, const QString& start)
{
    // begins("", "") is true but begins("x", "") is false, so an empty expected output also
    // rejects any output.
    return start.isEmpty() ? text.isEmpty() : text.startsWith(start);
}

} // namespace

class ProgramStartTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // Filled by start, so each test can read what the program printed.
    QString out_, err_;

    StartOptions options() const
    {
        StartOptions o;
        // No splash, and settings under cfg in the temporary folder; the reference window in
        // startOpensTheDesignAsFileOpenDoes uses the same.
        o.window = {0, dir_.filePath("cfg/flowrig.ini").toStdString()};
        o.recovery_dir = dir_.filePath("state");
        return o;
    }
    Started start(FakeApp& app, const QStringList& args)
    {
        // Cleared on every start, so text from an earlier start is not counted.
        out_.clear();
        err_.clear();
        QTextStream out(&out_), err(&err_);
        // "flowrig" is prepended as the program name, so args are only what a user types after it.
        return start_program(app.ctx, QStringList{"flowrig"} + args, options(), out, err);
    }
    QString write_file(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir_.filePath(name));
        // If the file cannot be opened, the name is still returned, but no file exists under it.
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    }

private slots:
    void init()
    {
        QDir(dir_.filePath("state")).removeRecursively();
        QFile::remove(dir_.filePath("cfg/flowrig.ini"));
    }

    void commandLineIsParsed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("design");
        // Stored as ints because the data column is int.
        const int run = int(CommandLine::Action::Run), usage = int(CommandLine::Action::Usage);
        QTest::newRow("nothing") << QStringList{} << run << "";
        QTest::newRow("a design") << QStringList{"/d/pumps.pro"} << run << "/d/pumps.pro";
        // A relative name is resolved against the current folder.
        QTest::newRow("a relative name")
            << QStringList{"pumps.pro"} << run << QDir::current().filePath("pumps.pro");
        QTest::newRow("a file URL")
            << QStringList{"file:///d/two%20pumps.pro"} << run << "/d/two pumps.pro";
        // A URL other than a file URL is refused with usage.
        QTest::newRow("a web URL") << QStringList{"https://host/p.pro"} << usage << "";
        QTest::newRow("two designs") << QStringList{"a.pro", "b.pro"} << usage << "";
        QTest::newRow("an unknown option") << QStringList{"--frobnicate"} << usage << "";
        QTest::newRow("--version")
            << QStringList{"--version"} << int(CommandLine::Action::Version) << "";
        QTest::newRow("-h") << QStringList{"-h"} << int(CommandLine::Action::Help) << "";
        QTest::newRow("--help-all")
            << QStringList{"--help-all"} << int(CommandLine::Action::Help) << "";
    }

    void commandLineIsParsed()
    {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QString, design);
        CommandLine line = parse_command_line(QStringList{"/usr/bin/flowrig"} + args);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.design, design);
        // An error text is present exactly when the action is Usage.
        QCOMPARE(line.error.isEmpty(), action != int(CommandLine::Action::Usage));
    }

    // Each start is compared with a window that opens the same name by File, Open.
    void startOpensTheDesignAsFileOpenDoes_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opens");
        const QString garbage = write_file("garbage.pro", QByteArray("\x01\x02 no design\r\n", 15));
        // A copy of the design under a name with a space, so the URL row tests decoding.
        const QString spaced = write_file("two pumps.pro", [] {
            QFile f(kDesign);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }());
        QTest::newRow("a design") << kDesign << kDesign << true;
        QTest::newRow("a missing file")
            << dir_.filePath("missing.pro") << dir_.filePath("missing.pro") << false;
        QTest::newRow("a garbage file") << garbage << garbage << false;
        QTest::newRow("a file URL") << QUrl::fromLocalFile(spaced).toString() << spaced << true;
    }

    void startOpensTheDesignAsFileOpenDoes()
    {
        QFETCH(QString, argument);
        QFETCH(QString, path);
        QFETCH(bool, opens);

        FakeApp by_menu;
        // The fake file chooser answers the menu's open with this path.
        by_menu.files.names.push_back(path.toStdString());
        MainWindow reference(by_menu.ctx, options().window);
        reference.run_command("mnuopen");

        FakeApp app;
        Started s = start(app, {argument});
        QVERIFY(s.window);
        // Exit 0 even when the file does not open: the failure is reported by messages, as File,
        // Open reports it.
        QCOMPARE(s.exit_code, 0);
        QVERIFY(s.window->isVisible());
        QCOMPARE(app.messages.texts(), by_menu.messages.texts());
        QCOMPARE(recent_file_name(*s.window), recent_file_name(reference));
        QCOMPARE(recent_entry(*s.window)->isVisible(), recent_entry(reference)->isVisible());
        QCOMPARE(shown_icons(*s.window), shown_icons(reference));
        // Only designs that open must show no box, show icons and become the recent file.
        if (opens) {
            QVERIFY(app.messages.boxes.empty());
            QVERIFY(!shown_icons(*s.window).isEmpty());
            QCOMPARE(QString::fromStdString(recent_file_name(*s.window)), path);
        }
    }

    void optionsThatEndTheProgramShowNoWindow_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--version") << "--version" << 0 << "Flowrig 2.0.0\n"
                                   << "";
        QTest::newRow("--help") << "--help" << 0 << "Usage: flowrig [options] [DESIGN.pro]"
                                << "";
        QTest::newRow("an unknown option")
            << "--frobnicate" << kUsageExit << ""
            << "flowrig: Unknown option 'frobnicate'.\n\nUsage: flowrig [options] [DESIGN.pro]";
    }

    void optionsThatEndTheProgramShowNoWindow()
    {
        QFETCH(QString, option);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        FakeApp app;
        Started s = start(app, {option});
        QVERIFY(!s.window);
        QCOMPARE(s.exit_code, status);
        QVERIFY(begins(out_, out));
        QVERIFY(begins(err_, err));
        // No window remains once such an option has been answered.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The real program: the options answer before any window or display is needed.
    void theProgramAnswersItsOptions_data() { optionsThatEndTheProgramShowNoWindow_data(); }

    void theProgramAnswersItsOptions()
    {
        QFETCH(QString, option);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // offscreen lets the binary run where no display exists.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(FLOWRIG_BINARY, {option});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), status);
        QVERIFY(begins(QString::fromUtf8(p.readAllStandardOutput()), out));
        // Qt may add its own warnings to standard error.
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(err));
    }

    // A script closing the window while the splash shows (wmctrl -c, xdotool
    // windowclose): the request is ignored, and the window that comes up is whole.
    void aCloseDuringTheSplashLeavesAWholeWindow()
    {
        FakeApp app;
        StartOptions o = options();
        o.window.splash_ms = 400;
        bool closed_early = false;
        // Fires after 100 ms, inside the 400 ms splash, and closes the Form1 window directly; this
        // can only run if start_program processes events during the splash.
        QTimer::singleShot(100, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "Form1") {
                    QCloseEvent close;
                    QCoreApplication::sendEvent(w, &close);
                    closed_early = true;
                }
        });
        QString out, err;
        QTextStream o_out(&out), o_err(&err);
        Started s = start_program(app.ctx, {"flowrig"}, o, o_out, o_err);
        QVERIFY(closed_early);
        QVERIFY(s.window);
        QVERIFY(!s.window->shutting_down());
        QVERIFY(s.window->isVisible());
        // Unsaved work still gets its question when the window is closed later.
        s.window->run_command("mnupump");
        // Cancel is queued before close, so the unsaved-work question answers Cancel and close
        // returns false.
        app.messages.answers.push_back(MsgAnswer::Cancel);
        QVERIFY(!s.window->close());
        QCOMPARE(app.messages.boxes.size(), size_t(1));
        QVERIFY(!s.window->shutting_down());
        QVERIFY(s.window->isVisible());
    }

    // A display that cannot be reached: one sentence and status 1, not Qt's abort.
    void anUnreachableDisplayEndsWithOneSentence()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These are removed so that Qt tries the DISPLAY given below.
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY"})
            env.remove(name);
        env.insert("DISPLAY", ":64999"); // no server listens there
        // Leak checking is off, so a leak report cannot add lines to standard error.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(FLOWRIG_BINARY, {});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Exactly one line on standard error.
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("flowrig: the display :64999 cannot be reached"), qPrintable(err));
    }
};

QTEST_MAIN(ProgramStartTest)
#include "program_start_test.moc"
