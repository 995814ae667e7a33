#pragma once

// Names of the equipment table's attribute numbers. The numbers are what the design
// file writes cell by cell, so they never change; the same number means different
// things for different kinds, hence one group per kind below the shared ones.
// "Rule on" cells hold a truth value, "check" cells a check box's 0 / 1.

namespace flowrig::attr {

// Shared by all kinds.
inline constexpr int kConfigured = 0;    // True once the dialog's Apply has run
inline constexpr int kWatchedVessel = 2; // the level rule's vessel number; not the vessel's
inline constexpr int kInputKind = 12;
inline constexpr int kInputNumber = 13;
inline constexpr int kOutputKind = 14; // divert valve: output 1
inline constexpr int kOutputNumber = 15;
inline constexpr int kOutput2Kind = 16; // divert valve
inline constexpr int kOutput2Number = 17;
inline constexpr int kAnchorX = 19;
inline constexpr int kAnchorY = 20;
inline constexpr int kInputEndX = 21; // copies of the linked items' anchors
inline constexpr int kInputEndY = 22;
inline constexpr int kOutputEndX = 23;
inline constexpr int kOutputEndY = 24;
inline constexpr int kOutput2EndX = 25;
inline constexpr int kOutput2EndY = 26;
inline constexpr int kFlowIn = 27;   // run value
inline constexpr int kVolume = 28;   // vessel; divert valve output 1 flow
inline constexpr int kFlowOut = 29;  // run value; divert valve output 2 flow
inline constexpr int kDragMark = 32; // "y" once dragged over
inline constexpr int kPosition = 33;

// Pump.
inline constexpr int kPumpHighRule = 1; // check
inline constexpr int kPumpVessel = kWatchedVessel;
inline constexpr int kPumpHighLevel = 3;
inline constexpr int kPumpHighOutput = 4; // output % at the high level
inline constexpr int kPumpLowRule = 5;    // check
inline constexpr int kPumpLowLevel = 6;
inline constexpr int kPumpLowOutput = 7; // output % at the low level
inline constexpr int kPumpManual = 9;    // manual mode on
inline constexpr int kPumpManualOutput = 10;
inline constexpr int kPumpValveMode = 11;    // follows a control valve
inline constexpr int kPumpValve = 16;        // the followed control valve's number
inline constexpr int kPumpProportional = 17; // check

// Vessel.
inline constexpr int kVesselCapacity = 2;
inline constexpr int kVesselOverfill = 3; // limit, % of capacity
inline constexpr int kVesselOutlet = 4;   // outlet flow
inline constexpr int kVesselLevel = 5;    // run value, % of capacity
inline constexpr int kVesselVolume = kVolume;

// Control valve.
inline constexpr int kControlLevelRule = 1;
inline constexpr int kControlVessel = kWatchedVessel;
inline constexpr int kControlLevel = 3;
inline constexpr int kControlLevelOpen = 4; // open % at the level
inline constexpr int kControlTimeRule = 9;
inline constexpr int kControlMinutes = 10; // after the run's start
inline constexpr int kControlTimeOpen = 11;
inline constexpr int kControlManual = 34;
inline constexpr int kControlManualOpen = 35;

// Divert valve: shares are % to output 1.
inline constexpr int kDivertLevelRule = 1;
inline constexpr int kDivertVessel = kWatchedVessel;
inline constexpr int kDivertLevel = 3;
inline constexpr int kDivertLevelShare = 4;
inline constexpr int kDivertTimeRule = 5;
inline constexpr int kDivertMinutes = 6; // after the run's start
inline constexpr int kDivertTimeShare = 7;
inline constexpr int kDivertManual = 8;
inline constexpr int kDivertManualShare = 9;
inline constexpr int kDivertOutput1Flow = kVolume;
inline constexpr int kDivertOutput2Flow = kFlowOut;

// Flowmeter.
inline constexpr int kFlowmeterLevelRule = 1;
inline constexpr int kFlowmeterVessel = kWatchedVessel;
inline constexpr int kFlowmeterLevel = 3; // compared with the vessel's volume
inline constexpr int kFlowmeterLevelOpen = 4;
inline constexpr int kFlowmeterManual = 5;
inline constexpr int kFlowmeterTimeRule = 9;
inline constexpr int kFlowmeterMinutes = 10; // after the run's start
inline constexpr int kFlowmeterTimeOpen = 11;
inline constexpr int kFlowmeterSetFlow = 16; // added to the flow in
inline constexpr int kFlowmeterManualOpen = 18;

} // namespace flowrig::attr
