#pragma once

#include <string>

namespace flowrig {

inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

// "Version 2.0.0", as the splash window and the About box show it.
inline std::string version_text()
{
    return "Version " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

// The maker's contact lines of the splash window and the About box.
inline constexpr const char* kContactLines[] = {
    "Flowrig, a process-flow simulator for teaching and training",
    "Questions and reports: support@flowrig.example",
};

} // namespace flowrig
