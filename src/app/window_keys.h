#pragma once

#include <QList>
#include <QObject>

class QMainWindow;
class QMenuBar;
class QAction;
class QKeyEvent;
class QKeySequence;

namespace flowrig {

// Keys of the main window that Qt's own handling gets wrong for this program:
// - Esc leaves delete mode whichever of the window's widgets has the keyboard focus,
//   the menu bar included (where it also ends the menu bar's keyboard mode).
// - An access key shared by two menus ("&File" and "&Functions", "&Draw" and
//   "&Display") opens the first of them at every fresh press; Qt's shortcut map would
//   open the other one at every second press. The letter alone, pressed while that
//   menu is open and none of its entries has it, moves on to the next menu with it.
class WindowKeys : public QObject {
    Q_OBJECT

public:
    // Watches the application's events for `window`.
    explicit WindowKeys(QMainWindow& window);

signals:
    // Esc, wherever the window's keyboard focus is.
    void escape_pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A letter pressed in an open menu that none of its entries has, shared by that
    // menu's title: the next menu with it opens.
    bool letter_in_open_menu(QMenuBar& bar, const QKeyEvent& key);
    static QList<QAction*> menus_with(QMenuBar& bar, const QKeySequence& access_key);
    static void open_menu(QMenuBar& bar, QAction* menu_action);

    QMainWindow& window_;
};

} // namespace flowrig
