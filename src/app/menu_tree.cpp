/*
 * Holds the main window's menus and toolbar as constant tables for other code to walk. Each Menu
 * lists its entries in order, with caption, slot, start visibility and check state, and may name a
 * place through which other code adds entries of its own. Each ToolButton pairs a key, a tooltip
 * and an image key with the ToolbarActions member it fills. Both tables are built once, on the
 * first call to their function, and are then returned by reference.
 */
#include "app/menu_tree.h"

#include "app/main_window.h"

namespace flowrig {

// Returns the same vector on every call. The function-local static is initialised once, on first
// use, and C++ makes that initialisation thread-safe. The strings are literals, so the const char*
// fields stay valid for the whole run.
const std::vector<Menu>& menu_tree()
{
    // Each entry reads name, caption and slot, then visible and checked, which default to true and
    // false. Save, Fluid and the three file entries start hidden, and Solid and Grid start
    // checked. The three file entries share the control name mnufile1 and fill no slot; start-up
    // also hides each action in menu_.mnufile1. Of the separators, only mnuhyp1 fills a slot. File
    // and Display are the only menus with a place, the last field.
    static const std::vector<Menu> tree = {
        {"mnufile",
         "&File",
         {{"mnunew", "&New", &MenuActions::mnunew},
          {"mnuopen", "&Open", &MenuActions::mnuopen},
          {"mnuhyp", "-", nullptr},
          {"mnusave", "&Save", &MenuActions::mnusave, false},
          {"mnusaveas", "save &As", &MenuActions::mnusaveas},
          {"mnuhyp1", "-", &MenuActions::mnuhyp1},
          {"mnuprinterdialog", "&Printer", &MenuActions::mnuprinterdialog},
          {"mnuprint", "&Print", &MenuActions::mnuprint},
          {"mnuexportdrawing", "Export &drawing…", &MenuActions::mnuexportdrawing},
          {"mnuhyp2", "-", nullptr},
          {"mnufile1", "&file1", nullptr, false},
          {"mnufile1", "&file2", nullptr, false},
          {"mnufile1", "&file3", nullptr, false},
          {"mnuhyp5", "-", nullptr},
          {"mnuexit", "&Exit", &MenuActions::mnuexit}},
         &MenuActions::mnufile},
        {"mnuedit",
         "&Edit",
         {{"mnudeleteline", "&Delete line", &MenuActions::mnudeleteline},
          {"mnuedititem", "delete i&Tem", &MenuActions::mnuedititem},
          {"mnuhyp222", "-", nullptr},
          {"mnueditext", "&Edit text", &MenuActions::mnueditext},
          {"mnuhyp333", "-", nullptr},
          {"mnuclearall", "&Clear all", &MenuActions::mnuclearall},
          {"mnuhyp444", "-", nullptr},
          {"mnuundo", "&Undo", &MenuActions::mnuundo},
          {"mnuredo", "&Redo", &MenuActions::mnuredo},
          {"mnuhyp555", "-", nullptr},
          {"mnucopydrawing", "Cop&y drawing", &MenuActions::mnucopydrawing},
          // The canvas's clipboard; T, U and C are taken, so Cut has no access key.
          {"mnuhyp666", "-", nullptr},
          {"mnucut", "Cut", &MenuActions::mnucut},
          {"mnucopy", "C&opy", &MenuActions::mnucopy},
          {"mnupaste", "&Paste", &MenuActions::mnupaste},
          {"mnuduplicate", "Dup&licate", &MenuActions::mnuduplicate}}},
        {"mnuinsert",
         "&Insert",
         {{"mnuinserttext", "&Text", &MenuActions::mnuinserttext},
          {"mnuhyp999", "-", nullptr},
          {"mnucontrolvalve", "&Control Valve", &MenuActions::mnucontrolvalve},
          {"mnuflowmeter", "&Flowmeters", &MenuActions::mnuflowmeter},
          {"mnupump", "&Pump", &MenuActions::mnupump},
          {"mnuvalves", "&Valves", &MenuActions::mnuvalves},
          {"mnuvessels", "v&Essels", &MenuActions::mnuvessels}}},
        {"mnudraw",
         "&Draw",
         {{"mnuprosolid", "&Solid", &MenuActions::mnuprosolid, true, true},
          {"mnuprodashed", "&Dashed", &MenuActions::mnuprodashed},
          {"mnuhyp111", "-", nullptr},
          {"mnuproline", "&Line", &MenuActions::mnuproline},
          {"mnuprodline", "dl&Ine", &MenuActions::mnuprodline},
          {"mnuproarrow", "&Arrow", &MenuActions::mnuproarrow},
          {"mnuprocircle", "&Circle", &MenuActions::mnuprocircle},
          {"mnuprosquare", "&Square", &MenuActions::mnuprosquare}}},
        {"mnudisplay",
         "&Display",
         {{"mnugrid", "&Grid", &MenuActions::mnugrid, true, true},
          {"mnucal", "&Calculator", &MenuActions::mnucal},
          // The view of the canvas; D is the menu's own letter.
          {"mnuhyp777", "-", nullptr},
          {"mnuzoomin", "Zoom &in", &MenuActions::mnuzoomin},
          {"mnuzoomout", "Zoom &out", &MenuActions::mnuzoomout},
          {"mnuzoomreset", "Zoom &100 %", &MenuActions::mnuzoomreset},
          {"mnuzoomfit", "&Fit drawing", &MenuActions::mnuzoomfit},
          {"mnuhyp888", "-", nullptr},
          {"mnusnap", "&Snap to grid", &MenuActions::mnusnap},
          {"mnuitemnames", "Item &names", &MenuActions::mnuitemnames}},
         &MenuActions::mnudisplay},
        {"mnufunctions",
         "&Functions",
         {{"mnustart", "&Start", &MenuActions::mnustart},
          {"mnustop", "s&Top", &MenuActions::mnustop}}},
        {"mnupropertites",
         "&Properties",
         {{"mnutime", "&p&Roperties", &MenuActions::mnutime},
          {"mnufluid", "&Fluid", &MenuActions::mnufluid, false}}},
        {"mnuhelp",
         "&Help",
         {{"mnuhelp1", "&Help", &MenuActions::mnuhelp1},
          {"mnuabout", "&About", &MenuActions::mnuabout}}},
    };
    // A reference to the one static object, so callers may keep it.
    return tree;
}

const std::vector<ToolButton>& toolbar_buttons()
{
    // Each button reads key, tooltip, image key and the ToolbarActions member it fills. Key and
    // tooltip are separate strings, as "nor" with "Flowmeter" shows. Every one of the fourteen
    // buttons has a slot, and none has visibility or check flags.
    static const std::vector<ToolButton> buttons = {
        {"tbnew", "New Design", "inew", &ToolbarActions::tbnew},
        {"tbopen", "open file", "iopen", &ToolbarActions::tbopen},
        {"tbsave", "Save", "isave", &ToolbarActions::tbsave},
        {"delete", "Delete", "idelete", &ToolbarActions::del},
        {"print", "Print", "iprint", &ToolbarActions::print},
        {"nor", "Flowmeter", "iflowmeter", &ToolbarActions::nor},
        {"gand", "Pump", "ipump", &ToolbarActions::gand},
        {"nand", "Vessel", "ivess", &ToolbarActions::nand},
        {"orgate", "Control Valve", "i2way", &ToolbarActions::orgate},
        {"ngate", "Valve", "i3way", &ToolbarActions::ngate},
        {"time", "Time", "itimer", &ToolbarActions::time},
        {"tblstart", "Start Process", "igo", &ToolbarActions::tblstart},
        {"tblstop", "Stop Process", "istop", &ToolbarActions::tblstop},
        {"tblclear", "Clear Data", "iclear", &ToolbarActions::tblclear},
    };
    return buttons;
}

} // namespace flowrig
