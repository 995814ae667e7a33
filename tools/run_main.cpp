/*
 * Drives one flowrig-run invocation: it parses the arguments, answers help and version requests,
 * reads an optional scenario, loads the design, applies the --set overrides, checks the scenario
 * against the loaded sheet, runs, then prints JSON, writes the CSV and reports capture failures.
 * The scenario is read before loading because it can supply the design path, and it is checked
 * only after the overrides so that it sees the sheet as it will actually run. run_guarded turns
 * any exception that escapes this path into the fault exit status.
 */
#include "run_main.h"

#include "run_command.h"
#include "run_json.h"
#include "stream_messages.h"

#include "model/report_error.h"
#include "model/run_error.h"
#include "simulation/results_csv.h"

#include <fstream>
#include <new>
#include <ostream>
#include <sstream>
#include <variant>

namespace flowrig {
namespace {

constexpr const char* kVersion = "2.0.0";

} // namespace

namespace {

// The scenario of --scenario, read and checked, or the status it exits with.
std::variant<Scenario, int> read_scenario(const std::string& path, std::ostream& err)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    // A file that cannot be opened, or a stream error while copying it, is reported as unreadable;
    // an empty file still goes on to the parser.
    if (!in || in.bad()) {
        err << "flowrig-run: scenario " << path << " could not be read\n";
        return kExitUnreadable;
    }
    std::variant<Scenario, ScenarioError> parsed = parse_scenario(text.str());
    if (const auto* error = std::get_if<ScenarioError>(&parsed)) {
        err << "flowrig-run: scenario " << path << ": " << error->text() << "\n";
        // A scenario that reads but does not parse counts as bad arguments, not as an unreadable
        // file.
        return kExitUsage;
    }
    return std::get<Scenario>(std::move(parsed));
}

int run_unguarded(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::optional<RunCommand> command = parse_run_command(args, err);
    if (!command)
        return kExitUsage;
    switch (command->action) {
    case RunCommand::Action::Help: out << run_usage(); return kExitRan;
    case RunCommand::Action::HelpFields: out << fields_help(); return kExitRan;
    case RunCommand::Action::Version: out << "flowrig-run " << kVersion << "\n"; return kExitRan;
    case RunCommand::Action::Run: break;
    }

    std::optional<Scenario> scenario;
    if (command->scenario) {
        std::variant<Scenario, int> read = read_scenario(*command->scenario, err);
        if (const int* status = std::get_if<int>(&read))
            return *status;
        scenario = std::get<Scenario>(std::move(read));
        // A design path given on the command line wins; the scenario's design is used only when
        // none was given.
        if (command->design.empty())
            command->design = scenario_design_path(*command->scenario, *scenario);
    }

    StreamMessages messages(err);
    HeadlessRunner runner(messages);
    // Any status other than kExitRan from loading or from the overrides ends the run with that
    // status.
    if (int status = runner.load(command->design, command->settings); status != kExitRan)
        return status;
    if (int status = apply_overrides(runner, command->overrides, messages, err); status != kExitRan)
        return status;
    if (scenario) {
        if (std::optional<ScenarioError> error = check_scenario(*scenario, runner.sheet())) {
            err << "flowrig-run: scenario " << *command->scenario << ": " << error->text() << "\n";
            return kExitUsage;
        }
        runner.set_scenario(std::move(scenario));
    }
    if (int status = runner.run(); status != kExitRan)
        return status;
    // The JSON goes out before the CSV is written, so a later write failure changes only the exit
    // status, not what was printed.
    if (command->json) {
        nlohmann::ordered_json report = run_report(runner);
        report["inputs"] = run_inputs(runner, command->design, command->overrides);
        if (command->scenario)
            report["inputs"]["scenario"] = *command->scenario;
        out << json_line(report) << std::flush;
    }
    // CSV and capture failures do not end the run early; either one leaves the status at
    // kExitNotAllWritten.
    int status = kExitRan;
    if (command->csv) {
        try {
            save_results_csv(*command->csv, runner.history());
        } catch (const RunError& e) {
            err << "flowrig-run: CSV file " << *command->csv << ": " << error_description(e.code())
                << "\n";
            status = kExitNotAllWritten;
        }
    }
    // Said once, after the run: the run itself stays silent about its captures.
    if (const auto& failure = runner.capture_failure()) {
        err << "flowrig-run: " << capture_failure_text(*failure) << "\n";
        status = kExitNotAllWritten;
    }
    return status;
}

} // namespace

int run_guarded(std::ostream& err, const std::function<int()>& body)
{
    try {
        return body();
    } catch (const RunError& e) {
        // A fault the run's own handlers did not meet: said as the window says it.
        StreamMessages messages(err);
        // Codes that error_message recognises are shown as their message box line; any other code
        // is printed with its raw number and description.
        if (error_message(e.code(), e.description()))
            report_error(messages, e);
        else
            err << "flowrig-run: error " << e.code() << ": " << e.description() << "\n";
    } catch (const std::bad_alloc&) {
        err << "flowrig-run: out of memory\n";
    } catch (const std::exception& e) {
        err << "flowrig-run: internal error: " << e.what() << "\n";
    }
    // Every caught fault ends here; an exception that does not derive from std::exception is not
    // caught and propagates.
    return kExitFault;
}

int run_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return run_guarded(err, [&] { return run_unguarded(args, out, err); });
}

} // namespace flowrig
