/*
 * Tests the recovery copy that start_program sets up beside the main window. A copy is written
 * only while the design has unsaved changes, is removed by Save as, Open, New and a clean end, and
 * is offered at the next start when a killed program left it. Each test starts a fresh window on
 * FakeApp, with its state directory inside a temporary directory that init empties first. Writes
 * go through a writer that the tests join with wait_for_writer after save_now, so file checks
 * follow a finished write. Standard error is captured to count logged warnings.
 */
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/program_start.h"
#include "app/recovery_keeper.h"
#include "editor/canvas.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "files/recovery_file.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace flowrig;
using flowrig::testing::FakeApp;

namespace {

QByteArray read_all(const QString& path)
{
    QFile f(path);
    // An unopenable file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything written to standard error while it lives goes to a file.
class CapturedStderr {
public:
    // Descriptor 2 is pointed at the file and the old one is kept in saved_. The FILE can be
    // closed at once because descriptor 2 now refers to the same open file on its own.
    explicit CapturedStderr(const QString& path) : path_(path)
    {
        // Flushed first so that output buffered before the switch still goes to the old target.
        std::fflush(stderr);
        saved_ = ::dup(2);
        FILE* f = std::fopen(path.toLocal8Bit().constData(), "w");
        ::dup2(fileno(f), 2);
        std::fclose(f);
    }
    ~CapturedStderr() { restore(); }
    QString text()
    {
        // Restoring first flushes and detaches the file, so everything written while captured is
        // in it. Later writes go back to the real standard error.
        restore();
        return QString::fromLocal8Bit(read_all(path_));
    }

private:
    void restore()
    {
        // saved_ is -1 once restored, so text() followed by the destructor restores only once.
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QString path_;
    int saved_ = -1;
};

} // namespace

class RecoveryKeeperTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString state() const { return dir_.filePath("state"); }
    // The shared copy. A program that cannot take it writes recovery-<pid>.pro instead, as the
    // second-program test checks.
    QString copy() const { return dir_.filePath("state/recovery.pro"); }

    StartOptions options() const
    {
        StartOptions o;
        // Keeps the settings file inside the temporary directory as well.
        o.window = {0, dir_.filePath("cfg/flowrig.ini").toStdString()};
        o.recovery_dir = state();
        return o;
    }
    Started start(FakeApp& app)
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        // Start messages are written to local strings and dropped.
        return start_program(app.ctx, {"flowrig"}, options(), o, e);
    }
    // One placed pump (placed counts as dropped, so an open shows it): an edit no
    // file holds.
    static void edit(Started& s)
    {
        s.window->run_command("mnupump");
        QVERIFY(s.window->editor().sheet().at(attr::kDragMark, slot_of(Kind::Pump, 0)) ==
                Cell("y"));
    }

    static QLabel* note(Started& s) { return s.window->findChild<QLabel*>("recovery_state"); }

    // A design left behind by a program that was killed.
    void leave_copy_of_edited_design()
    {
        FakeApp app;
        Started s = start(app);
        edit(s);
        s.recovery->save_now();
        s.recovery->wait_for_writer();
        // Set aside because resetting the window below deletes the copy.
        QFile::copy(copy(), dir_.filePath("left.pro"));
        s.window.reset();                               // a clean end removes the copy ...
        QFile::copy(dir_.filePath("left.pro"), copy()); // ... a crash would have left it
    }

private slots:
    // Runs before every test, so no copy, lock or temporary from an earlier test is seen at start.
    void init() { QDir(state()).removeRecursively(); }

