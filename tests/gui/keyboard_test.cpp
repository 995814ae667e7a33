/*
 * Drives the main window with key clicks sent to its window handle, then checks the delete mode,
 * the canvas cursor, the open popup menu and the focus widget. Each test function gets a fresh
 * FakeApp and a MainWindow built on its ctx. The window is shown and active before the first key,
 * and cleanup destroys it before the app. The Esc test first runs one Steps callback per data row
 * to put the focus somewhere. The access-key test presses each letter three times to check that
 * repeated presses behave alike.
 */
#include "app/main_window.h"
#include "editor/canvas.h"
#include "support/app_fakes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace flowrig;
using flowrig::testing::FakeApp;

// Declared ahead so that Steps can take the test by reference; the rows' lambdas can reach its
// private helpers because they are written inside the class.
class KeyboardTest;
using Steps = std::function<void(KeyboardTest&)>; // what puts the focus somewhere
// Registering Steps as a metatype lets it serve as a QTest data column that QFETCH reads back.
Q_DECLARE_METATYPE(Steps)

// The main window's keys as they come from the window system: Esc wherever the focus
// is, the focus after menu commands, and the access keys that two menus share.
class KeyboardTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<FakeApp> app_;
    std::unique_ptr<MainWindow> w_;

    // A key as the window system delivers it: shortcuts first, then the focus
    // widget or the open menu.
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(w_->windowHandle(), k, m); }
    // Null when no popup is open or the active popup is not a QMenu, so it also serves as the
    // is-a-menu-open check.
    QMenu* open_menu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    QPoint menu_title_at(const char* name) const
    {
        // Finds the menu by object name and returns the centre of its title in menu bar
        // coordinates, ready for a mouse click there.
        return w_->menuBar()->actionGeometry(w_->findChild<QMenu*>(name)->menuAction()).center();
    }

private slots:
    void init()
    {
        app_ = std::make_unique<FakeApp>();
        w_ = std::make_unique<MainWindow>(app_->ctx,
                                          MainWindowOptions{0, dir_.filePath("i").toStdString()});
        w_->show();
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    }
    void cleanup()
    {
        w_.reset();
        app_.reset();
    }

    void escLeavesDeleteModeWhereverTheFocusIs_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<bool>("focus_on_canvas");
        QTest::newRow("canvas") << Steps([](KeyboardTest& t) { t.w_->run_command("delete"); })
                                << true;
        // Alt+E opens the Edit menu and T picks delete i&Tem, so delete mode is entered by keys
        // alone.
        QTest::newRow("after Alt+E, T") << Steps([](KeyboardTest& t) {
            t.key(Qt::Key_E, Qt::AltModifier);
            t.key(Qt::Key_T);
        }) << true;
        // Delete mode is on before the Insert menu is used by keys, and the test body still
        // expects it on afterwards.
        QTest::newRow("after Alt+I, P") << Steps([](KeyboardTest& t) {
            t.w_->run_command("delete");
            t.key(Qt::Key_I, Qt::AltModifier);
            t.key(Qt::Key_P);
        }) << true;
        QTest::newRow("after a menu opened by the mouse and closed by Esc")
            << Steps([](KeyboardTest& t) {
                   t.w_->run_command("delete");
                   QTest::mouseClick(t.w_->menuBar(), Qt::LeftButton, {},
                                     t.menu_title_at("mnuedit"));
                   QVERIFY(t.open_menu());
                   t.key(Qt::Key_Escape);
                   QVERIFY(!t.open_menu());
               })
            << true;
        // The focus is on a toolbar button, not the canvas, so this row does not check where the
        // focus ends up.
        QTest::newRow("toolbar button") << Steps([](KeyboardTest& t) {
            t.w_->run_command("delete");
            t.w_->toolbar()->findChild<QWidget*>("tbnew")->setFocus();
        }) << false;
    }
    void escLeavesDeleteModeWhereverTheFocusIs()
    {
        QFETCH(Steps, steps);
        QFETCH(bool, focus_on_canvas);
        steps(*this);
        // Each row must leave delete mode on, or the Esc check that follows would prove nothing.
        QVERIFY(app_->ctx.delete_mode());
        key(Qt::Key_Escape);
        QVERIFY(!app_->ctx.delete_mode());
        QCOMPARE(w_->canvas()->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!open_menu());
        if (focus_on_canvas)
            QCOMPARE(w_->focusWidget(), w_->canvas());
        // The menu bar does not hold the keys: a plain letter opens no menu.
        key(Qt::Key_F);
        QVERIFY(!open_menu());
        QVERIFY(app_->messages.boxes.empty());
    }

    void sharedAccessKeyOpensTheFirstMenuAtEveryPress_data()
    {
        QTest::addColumn<Qt::Key>("letter");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next"); // after the letter alone; none: an entry has it
        QTest::newRow("Alt+F") << Qt::Key_F << "&File"
                               << "&Functions";
        QTest::newRow("Alt+D") << Qt::Key_D << "&Draw" << QString();
    }
    void sharedAccessKeyOpensTheFirstMenuAtEveryPress()
    {
        QFETCH(Qt::Key, letter);
        QFETCH(QString, first);
        QFETCH(QString, next);
        // Three rounds check that a press made after the menus were closed again starts from the
        // first menu, not the one after it.
        for (int press = 0; press < 3; ++press) {
            key(letter, Qt::AltModifier);
            QVERIFY(open_menu());
            QCOMPARE(open_menu()->title(), first);
            if (!next.isEmpty()) {
                // The same letter without Alt moves on to the next menu whose caption has it, so F
                // goes from &File to &Functions.
                key(letter);
                QVERIFY(open_menu());
                QCOMPARE(open_menu()->title(), next);
            }
            key(Qt::Key_Escape);
            key(Qt::Key_Escape);
            QVERIFY(!open_menu());
            QCOMPARE(w_->focusWidget(), w_->canvas());
        }
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
