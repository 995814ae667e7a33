#include "run_command.h"

#include "overrides.h"
#include "usage_fault.h"

#include "model/cell.h"
#include "model/run_error.h"
#include "simulation/sim_clock.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace flowrig {
namespace {

constexpr int kNameWidth = 19; // "  --start HH:MM:SS   time of day ..."

const char* const kDescription =
    "Run a Flowrig design without a window, as Start would, then exit.";
const char* const kFooter =
    "Exit status: 0 the run ran, 2 the start checks refused it, 3 the design file\n"
    "(or the scenario file) could not be read, 4 the run ran but its captures (or the\n"
    "--csv file) could not all be written, 64 bad arguments or a scenario event\n"
    "refused, 70 a fault that nothing else caught stopped it (said on standard error).\n";

// --help or --version: the rest of the line is not read.
struct Done {
    RunCommand::Action action;
};

// The help in the layout flowrig-run has always had: usage, one line of purpose,
// then one line per option.
class UsageFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override
    {
        std::string text = "Usage: flowrig-run [OPTIONS] DESIGN.pro\n";
        text += app->get_description() + "\n\n";
        for (const CLI::Option* option : app->get_options()) {
            std::string name = option->get_name();
            if (option->get_type_size_max() > 0)
                name += " " + option->get_type_name();
            name.resize(std::max<size_t>(name.size() + 1, kNameWidth), ' ');
            text += "  " + name + option->get_description() + "\n";
        }
        return text + "\n" + app->get_footer();
    }
};

// CLI11's parser, with the words it set aside (unknown options, the design) in order.
class CommandLine : public CLI::App {
public:
    CommandLine() : CLI::App(kDescription, "flowrig-run")
    {
        set_help_flag();
        allow_extras();
        footer(kFooter);
        formatter(std::make_shared<UsageFormatter>());
    }

    // The first fault among the words set aside so far: an unknown option, or a
    // second design file. Faults are reported in the order they were given.
    void check_set_aside() const
    {
        int designs = 0;
        for (const auto& [kind, word] : missing_) {
            if (kind == CLI::detail::Classifier::POSITIONAL_MARK)
                continue;
            if (kind == CLI::detail::Classifier::LONG)
                throw UsageFault("unknown option " + word.substr(0, word.find('=')));
            if (++designs > 1)
                throw UsageFault("only one design file may be given");
        }
    }
    std::optional<std::string> design() const
    {
        for (const auto& [kind, word] : missing_)
            if (kind != CLI::detail::Classifier::POSITIONAL_MARK)
                return word;
        return std::nullopt;
    }

    std::map<std::string, std::vector<bool>> flag_valued; // see spell_out_inline_values
};

struct OptionSpec {
    const char* name;
    const char* value; // empty for a flag
    const char* description;
};

// CLI11 reads "--minutes=" (an empty value after '=') as no value at all and takes
// the next word instead, and lets a flag take "=true"; flowrig-run has always taken
// the empty value as given and refused any value to a flag (--help and --version
// ignore it). So values after '=' are spelled out before CLI11 reads the words, and
// each flag given one is noted, to be refused in its turn.
struct SpelledOut {
    std::vector<std::string> words;
    std::map<std::string, std::vector<bool>> flag_valued; // per flag, per occurrence
};

SpelledOut spell_out_inline_values(const std::vector<std::string>& args,
                                   const std::vector<OptionSpec>& specs)
{
    SpelledOut out;
    bool positional_only = false;
    bool a_value = false; // the word after an option that takes one is its value, whatever it is
    for (const std::string& arg : args) {
        size_t eq = arg.find('=');
        std::string name = arg.substr(0, eq);
        auto spec = std::find_if(specs.begin(), specs.end(),
                                 [&](const OptionSpec& s) { return name == s.name; });
        bool was_value = std::exchange(a_value, false);
        if (positional_only || was_value || spec == specs.end()) {
            positional_only = positional_only || (arg == "--" && !was_value);
            out.words.push_back(arg);
        } else if (!*spec->value) {
            out.flag_valued[name].push_back(eq != std::string::npos);
            out.words.push_back(name);
        } else if (eq + 1 == arg.size()) {
            out.words.push_back(name);
            out.words.push_back("");
        } else {
            a_value = eq == std::string::npos;
            out.words.push_back(arg);
        }
    }
    return out;
}

double number_of(const std::string& option, const std::string& text)
{
    try {
        if (std::optional<double> n = parse_number(text))
            return *n;
    } catch (const RunError&) {
        throw UsageFault("option " + option + ": number out of range: " + text);
    }
    throw UsageFault("option " + option + " needs a number, not '" + text + "'");
}

