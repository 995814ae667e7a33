/*
 * Checks the help window that the main window opens: by F1 or the Help menu, by a help command,
 * and through its contents list with back and forward. It also reads every help page from the
 * resources and checks that each one renders, that each link and anchor leads to a listed page,
 * and that every visible menu caption and toolbar tooltip appears in the help text. Help windows
 * are found among the top-level widgets by the object name "help_window" and are closed before and
 * after each test, so one test never finds another test's window.
 */
#include "support/extras_fakes.h"

#include "app/app_context.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/toolbar_pictures.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace flowrig;
using namespace flowrig::testing;

class HelpWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    ExtrasFakeMessages messages_;
    std::unique_ptr<AppContext> ctx_;
    std::unique_ptr<MainWindow> window_;

    // Returns the first visible match; qobject_cast gives null if that widget is not a HelpWindow.
    static HelpWindow* open_help_window()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "help_window" && w->isVisible())
                return qobject_cast<HelpWindow*>(w);
        return nullptr;
    }
    static void close_help_windows()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "help_window")
                w->close();
        // Delivers pending deferred deletions now, so any closed window scheduled for deletion is
        // gone before the next test searches.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The text of every help page, by file name.
    static QMap<QString, QString> all_page_sources()
    {
        // Called before the ":/help/" reads so that those resource paths can be opened.
        init_resources();
        QMap<QString, QString> pages;
        for (const auto& [file, title] : HelpWindow::pages()) {
            QFile f(":/help/" + file);
            // A page that fails to open is left out of the map, so the size comparison in the link
            // test catches a missing resource.
            if (f.open(QIODevice::ReadOnly))
                pages[file] = QString::fromUtf8(f.readAll());
        }
        return pages;
    }

private slots:
    void init()
    {
        close_help_windows();
        ctx_ = std::make_unique<AppContext>();
        // Message boxes go to messages_, which the tests check to confirm that no box was shown.
        ctx_->messages = &messages_;
        MainWindowOptions options;
        options.splash_ms = 0;
        options.settings_path = dir_.filePath("flowrig.ini").toStdString();
        window_ = std::make_unique<MainWindow>(*ctx_, options);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup()
    {
        window_.reset();
        close_help_windows();
    }

    // Two rows: menu false presses F1 on the main window, menu true triggers the Help menu action.
    void f1_and_help_menu_open_the_help_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("F1") << false;
        QTest::newRow("Help, Help") << true;
    }
    void f1_and_help_menu_open_the_help()
    {
        QFETCH(bool, menu);
        if (menu)
            window_->action("mnuhelp1")->trigger();
        else
            QTest::keyClick(window_.get(), Qt::Key_F1);
        HelpWindow* help = open_help_window();
        QVERIFY(help);
        QCOMPARE(help->windowTitle(), QString("Flowrig Help"));
        QCOMPARE(help->current_page(), QString("index.html"));
        QVERIFY(help->browser()->toPlainText().contains("Welcome to Flowrig"));
        // The contents list holds one entry for each page in HelpWindow::pages().
        QCOMPARE(help->contents()->count(), int(HelpWindow::pages().size()));
        QVERIFY(messages_.boxes.empty());
        QVERIFY(window_->isEnabled());
    }

    void calculator_page()
    {
        window_->run_command("help_calculator");
        HelpWindow* help = open_help_window();
        QVERIFY(help);
        QCOMPARE(help->current_page(), QString("calculator.html"));
        QVERIFY(help->browser()->toPlainText().contains("F1"));
        QCOMPARE(help->contents()->currentItem()->text(), QString("Calculator"));
    }

    void contents_back_and_forward()
    {
        HelpWindow* help = show_help_page("index.html");
        auto* back = help->findChild<QToolButton*>("help_back");
        auto* forward = help->findChild<QToolButton*>("help_forward");
        QVERIFY(!back->isEnabled());
        QListWidget* contents = help->contents();
        auto items = contents->findItems("Printing", Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // Clicks the centre of the item's rectangle in the viewport, as a user would, instead of
        // setting the current item directly.
        QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                          contents->visualItemRect(items[0]).center());
        QCOMPARE(help->current_page(), QString("printing.html"));
        QVERIFY(back->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(help->current_page(), QString("index.html"));
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(help->current_page(), QString("printing.html"));
        QCOMPARE(contents->currentItem()->text(), QString("Printing"));
    }

    void every_page_loads_and_every_link_leads_somewhere()
    {
        const QMap<QString, QString> pages = all_page_sources();
        QCOMPARE(pages.size(), int(HelpWindow::pages().size()));
        HelpWindow* help = show_help_page("index.html");
        // Group 1 is the file part before any '#' and group 3 is the anchor. For
        // href="printing.html#margins" they are "printing.html" and "margins"; for href="#top" the
        // file part is empty, so the target is the page itself.
        const QRegularExpression href("href=\"([^\"#]*)(#([^\"]*))?\"");
        for (auto it = pages.begin(); it != pages.end(); ++it) {
            help->show_page(it.key());
            QCOMPARE(help->current_page(), it.key());
            // More than 300 characters of plain text is taken as proof that the page really
            // rendered.
            QVERIFY2(help->browser()->toPlainText().size() > 300, qPrintable(it.key()));
            for (auto m = href.globalMatch(it.value()); m.hasNext();) {
                auto match = m.next();
                const QString target = match.captured(1).isEmpty() ? it.key() : match.captured(1);
                QVERIFY2(pages.contains(target), qPrintable(it.key() + " -> " + target));
                const QString anchor = match.captured(3);
                // The anchor must appear as name="..." in the raw source of the target page; an id
                // attribute alone would not match.
                if (!anchor.isEmpty())
                    QVERIFY2(pages[target].contains("name=\"" + anchor + "\""),
                             qPrintable(it.key() + " -> #" + anchor));
            }
        }
    }

    // Every command a user can see in a menu or on the toolbar is explained somewhere.
    void help_covers_every_menu_entry_and_toolbar_button()
    {
        QString all;
        for (const QString& text : all_page_sources())
            all += QTextDocumentFragment::fromHtml(text).toPlainText() + "\n";
        // Non-breaking spaces in the pages become plain spaces, so a caption such as "Export
        // drawing" matches text that was written with U+00A0.
        all.replace(QChar(0xa0), ' ');
        QStringList missing;
        for (QAction* a : window_->findChildren<QAction*>()) {
            // Separators, hidden actions and actions without an object name are not treated as
            // commands a user can see.
            if (a->isSeparator() || !a->isVisible() || a->objectName().isEmpty())
                continue;
            QString caption = a->text();
            // Removes the mnemonic markers, so "&Print" is searched for as "Print".
            caption.remove('&');
            if (!caption.isEmpty() && !all.contains(caption))
                missing << caption;
        }
        // Toolbar buttons are matched by their tooltip, not their caption.
        for (QAction* a : window_->toolbar()->actions())
            if (!all.contains(a->toolTip()))
                missing << a->toolTip();
        // The failure message lists every caption and tooltip that was not found, not only the
        // first one.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
