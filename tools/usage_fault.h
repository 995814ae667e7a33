#pragma once

#include <stdexcept>

namespace flowrig {

// A bad argument to flowrig-run: the text after "flowrig-run: ".
struct UsageFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace flowrig
