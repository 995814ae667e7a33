#pragma once

#include "model/cell.h"
#include "model/flowsheet.h"

#include <utility>
#include <vector>

namespace flowrig {

// Where a newly placed item takes its first cells from: its kind's property dialog
// as it stands.
class ItemSeeds {
public:
    virtual ~ItemSeeds() = default;
    virtual std::vector<std::pair<int, Cell>> seed_values(Kind kind) = 0;
};

// The Text page of the settings dialog as Edit text shows it: preset with a label's
// text and check boxes, shown without blocking the main window.
class TextPage {
public:
    virtual ~TextPage() = default;
    virtual void show_text_page(const std::string& text, bool strike, bool underline) = 0;
};

} // namespace flowrig
