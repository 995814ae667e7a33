#include "run_main.h"

#include "run_command.h"
#include "run_json.h"
#include "stream_messages.h"

#include <ostream>

namespace flowrig {
namespace {

constexpr const char* kVersion = "2.0.0";

} // namespace

int run_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::optional<RunCommand> command = parse_run_command(args, err);
    if (!command)
        return kExitUsage;
    switch (command->action) {
    case RunCommand::Action::Help: out << run_usage(); return kExitRan;
    case RunCommand::Action::Version: out << "flowrig-run " << kVersion << "\n"; return kExitRan;
    case RunCommand::Action::Run: break;
    }

    StreamMessages messages(err);
    HeadlessRunner runner(messages);
    if (int status = runner.load(command->design, command->settings); status != kExitRan)
        return status;
    if (int status = runner.run(); status != kExitRan)
        return status;
    if (command->json)
        out << json_line(run_report(runner)) << std::flush;
    return kExitRan;
}

} // namespace flowrig
