#pragma once

#include "files/design_file.h"
#include "model/flowsheet.h"
#include "model/services.h"
#include "scenario_file.h"
#include "simulation/headless_runner.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace flowrig::python {

// Boxes without a window, kept as "TITLE: TEXT" lines, as flowrig-run writes them.
class RecordedMessages : public Messages {
public:
    MsgAnswer show(std::string_view text, std::string_view title, MsgIcon, MsgButtons) override;
    std::vector<std::string> lines;
};

// A design that cannot be read: the open's message and the error number.
struct DesignUnreadable : std::runtime_error {
    DesignUnreadable(const std::string& message, int code) : std::runtime_error(message), code(code)
    {
    }
    int code;
};

// A value that --set would not take: the complaint, or the refusal of the dialog's Apply.
struct ValueRefused : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// What one run takes instead of the design's settings. Captures only when asked: a
// run writes no file unless `capture` (or the design's settings.capture_interval
// through Design::set) says so.
struct RunRequest {
    std::optional<std::string> minutes;
    std::optional<WallTime> start;
    std::optional<double> capture;
    std::optional<std::string> data;
    // The events and faults the run plays, as flowrig-run --scenario plays them.
    const ScenarioFile* scenario = nullptr;
};

// A finished run: the runner with its history, and the boxes it showed.
struct RunOutput {
    RecordedMessages messages;
    HeadlessRunner runner{messages};
};

// A design in memory, changed field by field as --set changes it, and run as often
// as asked; each run starts from a copy, so runs never change the design or each other.
class Design {
public:
    static Design load(const std::string& path);

    // `name` as --set takes it ("Pump 0.manual", "settings.capture_interval"), `value`
    // as the field's text. Throws ValueRefused.
    void set(const std::string& name, const std::string& value);
    // Every field set() can change in this design, with its value as the dialog shows
    // it (items in the results grid's order, then the settings).
    std::vector<std::pair<std::string, std::string>> fields() const;

    // A runner with a copy of the design and the run's settings settled, ready for
    // runner.run(), which needs nothing of the design any more. Throws ValueRefused
    // when the scenario names an item this design has not placed, or sets a value its
    // field refuses.
    std::unique_ptr<RunOutput> prepare_run(const RunRequest& request) const;

    const std::string& path() const { return path_; }
    // The set() calls that changed this design since its load, in order: a design is
    // sent to another process (a Dask worker) as its path and these.
    const std::vector<std::pair<std::string, std::string>>& changes() const { return changes_; }

private:
    void settle(HeadlessRunner& runner, const RunRequest& request) const;

    std::string path_;
    Flowsheet sheet_;
    DesignSettings stored_;
    std::vector<std::pair<const RunSetting*, std::string>> settings_; // set() in order
    std::vector<std::pair<std::string, std::string>> changes_;
};

} // namespace flowrig::python
