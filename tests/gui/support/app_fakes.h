/*
 * FakeApp builds an AppContext whose service pointers point at the fake members declared beside
 * it, so tests can drive code through ctx and then inspect the fakes.
 */
#pragma once

#include "app/app_context.h"
#include "model/services.h"
#include "support/fake_services.h"

#include <deque>
#include <string>
#include <vector>

namespace flowrig::testing {

using fakes::ManualClock;
using fakes::RecordingMessages;
using fakes::ScriptedFiles;
using fakes::TextClipboard;

// An AppContext wired to the fakes above.
struct FakeApp {
    RecordingMessages messages;
    ManualClock clock;
    ScriptedFiles files;
    TextClipboard clipboard;
    // ctx keeps the addresses of the members above, so it is valid only while this FakeApp lives.
    AppContext ctx;

    FakeApp()
    {
        ctx.messages = &messages;
        ctx.clock = &clock;
        ctx.files = &files;
        ctx.clipboard = &clipboard;
    }
};

} // namespace flowrig::testing
