#pragma once

// Item n of each kind as its slot in the equipment table, so that a test names the
// item whose cells it reads (`vessel(2)`) rather than a slot number.

#include "model/attributes.h"
#include "model/flowsheet.h"

namespace flowrig::testing {

inline int pump(int n) { return slot_of(Kind::Pump, n); }
inline int vessel(int n) { return slot_of(Kind::Vessel, n); }
inline int control_valve(int n) { return slot_of(Kind::ControlValve, n); }
inline int divert_valve(int n) { return slot_of(Kind::DivertValve, n); }
inline int flowmeter(int n) { return slot_of(Kind::Flowmeter, n); }

} // namespace flowrig::testing