const std::vector<OptionSpec>& option_specs()
{
    static const std::vector<OptionSpec> specs = {
        {"--minutes", "M", "process time in minutes (default: the design's, else 1)"},
        {"--capture", "N", "capture interval in seconds (default: the design's, else 0)"},
        {"--data", "FILE", "results data file (default: the design's)"},
        {"--decimals", "D", "decimals of the grid values, 2 to 6 (default: the design's, else 2)"},
        {"--start", "HH:MM:SS", "time of day at which the run starts (default: now)"},
        {"--set", "FIELD=VALUE",
         "change one value before the run, as \"Pump 0.manual=40\" (repeatable)"},
        {"--scenario", "FILE.frs",
         "play the scenario's timed events and faults, never waiting\n"
         "                     at a note's pause; DESIGN defaults to the one it names"},
        {"--json", "", "print the final state as JSON on standard output"},
        {"--csv", "FILE", "write every step's values to FILE as CSV"},
        {"--realtime", "", "pace the steps by the real clock, one per second"},
        {"--help", "", "show this help and exit"},
        {"--help-fields", "", "list the fields --set can change and exit"},
        {"--version", "", "show the version and exit"},
    };
    return specs;
}

// Declares every option on `line`; each reads its value as it is met, so the first
// fault in the order given is the one reported.
void declare(CommandLine& line, RunCommand& command)
{
    auto value = [&](const char* name, std::function<void(const std::string&)> take) {
        const OptionSpec& spec =
            *std::find_if(option_specs().begin(), option_specs().end(),
                          [&](const OptionSpec& s) { return s.name == std::string(name); });
        line.add_option_function<std::string>(
                name,
                [&line, take](const std::string& text) {
                    line.check_set_aside();
                    take(text);
                },
                spec.description)
            ->type_name(spec.value)
            ->trigger_on_parse();
    };
    auto flag = [&](const char* name, std::function<void()> take) {
        const OptionSpec& spec =
            *std::find_if(option_specs().begin(), option_specs().end(),
                          [&](const OptionSpec& s) { return s.name == std::string(name); });
        line.add_flag_callback(
                name,
                [&line, take, option = std::string(name), seen = size_t{0}]() mutable {
                    line.check_set_aside();
                    const std::vector<bool>& valued = line.flag_valued[option];
                    bool given_a_value = seen < valued.size() && valued[seen];
                    ++seen;
                    if (given_a_value && option != "--help" && option != "--help-fields" &&
                        option != "--version")
                        throw UsageFault("option " + option + " takes no value");
                    take();
                },
                spec.description)
            ->trigger_on_parse();
    };
    HeadlessSettings& s = command.settings;
    value("--minutes", [&s](const std::string& text) {
        number_of("--minutes", text);
        s.minutes = text;
    });
    value("--capture", [&s](const std::string& text) { s.capture = number_of("--capture", text); });
    value("--data", [&s](const std::string& text) {
        if (text.empty())
            throw UsageFault("option --data needs a file name");
        s.data = text;
    });
    value("--decimals", [&s](const std::string& text) {
        double n = number_of("--decimals", text);
        if (n != std::floor(n) || n < 2 || n > 6)
            throw UsageFault("option --decimals takes 2 to 6, not '" + text + "'");
        s.decimals = static_cast<int>(n);
    });
    value("--start", [&s](const std::string& text) {
        s.start = parse_time_text(text);
        if (!s.start)
            throw UsageFault("option --start takes HH:MM:SS, not '" + text + "'");
    });
    value("--csv", [&command](const std::string& text) {
        if (text.empty())
            throw UsageFault("option --csv needs a file name");
        command.csv = text;
    });
    value("--set", [&command](const std::string& text) {
        command.overrides.push_back(parse_override(text));
    });
    value("--scenario", [&command](const std::string& text) {
        if (text.empty())
            throw UsageFault("option --scenario needs a file name");
        command.scenario = text;
    });
    flag("--json", [&command] { command.json = true; });
    flag("--realtime", [&s] { s.realtime = true; });
    flag("--help", [] { throw Done{RunCommand::Action::Help}; });
    flag("--help-fields", [] { throw Done{RunCommand::Action::HelpFields}; });
    flag("--version", [] { throw Done{RunCommand::Action::Version}; });
}

} // namespace

std::optional<RunCommand> parse_run_command(const std::vector<std::string>& args, std::ostream& err)
{
    RunCommand command;
    CommandLine line;
    declare(line, command);
    std::vector<std::string> words;
    try {
        SpelledOut spelled = spell_out_inline_values(args, option_specs());
        words = spelled.words;
        line.flag_valued = std::move(spelled.flag_valued);
        std::vector<std::string> reversed(words.rbegin(), words.rend()); // CLI11 pops from the back
        line.parse(reversed);
        line.check_set_aside();
        std::optional<std::string> design = line.design();
        if (!design && !command.scenario)
            throw UsageFault("no design file given");
        command.design = design.value_or("");
        return command;
    } catch (const Done& done) {
        command.action = done.action;
        return command;
    } catch (const UsageFault& fault) {
        err << "flowrig-run: " << fault.what() << "\nTry 'flowrig-run --help'.\n";
    } catch (const CLI::ArgumentMismatch&) {
        // An option's value is taken whatever it looks like, so only the last word
        // can lack one.
        err << "flowrig-run: option " << words.back()
            << " needs a value\nTry 'flowrig-run --help'.\n";
    } catch (const CLI::ParseError& e) {
        err << "flowrig-run: " << e.what() << "\nTry 'flowrig-run --help'.\n";
    }
    return std::nullopt;
}

std::string run_usage()
{
    RunCommand command;
    CommandLine line;
    declare(line, command);
    return line.help();
}

} // namespace flowrig
