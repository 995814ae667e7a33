#pragma once

#include <vector>

class QAction;
class QMenu;

namespace flowrig {

struct MenuActions;
struct ToolbarActions;

// The main window's menus and toolbar as data: captions, control names, access keys
// and which typed action member each entry fills.
using MenuSlot = QAction* MenuActions::*;
// Where a menu itself goes, for the parts that add entries of their own to it.
using MenuPlace = QMenu* MenuActions::*;

struct MenuEntry {
    const char* name;    // control name
    const char* caption; // "-" for a separator
    MenuSlot slot = nullptr;
    bool visible = true;
    bool checked = false;
};

struct Menu {
    const char* name;
    const char* caption;
    std::vector<MenuEntry> entries;
    MenuPlace place = nullptr;
};

const std::vector<Menu>& menu_tree();

struct ToolButton {
    const char* key;
    const char* tooltip;
    const char* image_key;
    QAction* ToolbarActions::*slot;
};

const std::vector<ToolButton>& toolbar_buttons();

} // namespace flowrig