    void aCopyIsWrittenOnlyWhileTheDesignHasChanges()
    {
        FakeApp app;
        Started s = start(app);
        QVERIFY(s.recovery->keeps_copy());
        // With no changes, save_now writes nothing, as the next check shows.
        s.recovery->save_now();
        s.recovery->wait_for_writer();
        QVERIFY(!QFile::exists(copy()));

        edit(s);
        QVERIFY(s.recovery->is_modified());
        s.recovery->save_now();
        s.recovery->wait_for_writer();
        // The copy is the design as a save would write it, and the tables are untouched.
        const Flowsheet sheet = s.window->editor().sheet();
        QCOMPARE(read_all(copy()).toStdString(),
                 recovery_bytes(sheet, s.window->editor().settings()));
        QVERIFY(app.messages.boxes.empty());
        // The Hidden flag is needed because the writer's temporaries have names beginning with a
        // dot; none may be left after a write.
        QVERIFY(QDir(state()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    void aRunsStartWritesTheCopyAtOnce()
    {
        FakeApp app;
        Started s = start(app);
        edit(s);
        // There is no save_now here, so the copy checked below exists only because the start wrote
        // it.
        s.window->run_command("mnustart"); // refused by its checks, after the copy
        s.recovery->wait_for_writer();
        QVERIFY(QFile::exists(copy()));
    }

    void saveAsOpenNewAndACleanEndRemoveTheCopy_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save as") << "mnusaveas";
        QTest::newRow("Open") << "mnuopen";
        QTest::newRow("New") << "mnunew";
        // An empty command means the window is destroyed instead of running a command.
        QTest::newRow("a clean end") << "";
    }

    void saveAsOpenNewAndACleanEndRemoveTheCopy()
    {
        QFETCH(QString, command);
        FakeApp app;
        Started s = start(app);
        edit(s);
        s.recovery->save_now();
        s.recovery->wait_for_writer();
        QVERIFY(QFile::exists(copy()));
        const QString design = dir_.filePath("mine.pro");
        QFile::remove(design);
        if (command == "mnuopen")
            QFile::copy(QString(FLOWRIG_TEST_DATA) + "/designs/handwritten.pro", design);
        if (command == "mnuopen" || command == "mnunew")
            app.messages.answers = {MsgAnswer::No}; // the changes are given up
        // The one name in FakeApp's file list is what Save as writes to and what Open reads.
        app.files.names.push_back(design.toStdString());
        if (command.isEmpty())
            s.window.reset();
        else
            s.window->run_command(command);
        // Whether the design was saved, replaced or ended, the copy is gone.
        QVERIFY(!QFile::exists(copy()));
        if (s.window) {
            // The window left behind holds an unchanged design, so a further save_now must not
            // bring the copy back.
            QVERIFY(!s.recovery->is_modified());
            s.recovery->save_now();
            s.recovery->wait_for_writer();
            QVERIFY(!QFile::exists(copy()));
        }
    }

    void theNextStartOffersTheCopy_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes opens it unsaved") << true;
        QTest::newRow("No deletes it") << false;
    }

    void theNextStartOffersTheCopy()
    {
        QFETCH(bool, yes);
        leave_copy_of_edited_design();
        // The question shows the copy's modification time, so the expected text is built from the
        // file's own time in HH:mm:ss form.
        const QString time = QFileInfo(copy()).lastModified().time().toString("HH:mm:ss");

        FakeApp app;
        app.messages.answers.push_back(yes ? MsgAnswer::Yes : MsgAnswer::No);
        Started s = start(app);
        // The recovery question is the only box at start, and it offers Yes and No.
        QCOMPARE(app.messages.boxes.size(), size_t(1));
        QCOMPARE(app.messages.last(), recovery_question(time).toStdString());
        QCOMPARE(app.messages.boxes[0].buttons, MsgButtons::YesNo);
        // The pump placed before the crash shows only when Yes opened the copy.
        QCOMPARE(s.window->canvas()->icon(Kind::Pump, 0)->isVisible(), yes);
        // No deletes the copy, while Yes keeps it because the opened design is still unsaved.
        QCOMPARE(QFile::exists(copy()), yes);
        if (yes) {
            // An unsaved design with no file name.
            QVERIFY(!recent_entry(*s.window)->isVisible());
            QVERIFY(recent_file_name(*s.window).empty());
            QVERIFY(s.recovery->is_modified());
        }
    }

    void aSecondProgramLeavesTheFirstOnesCopyAlone()
    {
        leave_copy_of_edited_design();
        const QByteArray before = read_all(copy());
        QLockFile first(copy() + ".lock");
        // A zero timeout takes the lock at once or fails. Holding it makes the shared copy belong
        // to a running program, so the start must not touch it.
        QVERIFY(first.tryLock(0));

        FakeApp app;
        Started s = start(app);
        // It keeps a copy of its own work, under its process's number.
        QVERIFY(s.recovery->keeps_copy());
        const QString own = s.recovery->path();
        QCOMPARE(QFileInfo(own).fileName(),
                 QString("recovery-%1.pro").arg(QCoreApplication::applicationPid()));
        QVERIFY(s.recovery->not_kept().isEmpty());
        QVERIFY(!note(s)); // the window looks as it always does
        QVERIFY(app.messages.boxes.empty());
        edit(s);
        s.recovery->save_now();
        s.recovery->wait_for_writer();
        QCOMPARE(read_all(own).toStdString(), recovery_bytes(Flowsheet(s.window->editor().sheet()),
                                                             s.window->editor().settings()));
        s.window.reset();
        // The first program's copy is unchanged byte for byte after the second program ends.
        QCOMPARE(read_all(copy()), before);
        QVERIFY(!QFile::exists(own)); // a clean end removes it
    }

    // Copies no running program keeps are offered at the next start: the own copy of
    // a program that crashed while another held the shared one, and the shared copy
    // when a directory stands where its lock should be.
    void copiesNoProgramKeepsAreOffered_data()
    {
        QTest::addColumn<bool>("lock_is_a_directory");
        QTest::newRow("a crashed second program's copy") << false;
        QTest::newRow("the shared copy behind a broken lock") << true;
    }

    void copiesNoProgramKeepsAreOffered()
    {
        QFETCH(bool, lock_is_a_directory);
        leave_copy_of_edited_design();
        const QByteArray left = read_all(copy());
        QString orphan = copy();
        if (lock_is_a_directory) {
            QVERIFY(QDir().mkpath(copy() + ".lock"));
        } else {
            // The child exits at once and is reaped, so its pid names a process that has ended. A
            // copy carrying that pid therefore belongs to no running program.
            pid_t ended = ::fork();
            if (ended == 0)
                ::_exit(0);
            ::waitpid(ended, nullptr, 0);
            orphan = dir_.filePath(QString("state/recovery-%1.pro").arg(ended));
            QVERIFY(QFile::rename(copy(), orphan));
            // Creates an empty lock file that no process holds.
            QFile(orphan + ".lock").open(QIODevice::WriteOnly);
        }

        FakeApp app;
        app.messages.answers.push_back(MsgAnswer::Yes);
        Started s = start(app);
        QVERIFY(s.recovery->keeps_copy());
        QCOMPARE(app.messages.boxes.size(), size_t(1));
        QVERIFY(app.messages.last().starts_with("Flowrig did not close properly."));
        QVERIFY(s.window->canvas()->icon(Kind::Pump, 0)->isVisible());
        // The copy is now this program's, kept until the design is saved.
        QCOMPARE(read_all(s.recovery->path()), left);
        // The stale lock of the crashed program's copy is removed. In the directory case this
        // check is skipped.
        QVERIFY(!QFile::exists(orphan + ".lock") || lock_is_a_directory);
        s.window.reset();
        QDir(copy() + ".lock").removeRecursively();
    }

    // A program killed half way through writing its copy left a temporary file.
    void theStartSweepsTemporariesOfEndedPrograms()
    {
        pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        QVERIFY(QDir().mkpath(state()));
        // One temporary is for the shared copy and one for an own copy. Both carry the ended pid
        // after the name, so the start can tell that their writers are gone.
        const QStringList left = {QString(".recovery.pro.%1-0.tmp").arg(ended),
                                  QString(".recovery-%1.pro.%1-3.tmp").arg(ended)};
        for (const QString& name : left)
            QFile(QDir(state()).filePath(name)).open(QIODevice::WriteOnly);
        FakeApp app;
        Started s = start(app);
        // The start removed both temporaries.
        QVERIFY(QDir(state()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // No place for a copy: the status bar says the work is not kept.
    void workThatIsNotKeptIsShown()
    {
        // A plain file where a directory is needed makes the state directory impossible to create
        // below it.
        QFile blocker(dir_.filePath("not-a-dir"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FakeApp app;
        StartOptions o = options();
        o.recovery_dir = dir_.filePath("not-a-dir/state");
        QString out, err;
        QTextStream ot(&out), et(&err);
        // Captured from before the start, because the warning is printed while the program starts.
        CapturedStderr captured(dir_.filePath("stderr.txt"));
        Started s = start_program(app.ctx, {"flowrig"}, o, ot, et);
        QVERIFY(!s.recovery->keeps_copy());
        QVERIFY(!s.recovery->not_kept().isEmpty());
        QVERIFY(note(s) && note(s)->isVisibleTo(s.window.get()));
        QCOMPARE(note(s)->text(), QString(kNotKeptText));
        QVERIFY(app.messages.boxes.empty());
        // The warning is written exactly once.
        QCOMPARE(captured.text().count("not kept for recovery"), 1);
    }

    void aFailedWriteIsLoggedOnceAndShowsNoBox()
    {
        FakeApp app;
        Started s = start(app);
        // A directory at the copy's path makes every write of the copy fail.
        QDir().mkpath(copy()); // a directory where the copy should go
        CapturedStderr captured(dir_.filePath("stderr.txt"));
        edit(s);
        s.recovery->save_now();
        s.recovery->wait_for_writer();
        // A second change and write fails the same way, but it must not be logged again.
        s.window->run_command("mnupump");
        s.recovery->save_now();
        s.recovery->wait_for_writer();
        QString text = captured.text();
        QCOMPARE(text.count("recovery copy"), 1);
        QVERIFY(app.messages.boxes.empty());
        // The status bar says so until a copy is written again.
        QTRY_VERIFY(note(s) && note(s)->isVisibleTo(s.window.get()));
        QVERIFY(s.recovery->not_kept().contains("cannot write the recovery copy"));
        // With the directory gone, the next write succeeds, which hides the note and clears
        // not_kept.
        QDir(copy()).removeRecursively();
        s.window->run_command("mnupump");
        s.recovery->save_now();
        s.recovery->wait_for_writer();
        QTRY_VERIFY(!note(s)->isVisibleTo(s.window.get()));
        QVERIFY(s.recovery->not_kept().isEmpty());
        s.window.reset();
    }
};

QTEST_MAIN(RecoveryKeeperTest)
#include "recovery_keeper_test.moc"
