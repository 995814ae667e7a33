/*
 * Qt Test suite for the about box, the splash window and the System Info button. Most tests run
 * against the fake lookup and message box from extras_fakes. The desktop tests run
 * DesktopSystemLookup against shell scripts in a temporary directory that replaces PATH. The
 * system_info_lookup table feeds the fake lookup with values, existing files and a start result,
 * then checks what was started and whether the "unavailable" box appeared. initTestCase saves the
 * real PATH and cleanup restores it after each test function, so one test's PATH never reaches the
 * next.
 */
#include "support/extras_fakes.h"

#include "about/about_box.h"
#include "about/desktop_system_lookup.h"
#include "about/splash_window.h"
#include "about/system_info.h"
#include "app/app_context.h"
#include "app/extras_commands.h"
#include "app/main_window.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace flowrig;
using namespace flowrig::testing;

namespace {

// The fake lookup stores values under one of these keys together with a value name.
const std::string kPathValue = R"(SOFTWARE\Microsoft\Shared Tools\MSINFO)";
const std::string kLocation = R"(SOFTWARE\Microsoft\Shared Tools Location)";

// A tiny program on a fake PATH.
void write_script(const QString& path, const QByteArray& body)
{
    QFile f(path);
    // QVERIFY returns only from this helper on failure, so the test carries on without the script.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.close();
    // Owner read, write and execute is enough for this same user to run the script from PATH.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private:
    QByteArray saved_path_;

    QString label(QWidget* w, const char* name)
    {
        auto* l = w->findChild<QLabel*>(name);
        // A missing label yields a placeholder with its name, so the QCOMPARE failure shows which
        // child was absent instead of crashing.
        return l ? l->text() : QString("<missing %1>").arg(name);
    }

private slots:
    void initTestCase() { saved_path_ = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", saved_path_); }

    void about_box_texts()
    {
        ExtrasFakeMessages messages;
        ExtrasFakeLookup lookup;
        AboutBox box(lookup, messages);
        QCOMPARE(box.objectName(), QString("flowrigfrmAbout"));
        QCOMPARE(box.windowTitle(), QString("About Flowrig"));
        QCOMPARE(label(&box, "lblTitle"), QString("Flowrig"));
        QCOMPARE(label(&box, "lblVersion"), QString("Version 2.0.0"));
        QCOMPARE(label(&box, "lblDescription"), QString("Flowrig"));
        QVERIFY(!label(&box, "lblContact0").isEmpty());
        QVERIFY(!box.findChild<QLabel*>("picIcon")->pixmap().isNull());
        auto* ok = box.findChild<QPushButton*>("cmdOK");
        QCOMPARE(ok->text(), QString("OK"));
        QVERIFY(ok->isDefault());
        QCOMPARE(box.findChild<QPushButton*>("cmdSysInfo")->text(), QString("&System Info..."));
        // Neither a minimize nor a maximize button is offered.
        QVERIFY(!(box.windowFlags() & Qt::WindowMinMaxButtonsHint));
    }

    void splash_texts()
    {
        SplashWindow splash;
        QCOMPARE(splash.objectName(), QString("flowrigsl"));
        QVERIFY(splash.findChild<QWidget*>("Frame1"));
        QCOMPARE(label(&splash, "lblProductName"), QString("Flowrig"));
        QCOMPARE(label(&splash, "lblVersion"), QString("Version 2.0.0"));
        QVERIFY(!splash.findChild<QLabel*>("imgLogo")->pixmap().isNull());
        QVERIFY(!label(&splash, "lblContact0").isEmpty());
    }

    void splash_closes_on_key_or_click_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("key") << false;
        QTest::newRow("click on the frame") << true;
    }
    void splash_closes_on_key_or_click()
    {
        QFETCH(bool, click);
        // Made with new because the splash is expected to delete itself once closed. The QPointer
        // turns null when that happens.
        auto* splash = new SplashWindow;
        QPointer<SplashWindow> guard(splash);
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        if (click)
            QTest::mouseClick(splash->findChild<QWidget*>("Frame1"), Qt::LeftButton);
        else
            QTest::keyClick(splash, Qt::Key_A);
        // QTRY_VERIFY keeps the event loop running while it polls, which gives a deferred delete
        // time to happen.
        QTRY_VERIFY(guard.isNull()); // closed and deleted
    }

    void enter_and_escape_close_the_box_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enter_and_escape_close_the_box()
    {
        QFETCH(int, key);
        ExtrasFakeMessages messages;
        ExtrasFakeLookup lookup;
        AboutBox box(lookup, messages);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key(key));
        // Each of the three keys hides the box, and none of them starts a program.
        QVERIFY(!box.isVisible());
        QVERIFY(lookup.started.empty());
    }

