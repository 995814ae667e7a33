// The run session: its states, the process clock at every speed, the run log.

#include "fakes.h"

#include "simulation/results_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace flowrig::testing {
namespace {

// A name for the fastest speed, used as a parameter all through this file.
constexpr double kMax = ProcessClock::kMax;

// F0 (start, 100) -> P0 (manual 50 %) -> V0 (end item).
void build_chain(RunRig& rig)
{
    rig.design.start_flowmeter(0, 100);
    rig.design.place(Kind::Pump, 0);
    rig.design.pump_manual(0, 50);
    rig.design.place(Kind::Vessel, 0, kPositionEnd);
    rig.design.vessel(0, 10000, 90, 1);
    rig.design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    rig.design.link(Kind::Pump, 0, Kind::Vessel, 0);
}

// WaitReal moves only the fake real clock. Minutes rewrites the host's process time while the run
// is going.
enum class Act { Pause, Resume, StepOnce, Stop, Speed, WaitReal, Minutes };

struct Action {
    // Compared with process_seconds(), so an action runs in the first events pass once that many
    // steps are done.
    std::int64_t after_step; // acts in the first pass after this step
    Act act;
    double value = 0;
};

// Plays `actions` from the run's events and notes the session's state before
// each. A run that would hang is stopped.
struct Player {
    RunRig& rig;
    std::deque<Action> actions;
    // Each action adds the session state it found, then '>'. The test adds the final state itself.
    std::string states;
    // After 100000 passes the player asks for a stop. A case that never leaves its pause then
    // ends, and fails its checks, instead of hanging.
    int passes = 0;

    void operator()()
    {
        RunSession& s = rig.controller;
        if (++passes > 100000)
            s.request_stop();
        // Only the front action is tested. The list must therefore be in step order, and several
        // actions due at the same step run in list order within one pass.
        while (!actions.empty() && actions.front().after_step <= s.process_seconds()) {
            Action a = actions.front();
            actions.pop_front();
            // The state is noted before the action runs, so "paused>" after a Pause action means
            // the pause had taken effect by the next action.
            states += session_state_name(s.session_state());
            states += '>';
            switch (a.act) {
            case Act::Pause: s.pause(); break;
            case Act::Resume: s.resume(); break;
            case Act::StepOnce: s.step_once(); break;
            case Act::Stop: s.request_stop(); break;
            case Act::Speed: s.set_speed(a.value); break;
            case Act::WaitReal: rig.clock.advance_by(a.value); break;
            case Act::Minutes: rig.host.process_time = minutes_text(a.value); break;
            }
        }
    }
};

struct StateCase {
    const char* name;
    double speed;
    // Passed to startpro, so that the run begins paused instead of running.
    bool step_once_from_idle;
    std::vector<Action> actions;
    double minutes;
    RunEnd end;
    std::int64_t steps;
    const char* states; // before each action, then at the end
};

class SessionStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(SessionStates, Run)
{
    const StateCase& c = GetParam();
    RunRig rig;
    build_chain(rig);
    rig.host.process_time = minutes_text(c.minutes);
    rig.controller.set_speed(c.speed);
    rig.controller.set_display_interval(0);
    Player player{rig, {c.actions.begin(), c.actions.end()}, {}};
    rig.host.during_events = [&] { player(); };
    // Nothing has started yet, so the session is still Idle before startpro.
    EXPECT_EQ(rig.controller.session_state(), SessionState::Idle);

    RunResult result = rig.startpro(c.step_once_from_idle);

