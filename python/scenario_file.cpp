/*
 * Reads a scenario file whole and parses it, keeping the path and the exact text beside the parsed
 * Scenario so that parse() can rebuild an equal object from the text alone. load() refuses a
 * directory first, then reads the bytes and turns a failed read into FileUnreadable. parse() turns
 * a ScenarioError into ValueRefused, worded by complaint() as "scenario PATH: " and the error's
 * text.
 */
#include "scenario_file.h"

#include "design.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

namespace flowrig::python {

ScenarioFile ScenarioFile::load(const std::string& path)
{
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) // it opens, but does not read
        throw FileUnreadable(path, EISDIR);
    // errno is cleared so a stale value is not reported; when the stream fails without setting
    // errno, EIO is used instead.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    if (!in || in.bad())
        throw FileUnreadable(path, errno != 0 ? errno : EIO);
    return parse(path, text.str());
}

ScenarioFile ScenarioFile::parse(const std::string& path, const std::string& text)
{
    ScenarioFile file;
    file.path_ = path;
    file.text_ = text;
    std::variant<Scenario, ScenarioError> parsed = parse_scenario(text);
    if (const auto* error = std::get_if<ScenarioError>(&parsed))
        throw ValueRefused(file.complaint(*error));
    // The variant holds a Scenario here, because the error case has already thrown.
    file.scenario_ = std::get<Scenario>(std::move(parsed));
    return file;
}

std::string ScenarioFile::design_path() const { return scenario_design_path(path_, scenario_); }

std::string ScenarioFile::complaint(const ScenarioError& error) const
{
    return "scenario " + path_ + ": " + error.text();
}

} // namespace flowrig::python
