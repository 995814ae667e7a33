#pragma once

#include "model/item_fields.h"
#include "simulation/headless_runner.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace flowrig {

// One --set: "Pump 0.manual=40" (an item's field, the item named as the results grid
// names it) or "settings.capture_interval=5".
struct Override {
    std::string text; // as given
    std::string value;
    const RunSetting* setting = nullptr; // a setting, or else an item's field:
    Kind kind = Kind::Pump;
    int number = 0;
    const ItemField* field = nullptr;
};

// Reads one --set; the complaint (after "flowrig-run: ") for one that names nothing
// --set can change, or whose value has the wrong shape for its field.
Override parse_override(const std::string& text);

// Applies the overrides in order to the loaded design: kExitRan, or kExitUsage after
// the complaint about an item that is not placed (on `err`) or the refusal's box of
// the dialog's Apply (through `messages`).
int apply_overrides(HeadlessRunner& runner, const std::vector<Override>& overrides,
                    Messages& messages, std::ostream& err);

// The text of --help-fields: every field of every kind and every setting.
std::string fields_help();

} // namespace flowrig
