#pragma once

#include "simulation/scenario.h"

#include <stdexcept>
#include <string>

namespace flowrig::python {

// A file that cannot be opened or read: its path and the errno.
struct FileUnreadable : std::runtime_error {
    FileUnreadable(const std::string& path, int error)
        : std::runtime_error(path + " could not be read"), path(path), error(error)
    {
    }
    std::string path;
    int error;
};

// A scenario file as flowrig-run --scenario reads it, kept with its text so that it
// travels to another process (a Dask worker) without the file.
class ScenarioFile {
public:
    // Throws FileUnreadable, or ValueRefused with "scenario PATH: line N: reason".
    static ScenarioFile load(const std::string& path);
    // The same from the file's text, read elsewhere.
    static ScenarioFile parse(const std::string& path, const std::string& text);

    const std::string& path() const { return path_; }
    const std::string& text() const { return text_; }
    const Scenario& scenario() const { return scenario_; }
    // The design it names, found as flowrig-run finds it: beside the scenario.
    std::string design_path() const;
    // Its complaint about a design, as flowrig-run says it: "scenario PATH: REASON".
    std::string complaint(const ScenarioError& error) const;

private:
    std::string path_;
    std::string text_;
    Scenario scenario_;
};

} // namespace flowrig::python
