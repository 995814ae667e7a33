#pragma once

#include "model/flowsheet.h"
#include "model/selection.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace flowrig {

// A copied part of a design, as the clipboard carries it: the items with all their
// cells and where they show, the shapes' entries, the labels' entries and where
// they show. Numbers are those of the design copied from.
struct Fragment {
    struct Item {
        Kind kind = Kind::Pump;
        int number = 0;
        std::array<Cell, kAttributeCount> cells{};
        Placement place;
        bool operator==(const Item&) const = default;
    };
    struct Label {
        int number = 0;
        LabelEntry cells{};
        Placement place;
        bool operator==(const Label&) const = default;
    };
    std::vector<Item> items;       // by kind, then number
    std::vector<LineEntry> shapes; // in drawing order
    std::vector<Label> labels;     // by number

    bool empty() const { return items.empty() && shapes.empty() && labels.empty(); }
    bool operator==(const Fragment&) const = default;
};

// The selected parts that are shown (placed items, labels not deleted, shapes that
// draw), each whole.
Fragment copy_fragment(const Flowsheet& sheet, const Selection& selection);

// A link of a copied item that named an item outside the copy: dropped by a paste.
struct DroppedLink {
    Kind kind; // the copied item, by its number in the copy's source
    int number;
    Kind other; // the item it named
    int other_number;
    bool operator==(const DroppedLink&) const = default;
};

struct PasteResult {
    // Why nothing was pasted; empty when the paste went in.
    std::string refusal;
    // The new parts, to become the selection.
    Selection pasted;
    std::vector<DroppedLink> dropped;
};

// Paste `fragment` moved by (dx, dy) twips. Items take the next numbers of their
// kind (the counters only grow); links between copied items name the copies, and
// so do the level rules' vessel numbers and a pump's control valve number when that
// item was copied too; links to items outside the copy are dropped (both link cells
// and the connection end cleared, as a delete unlinks). Labels take the next label
// numbers and shapes the next entries. When a kind would pass 20 items, the labels
// 217 or the shapes 256, nothing is pasted and `refusal` says which.
PasteResult paste_fragment(Flowsheet& sheet, const Fragment& fragment, double dx, double dy);

// "Pump 2 to Vessel 7, Valve 0 to Pump 4" for a status line.
std::string dropped_links_text(const std::vector<DroppedLink>& dropped);

} // namespace flowrig
