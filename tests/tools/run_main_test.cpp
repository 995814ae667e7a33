// flowrig-run's last line of defence: a fault that nothing else caught gives its
// status and a message instead of an abort with no output.

#include "run_main.h"

#include "model/run_error.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

namespace flowrig::testing {
namespace {

TEST(RunGuardedTest, EscapedFaultsGiveStatus70AndAMessage)
{
    struct Case {
        const char* name;
        std::function<int()> body;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"a status passes", [] { return 3; }, 3, ""},
        {"run error", []() -> int { throw RunError(err::kOverflow); }, 70,
         "Flowrig: Error : Calculation overflow has occured, adjust data\n"},
        {"silent run error", []() -> int { throw RunError(err::kFileNotFound, "File not found"); },
         70, "flowrig-run: error 53: File not found\n"},
        {"other fault", []() -> int { throw std::length_error("vector"); }, 70,
         "flowrig-run: internal error: vector\n"},
        {"no memory", []() -> int { throw std::bad_alloc(); }, 70, "flowrig-run: out of memory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        EXPECT_EQ(run_guarded(err, c.body), c.status);
        EXPECT_EQ(err.str(), c.err);
    }
}

} // namespace
} // namespace flowrig::testing
