#include "app/window_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

namespace flowrig {

WindowKeys::WindowKeys(QMainWindow& window) : QObject(&window), window_(window)
{
    qApp->installEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::Shortcut)
        return false;
    QMenuBar* bar = window_.menuBar();
    if (type == QEvent::Shortcut) {
        const auto& shortcut = static_cast<QShortcutEvent&>(*event);
        if (watched != bar || !shortcut.isAmbiguous())
            return false;
        const QList<QAction*> sharing = menus_with(*bar, shortcut.key());
        if (sharing.size() < 2)
            return false;
        open_menu(*bar, sharing.first());
        return true;
    }
    const auto& key = static_cast<QKeyEvent&>(*event);
    if (QWidget* popup = QApplication::activePopupWidget())
        return watched == popup && letter_in_open_menu(*bar, key);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs are windows of their own and keep their keys.
    if (!widget || widget->window() != &window_ || key.key() != Qt::Key_Escape)
        return false;
    emit escape_pressed();
    // On the menu bar Esc also ends the bar's keyboard mode, which leaving the bar
    // does: the keyboard goes back to the canvas (Qt would keep it on the bar when a
    // menu opened by the mouse was closed by Esc). Elsewhere Esc does nothing more.
    if (widget == bar)
        window_.centralWidget()->setFocus(Qt::MenuBarFocusReason);
    return true;
}

bool WindowKeys::letter_in_open_menu(QMenuBar& bar, const QKeyEvent& key)
{
    QAction* open = bar.activeAction();
    if (!open || !open->menu() || !open->menu()->isVisible() || key.modifiers() != Qt::NoModifier ||
        key.text().size() != 1 || !key.text()[0].isLetter())
        return false;
    const QKeySequence access_key = QKeySequence::mnemonic("&" + key.text());
    // A letter of one of the menu's own entries is that entry's.
    for (QAction* entry : open->menu()->actions())
        if (entry->isVisible() && entry->isEnabled() &&
            QKeySequence::mnemonic(entry->text()) == access_key)
            return false;
    const QList<QAction*> sharing = menus_with(bar, access_key);
    const qsizetype at = sharing.indexOf(open);
    if (sharing.size() < 2 || at < 0)
        return false;
    open_menu(bar, sharing[(at + 1) % sharing.size()]);
    return true;
}

QList<QAction*> WindowKeys::menus_with(QMenuBar& bar, const QKeySequence& access_key)
{
    QList<QAction*> menus;
    for (QAction* a : bar.actions())
        if (a->isVisible() && a->isEnabled() && a->menu() &&
            QKeySequence::mnemonic(a->text()) == access_key)
            menus << a;
    return menus;
}

void WindowKeys::open_menu(QMenuBar& bar, QAction* menu_action)
{
    bar.setActiveAction(menu_action);
    // As an access key does: the menu opens with its first entry highlighted.
    QMenu* menu = menu_action->menu();
    for (QAction* entry : menu->actions())
        if (entry->isVisible() && entry->isEnabled() && !entry->isSeparator()) {
            menu->setActiveAction(entry);
            break;
        }
}

} // namespace flowrig
