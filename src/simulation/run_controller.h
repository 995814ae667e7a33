#pragma once

// The run of the window's Start and of the headless runner: see run_session.h.
#include "simulation/run_session.h"

namespace flowrig {

using RunController = RunSession;

} // namespace flowrig