    void system_info_lookup_data()
    {
        // Each row gives the lookup's two values, a file that exists, whether starting succeeds,
        // the one program expected to start, and whether the unavailable box is expected.
        QTest::addColumn<QString>("path_value");     // "-": missing
        QTest::addColumn<QString>("location_value"); // "-": missing
        QTest::addColumn<QString>("existing_file");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("started"); // "" : nothing started
        QTest::addColumn<bool>("message");

        const QString tool = R"(C:\Program Files\Tools\MSINFO32.EXE)";
        // The value carries a NUL and junk after it. Only the part before the NUL is started.
        QTest::newRow("path value") << tool + QChar(0) + "junk"
                                    << "-"
                                    << "" << true << tool << false;
        // The program is found but fails to start, so it is recorded as started and the box still
        // shows.
        QTest::newRow("path value that cannot start") << tool << "-"
                                                      << "" << false << tool << true;
        QTest::newRow("tools location with the program")
            << "-"
            << R"(C:\Tools)"
            << R"(C:\Tools\MSINFO32.EXE)" << true << R"(C:\Tools\MSINFO32.EXE)" << false;
        // The location names a directory that does not hold the program, so nothing starts and the
        // box shows.
        QTest::newRow("tools location without the program") << "-"
                                                            << R"(C:\Tools)"
                                                            << "" << true << "" << true;
        QTest::newRow("nothing there") << "-"
                                       << "-"
                                       << "" << true << "" << true;
        // A 1024-character value is handled as if there were none: nothing starts and the box
        // shows.
        QTest::newRow("path value too long for the buffer") << QString(1024, 'x') << "-"
                                                            << "" << true << "" << true;
    }
    void system_info_lookup()
    {
        QFETCH(QString, path_value);
        QFETCH(QString, location_value);
        QFETCH(QString, existing_file);
        QFETCH(bool, starts);
        QFETCH(QString, started);
        QFETCH(bool, message);

        ExtrasFakeLookup lookup;
        lookup.starts_ok = starts;
        // "-" leaves the key out of the fake, so the lookup finds no value for it.
        if (path_value != "-")
            lookup.values[{kPathValue, "PATH"}] = path_value.toStdString();
        if (location_value != "-")
            lookup.values[{kLocation, "MSINFO"}] = location_value.toStdString();
        if (!existing_file.isEmpty())
            lookup.files.insert(existing_file.toStdString());

        ExtrasFakeMessages messages;
        AboutBox box(lookup, messages);
        box.show();
        QTest::mouseClick(box.findChild<QPushButton*>("cmdSysInfo"), Qt::LeftButton);

        if (started.isEmpty())
            QVERIFY(lookup.started.empty());
        else
            QCOMPARE(lookup.started, std::vector<std::string>{started.toStdString()});
        // Exactly one box when a failure is expected, none otherwise.
        QCOMPARE(messages.boxes.size(), std::size_t(message ? 1 : 0));
        if (message) {
            QCOMPARE(messages.boxes[0].text,
                     std::string("System Information Is Unavailable At This Time"));
            QCOMPARE(messages.boxes[0].icon, MsgIcon::None);
        }
        // Whatever happened, the about box stays open.
        QVERIFY(box.isVisible());
    }

    void desktop_lookup_prefers_the_first_known_program()
    {
        QTemporaryDir dir;
        write_script(dir.filePath("gnome-system-monitor"), "#!/bin/sh\nexit 0\n");
        write_script(dir.filePath("hardinfo"), "#!/bin/sh\nexit 0\n");
        qputenv("PATH", dir.path().toLocal8Bit());
        DesktopSystemLookup lookup;
        // With two scripts on PATH, the PATH value is the second script written, not the first.
        // The location lookup finds nothing.
        auto value = registry_string(lookup, kPathValue, "PATH");
        QVERIFY(value);
        QCOMPARE(QString::fromStdString(*value), dir.filePath("hardinfo"));
        QVERIFY(!registry_string(lookup, kLocation, "MSINFO"));
    }

    void desktop_lookup_failures_show_the_message_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no program on PATH
        QTest::newRow("no program") << QByteArray();
        QTest::newRow("cannot be started") << QByteArray("#!/nonexistent/interpreter\n");
        QTest::newRow("exits at once") << QByteArray("#!/bin/sh\nexit 1\n");
    }
    void desktop_lookup_failures_show_the_message()
    {
        QFETCH(QByteArray, script);
        QTemporaryDir dir;
        // An empty script leaves PATH with no program at all.
        if (!script.isEmpty())
            write_script(dir.filePath("hardinfo2"), script);
        qputenv("PATH", dir.path().toLocal8Bit());

        ExtrasFakeMessages messages;
        AppContext ctx;
        ctx.messages = &messages;
        MainWindowOptions options;
        options.splash_ms = 0;
        // The settings file goes into the temporary directory, so the user's real settings are not
        // touched.
        options.settings_path = dir.filePath("flowrig.ini").toStdString();
        MainWindow window(ctx, options);
        ExtrasCommands* extras = extras_of(window);
        // The cast requires the window's extras to hold a DesktopSystemLookup. The "exits at once"
        // row relies on the script ending inside this 200 ms window.
        static_cast<DesktopSystemLookup&>(extras->system_lookup()).set_quick_exit_ms(200);

        window.run_command("mnuabout");
        auto* box = window.findChild<AboutBox*>("flowrigfrmAbout");
        QVERIFY(box && box->isVisible());
        // The box is not modal, so the main window stays usable while it is open.
        QVERIFY(!box->isModal());
        QTest::mouseClick(box->findChild<QPushButton*>("cmdSysInfo"), Qt::LeftButton);
        // QTRY_COMPARE because a failure may be reported from the event loop after the click has
        // returned.
        QTRY_COMPARE(messages.boxes.size(), std::size_t(1));
        QCOMPARE(messages.boxes[0].text,
                 std::string("System Information Is Unavailable At This Time"));
        // The window and the box go on working.
        QVERIFY(box->isVisible());
        QVERIFY(window.isEnabled());
    }

    void desktop_lookup_running_program_is_no_failure()
    {
        QTemporaryDir dir;
        // The script runs for a second, far beyond the 100 ms window, so after 300 ms no
        // quick_exit must have been emitted.
        write_script(dir.filePath("kinfocenter"), "#!/bin/sh\nexec /bin/sleep 1\n");
        qputenv("PATH", dir.path().toLocal8Bit());
        DesktopSystemLookup lookup;
        bool failed = false;
        lookup.set_quick_exit_ms(100);
        QObject::connect(&lookup, &DesktopSystemLookup::quick_exit, [&] { failed = true; });
        // start_system_info returns true when the program was started.
        QVERIFY(start_system_info(lookup));
        QTest::qWait(300);
        QVERIFY(!failed);
    }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
