#pragma once

#include "files/design_file.h"
#include "model/flowsheet.h"
#include "model/services.h"
#include "settings/setting_fields.h"
#include "settings/settings_table.h"
#include "simulation/run_controller.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flowrig {

// Exit statuses of flowrig-run.
inline constexpr int kExitRan = 0;
inline constexpr int kExitRefused = 2;       // the start checks refused the run
inline constexpr int kExitUnreadable = 3;    // the design file could not be read
inline constexpr int kExitNotAllWritten = 4; // the run ran; captures (or the CSV) not all written
inline constexpr int kExitUsage = 64;        // bad arguments

// What a headless run takes instead of the design's stored settings; unset entries
// keep the stored ones (or the window's defaults when the file stores none).
struct HeadlessSettings {
    std::optional<std::string> minutes; // process time text, as typed
    std::optional<double> capture;      // capture interval in seconds
    std::optional<std::string> data;    // results data file
    std::optional<int> decimals;        // 2 to 6
    std::optional<WallTime> start;      // time of day of the first step; default now
    bool realtime = false;              // pace the steps by the real clock
};

// Runs a design without a window, as the window's Start would, on a simulated clock
// that jumps from one due step to the next (realtime: one step per real second).
// load() reads the design and settles the run's settings; the caller may then change
// the design and the settings before run().
class HeadlessRunner {
public:
    explicit HeadlessRunner(Messages& messages);
    ~HeadlessRunner();

    // kExitRan, or kExitUnreadable after the open failure's box.
    int load(const std::string& design_path, const HeadlessSettings& options);
    // The same with a design already in sheet(): its stored settings and the options
    // settle the run's settings (the Python module loads a design once, runs it often).
    void settle(const DesignSettings& stored, const HeadlessSettings& options);
    // Asked between the steps, where the window lets its events run; false stops the
    // run after its next step, as Stop does (the Python module's Ctrl+C).
    void set_between_steps(std::function<bool()> go_on) { between_steps_ = std::move(go_on); }
    // The scenario the run plays (checked against the design by the caller).
    void set_scenario(std::optional<Scenario> scenario) { scenario_ = std::move(scenario); }
    bool plays_scenario() const { return scenario_.has_value(); }
    // kExitRan, or kExitRefused when the start checks refused the design.
    int run();

    Flowsheet& sheet() { return sheet_; }
    const Flowsheet& sheet() const { return sheet_; }
    SettingsTable& settings() { return settings_; }
    const SettingsTable& settings() const { return settings_; }
    const RunResult& result() const { return result_; }
    // Every step's values, and the first capture that could not be written.
    const RunHistory& history() const;
    std::optional<CaptureFailure> capture_failure() const;
    // The scenario's events as they fired.
    const std::vector<FiredEvent>& fired() const;

    // The process time as the run takes it: a text whose leading number is minutes.
    const std::string& minutes_text() const { return minutes_; }
    void set_minutes_text(const std::string& text);
    // The results data file the run captures to.
    const std::string& data_file() const { return data_file_; }
    void set_data_file(const std::string& path);
    WallTime start() const { return start_; }
    // Sets a process setting as the dialog's Apply stores it.
    void set_setting(const RunSetting& setting, const std::string& value);

private:
    Messages& messages_;
    Flowsheet sheet_;
    SettingsTable settings_;
    RunResult result_;
    // The run's clocks, host, results file and session, kept after the run for its
    // history (tens of megabytes at most, so it is not copied out).
    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::string minutes_ = "1";
    std::string data_file_;
    WallTime start_;
    bool realtime_ = false;
    std::function<bool()> between_steps_;
    std::optional<Scenario> scenario_;
};

// The values the run's JSON reports, in the results grid's order.
struct ReportedItem {
    Kind kind;
    int number;
    int slot;
};
std::vector<ReportedItem> reported_items(const Flowsheet& sheet);

} // namespace flowrig
