// libFuzzer target for the design file reader. Built and run by scripts/fuzz only.
//
// Every input must end either in a loaded design or in a RunError that the open
// reports with a message; whatever was loaded must save, and the saved file must
// read back to the very same bytes.
#include "files/design_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace flowrig;

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "design_reader_fuzz: %s\n", what);
    std::abort();
}

void check_tables(const Flowsheet& sheet)
{
    for (int c : sheet.counts)
        if (c < 0 || c > kItemLimit)
            fail("item count outside the table");
    if (sheet.lines.line_count < 0 ||
        sheet.lines.entries.size() < static_cast<size_t>(sheet.lines.line_count) + 1)
        fail("line table smaller than its count");
    if (sheet.labels.label_count < 0 || sheet.labels.label_count > kLabelLimit ||
        sheet.labels.entries.size() < static_cast<size_t>(sheet.labels.label_count) + 1)
        fail("label table smaller than its count");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Flowsheet sheet;
    try {
        read_design(bytes, sheet);
    } catch (const RunError& e) {
        if (!open_failure_message(e))
            fail("an open failed without a message");
    }
    check_tables(sheet);
    (void)icon_slots(sheet);
    (void)shown_labels(sheet);

    SettingsTable settings;
    try {
        std::string first = write_design(sheet, settings);
        Flowsheet again;
        read_design(first, again);
        check_tables(again);
        if (write_design(again, settings) != first)
            fail("a saved design does not read back the same");
    } catch (const RunError& e) {
        std::fprintf(stderr, "error %d: %s\n", e.code(), e.description().c_str());
        fail("a loaded design does not save and open again");
    }
    return 0;
}