    EXPECT_EQ(run_end_name(result.ended_by), std::string(run_end_name(c.end)));
    EXPECT_EQ(result.steps, c.steps);
    EXPECT_EQ(player.states + session_state_name(rig.controller.session_state()), c.states);
    EXPECT_FALSE(rig.controller.running());
    // The history holds one row per step that was made. A run stopped after 5 steps leaves 5 rows.
    EXPECT_EQ(rig.controller.history().row_count(), static_cast<size_t>(c.steps));
}

// Ten seconds of process time written in minutes, so a full run is 10 steps.
constexpr double kTen = 10 / 60.0; // minutes

// For example, in "stop_ends_after_the_next_step" the Stop comes once step 4 is done and the run
// ends after step 5. When the run is paused, a Stop ends it without another step. In the last case
// the run still ends at 60 steps, reported as EndTime, even though its minutes are raised to 5 at
// step 30.
const StateCase kStateCases[] = {
    {"start_end_by_time", 1, false, {}, kTen, RunEnd::Time, 10, "ended"},
    {"pause_wait_resume",
     1,
     false,
     {{3, Act::Pause}, {3, Act::WaitReal, 10}, {3, Act::Resume}},
     kTen,
     RunEnd::Time,
     10,
     "running>paused>paused>ended"},
    {"step_once_while_paused",
     2,
     false,
     {{3, Act::Pause}, {3, Act::StepOnce}, {4, Act::WaitReal, 30}, {4, Act::Resume}},
     kTen,
     RunEnd::Time,
     10,
     "running>paused>paused>paused>ended"},
    {"step_once_while_running_pauses_after_the_next_step",
     kMax,
     false,
     {{2, Act::StepOnce}, {3, Act::WaitReal, 5}, {3, Act::Resume}},
     kTen,
     RunEnd::Time,
     10,
     "running>paused>paused>ended"},
    {"step_once_from_idle_starts_paused",
     1,
     true,
     {{1, Act::Resume}},
     kTen,
     RunEnd::Time,
     10,
     "paused>ended"},
    {"stop_ends_after_the_next_step",
     1,
     false,
     {{4, Act::Stop}},
     kTen,
     RunEnd::Stop,
     5,
     "running>ended"},
    {"stop_while_paused_ends_at_once",
     5,
     false,
     {{3, Act::Pause}, {3, Act::Stop}},
     kTen,
     RunEnd::Stop,
     3,
     "running>paused>ended"},
    {"speed_change_mid_run",
     1,
     false,
     {{2, Act::Speed, kMax}, {5, Act::Speed, 5}, {7, Act::Speed, 1}},
     kTen,
     RunEnd::Time,
     10,
     "running>running>running>ended"},
    {"end_time_on_the_process_clock",
     kMax,
     false,
     {{30, Act::Minutes, 5}},
     1,
     RunEnd::EndTime,
     60,
     "running>ended"},
};

// Names each instance after its case, so a failure reads as the case's name.
INSTANTIATE_TEST_SUITE_P(RunSessionTest, SessionStates, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunSessionTest, PausingStopsTheProcessClock)
{
    RunRig rig;
    build_chain(rig);
    rig.host.process_time = minutes_text(10 / 60.0);
    double process_before = 0, process_after = 0;
    std::string wall_before, wall_after;
    bool paused_once = false;
    // This is called on every events pass. process_seconds stays at 3 over several passes, so
    // paused_once makes the pause and the clock reads happen once.
    rig.host.during_events = [&] {
        RunSession& s = rig.controller;
        if (s.process_seconds() == 3 && !paused_once) {
            paused_once = true;
            s.pause();
            process_before = s.clock().monotonic_seconds();
            wall_before = time_text(s.clock().wall_time());
            rig.clock.advance_by(10); // ten real seconds pass
            process_after = s.clock().monotonic_seconds();
            wall_after = time_text(s.clock().wall_time());
            s.resume();
        }
    };
    EXPECT_EQ(rig.startpro().steps, 10);
    EXPECT_TRUE(paused_once);
    // Ten real seconds pass while paused, but the session's monotonic and wall readings stay where
    // they were.
    EXPECT_EQ(process_after - process_before, 0.0);
    EXPECT_EQ(wall_after, wall_before);
}

// Captures and CSV of a three-minute run.
struct RunBytes {
    std::string captures;
    std::string csv;
    std::int64_t steps = 0;
};

RunBytes run_at(double speed, std::vector<Action> actions = {})
{
    RunRig rig({10, 59, 30});
    build_chain(rig);
    rig.design.place(Kind::ControlValve, 0);
    rig.settings.at(1, 1) = Cell(7.0);
    // Three minutes of process time, which is the 180 steps checked in the reference.
    rig.host.process_time = "3";
    rig.controller.set_speed(speed);
    rig.controller.set_display_interval(0);
    Player player{rig, {actions.begin(), actions.end()}, {}};
    rig.host.during_events = [&] { player(); };
    RunResult result = rig.startpro();
    // The captures are the bytes the fake file system holds at the results path after the run.
    return {rig.file.files["/results/data.dat"], results_csv(rig.controller.history()),
            result.steps};
}

class SameBytes : public ::testing::TestWithParam<double> {};

TEST_P(SameBytes, AtEverySpeed)
{
    // A static local is built once and shared by every speed in the suite, so the 1x reference run
    // is made only one time.
    static const RunBytes reference = run_at(1);
    ASSERT_EQ(reference.steps, 180);
    ASSERT_NE(reference.captures.find("\"11:00:06"), std::string::npos);
    RunBytes got = run_at(GetParam());
    EXPECT_EQ(got.steps, reference.steps);
    // Captures and CSV must match byte for byte at every speed. Speed changes only how fast the
    // run goes, not what it records.
    EXPECT_EQ(got.captures, reference.captures);
    EXPECT_EQ(got.csv, reference.csv);
}

INSTANTIATE_TEST_SUITE_P(RunSessionTest, SameBytes,
                         ::testing::Values(2.0, 5.0, 10.0, 60.0, 600.0, kMax));

TEST(RunSessionTest, SameBytesWithPausesAndSpeedChanges)
{
    RunBytes reference = run_at(1);
    // Pausing, waiting 100 real seconds, changing speed and stepping once at 120 and 121 must all
    // leave the bytes as in an unbroken 1x run.
    RunBytes got = run_at(1, {{20, Act::Pause},
                              {20, Act::WaitReal, 100},
                              {20, Act::Resume},
                              {40, Act::Speed, kMax},
                              {100, Act::Speed, 10},
                              {120, Act::StepOnce},
                              {121, Act::StepOnce},
                              {122, Act::Resume}});
    EXPECT_EQ(got.captures, reference.captures);
    EXPECT_EQ(got.csv, reference.csv);
}

// F0 -> P0 -> P1: the pump's two-in-a-row message at every step.
struct LogCase {
    const char* name;
    double speed;
    // Passed to set_log_messages.
    bool tick;
    // How many message boxes were shown during the run.
    size_t boxes;
    size_t log_rows;
};

class RunLogRouting : public ::testing::TestWithParam<LogCase> {};

TEST_P(RunLogRouting, MessagesGoToBoxesOrTheLog)
{
    const LogCase& c = GetParam();
    RunRig rig;
    rig.design.start_flowmeter(0, 100);
    rig.design.place(Kind::Pump, 0);
    // A pump that feeds a pump gives the same message at each of the 5 steps.
    rig.design.place(Kind::Pump, 1, kPositionEnd);
    rig.design.link(Kind::Flowmeter, 0, Kind::Pump, 0);
    rig.design.link(Kind::Pump, 0, Kind::Pump, 1);
    rig.host.process_time = minutes_text(5 / 60.0);
    rig.controller.set_speed(c.speed);
    rig.controller.set_log_messages(c.tick);
    rig.startpro();
    EXPECT_EQ(rig.messages.boxes.size(), c.boxes);
    const auto& rows = rig.controller.log().rows();
    ASSERT_EQ(rows.size(), c.log_rows);
    if (!rows.empty()) {
        EXPECT_EQ(rows[0].item, "Pump 0");
        EXPECT_EQ(rows[0].text, kTwoInARow);
        // The repeated message is kept as one row. Its count rises at each of the 5 steps, and its
        // seconds stay at the step where it first came.
        EXPECT_EQ(rows[0].count, 5); // one row, counted up at every step
        EXPECT_EQ(rows[0].seconds, 1);
    }
    // clear_data empties the log as well as the run's data.
    rig.controller.clear_data();
    EXPECT_TRUE(rig.controller.log().empty());
}

// At 1x with logging off, each of the 5 messages is a box. Turning logging on, or running faster
// than 1x, sends them all to one log row and shows no box.
INSTANTIATE_TEST_SUITE_P(RunSessionTest, RunLogRouting,
                         ::testing::Values(LogCase{"one_x", 1, false, 5, 0},
                                           LogCase{"one_x_ticked", 1, true, 0, 1},
                                           LogCase{"two_x", 2, false, 0, 1},
                                           LogCase{"max", kMax, false, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunSessionTest, AMessageThatEndsTheRunIsAlsoItsBoxAfterTheRun)
{
    struct Case {
        const char* name;
        std::function<void(RunRig&)> build;
        RunEnd end;
        std::string box;
    };
    const Case cases[] = {
        {"the starting flowmeter feeds a flowmeter",
         [](RunRig& r) {
             r.design.start_flowmeter(0, 100);
             r.design.place(Kind::Flowmeter, 1, kPositionEnd);
             r.design.link(Kind::Flowmeter, 0, Kind::Flowmeter, 1);
         },
         RunEnd::Flowmeter, "Flowmeter No. 0 has no input process can not proceed !"},
        {"an overfill",
         [](RunRig& r) {
             build_chain(r);
             // Vessel 0 is set again with 0.5 in place of 90, which makes it overfill within the
             // ten minutes.
             r.design.vessel(0, 10000, 0.5, 1);
         },
         RunEnd::Stop, "Vessel Number : 0 has overfilled !, Process will stop !"},
        {"an error that leaves the run",
         [](RunRig& r) {
             build_chain(r);
             // A value this large in the flowmeter's cell makes the step's calculation overflow.
             r.sheet.at(18, slot_of(Kind::Flowmeter, 0)) = Cell(1e308);
         },
         RunEnd::Error, "Error : Calculation overflow has occured, adjust data"},
    };
    for (const Case& c : cases) {
        for (double speed : {1.0, kMax}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << speed);
            RunRig rig;
            c.build(rig);
            rig.host.process_time = "10";
            rig.controller.set_speed(speed);
            // Logging is turned on only at Max. The 1x runs therefore show their box during the
            // run, while the Max runs log it and show it once the run is over.
            rig.controller.set_log_messages(speed == kMax);
            RunResult result = rig.startpro();
            EXPECT_EQ(result.ended_by, c.end);
            // Once as a box either way: during the run at 1x, after it when logged.
            EXPECT_EQ(rig.messages.texts(), std::vector<std::string>{c.box});
            // Only the logged Max run leaves a log row for the message that ended it.
            EXPECT_EQ(rig.controller.log().rows().size(), speed == kMax ? 1u : 0u);
        }
    }
}

TEST(RunSessionTest, AStopAskedForByTheUserShowsNoBox)
{
    RunRig rig;
    build_chain(rig);
    rig.controller.set_speed(kMax);
    rig.controller.set_display_interval(0);
    rig.host.during_events = [&] {
        // Called on every pass, so the stop may be asked for more than once at second 2. The test
        // only needs it to end the run as Stop.
        if (rig.controller.process_seconds() == 2)
            rig.controller.request_stop();
    };
    EXPECT_EQ(rig.startpro().ended_by, RunEnd::Stop);
    // An overfill also ends as Stop but shows its box. A stop the user asks for shows none.
    EXPECT_TRUE(rig.messages.boxes.empty());
}

TEST(RunSessionTest, AFailedCaptureIsNotedOnceInTheLog)
{
    RunRig rig;
    build_chain(rig);
    // Every write to the results path fails, from the first capture on.
    rig.file.refuse["/results/data.dat"] = true;
    rig.settings.at(1, 1) = Cell(1.0);
    rig.host.process_time = minutes_text(6 / 60.0);
    RunResult result = rig.startpro();
    EXPECT_EQ(result.ended_by, RunEnd::Time);
    EXPECT_TRUE(rig.messages.boxes.empty()); // silent during the run, at 1x too
    // The ASSERT keeps the failure from being dereferenced when there is none.
    ASSERT_TRUE(rig.controller.capture().failure());
    EXPECT_EQ(rig.controller.capture().failure()->time, "10:00:02");
    // Later captures fail as well, but the log keeps just one row. Its count is 1, and it names
    // the time of the first failure.
    ASSERT_EQ(rig.controller.log().rows().size(), 1u);
    EXPECT_EQ(rig.controller.log().rows()[0].text,
              "Results file /results/data.dat: cannot be written; captures from 10:00:02 on were "
              "not written");
    EXPECT_EQ(rig.controller.log().rows()[0].count, 1);
}

} // namespace
} // namespace flowrig::testing

namespace flowrig::testing {
namespace {

// A real clock that reads an awkward number: at Max the run still makes exactly the
// steps of its minutes.
TEST(RunSessionTest, StepsAtMaxDoNotDependOnTheRealClocksReading)
{
    // Origins with large and fractional parts test whether steps at Max are counted from the real
    // clock's reading.
    for (double origin : {0.0, 12345.678901234, 987654.321, 0.1}) {
        RunRig rig;
        SimulatedClock real({10, 0, 0}, origin);
        // A session of its own, made on that clock but sharing the rig's sheet, messages, painter
        // and file. host.run drives it directly in place of startpro.
        RunSession session(rig.sheet, rig.messages, real, rig.painter, rig.file);
        session.set_observer(&rig.host);
        build_chain(rig);
        rig.host.process_time = "1";
        session.set_speed(ProcessClock::kMax);
        RunSettings settings = run_settings_of(rig.settings);
        // The settings come from the rig's sheet, with only the icon rule changed.
        settings.icons = IconRule::Marked;
        // One minute gives exactly 60 steps for every origin.
        EXPECT_EQ(rig.host.run(session, settings).steps, 60) << origin;
    }
}

} // namespace
} // namespace flowrig::testing
