/*
 * Checks coroutines that run on components: when they start, when each kind of wait ends, and what
 * stops them. A call to a routine runs it at once up to its first wait; after that the Runtime
 * resumes it as frames are stepped. Each routine belongs to a component and ends when that
 * component's object is destroyed or deactivated. The routines leave their progress in a log, and
 * the tests compare its content and order.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"

namespace bf {
namespace {

// The log pointer must be set before a routine is called, since routines such as WaitGame write to
// it right away.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    bool logUpdates = false;

    // The tag is taken by value: it is used again after the wait, when the caller's argument may
    // be long gone, and the coroutine keeps its own copy.
    Routine WaitGame(float s, std::string tag) {
        log->push_back(tag + ":start");
        co_await WaitForSeconds(s);
        log->push_back(tag + ":end");
    }
    Routine WaitReal(float s, std::string tag) {
        co_await WaitForSecondsRealtime(s);
        log->push_back(tag);
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log->push_back("frame" + std::to_string(Time::FrameCount()));
            co_await NextFrame();
        }
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame();
        log->push_back("eof");
    }
    Routine Parent(Routine child) {
        co_await child;
        log->push_back("parent resumed");
    }
    Routine KillOwnerThenWait() {
        co_await NextFrame();
        DestroyImmediate(gameObject);  // frees our own owner while we run
        // The owner is gone by now, so this wait is never resumed and the line after it must not
        // run.
        co_await WaitForSeconds(1);
        log->push_back("never");
    }
    void Update() override {
        if (logUpdates) log->push_back("update");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Runtime runtime;
    std::vector<std::string> log;
    Recorder* MakeRecorder() {
        auto* r = CreateGameObject("rec")->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
};

TEST_F(RoutineTest, StartsEagerlyUpToTheFirstWait) {
    auto* r = MakeRecorder();
    Routine routine = r->WaitGame(0.5f, "a");
    // No frame has been stepped yet, so this entry was written during the call itself.
    EXPECT_EQ(log, std::vector<std::string>{"a:start"});
    EXPECT_TRUE(routine.Running());
}

TEST_F(RoutineTest, GameWaitsFollowTheTimeScaleRealWaitsDoNot) {
    struct Case {
        float scale;
        bool gameEnded, realEnded;
    };
    for (Case c : {Case{0.f, false, true}, Case{2.f, true, true}, Case{1.f, false, true}}) {
        Runtime rt;
        std::vector<std::string> events;
        auto* r = CreateGameObject("rec")->AddComponent<Recorder>();
        r->log = &events;
        Time::SetTimeScale(c.scale);
        r->WaitGame(1.5f, "game");
        r->WaitReal(1.0f, "real");
        // One real second ends the 1.0 s real wait at any scale. The 1.5 s game wait sees 0 s at
        // scale 0, 2 s at scale 2 and 1 s at scale 1, so it ends only at scale 2.
        rt.Advance(1.0, 60);
        const bool gameEnded = std::find(events.begin(), events.end(), "game:end") != events.end();
        const bool realEnded = std::find(events.begin(), events.end(), "real") != events.end();
        EXPECT_EQ(gameEnded, c.gameEnded) << "scale " << c.scale;
        EXPECT_EQ(realEnded, c.realEnded) << "scale " << c.scale;
    }
}

TEST_F(RoutineTest, ResumesOnTheFirstFrameAtOrPastTheWakeTime) {
    auto* r = MakeRecorder();
    r->WaitGame(0.1f, "w");
    runtime.Advance(5.0 / 60.0);  // 0.0833 s: not yet
    EXPECT_EQ(std::count(log.begin(), log.end(), "w:end"), 0);
    runtime.Advance(1.0 / 60.0);  // 0.1 s
    EXPECT_EQ(std::count(log.begin(), log.end(), "w:end"), 1);
}

// The idle window sleeps until the next wait may end: game waits count in real seconds at the
// time scale, a frozen clock never ends them, and a next-frame wait means "now".
TEST_F(RoutineTest, TellsHowLongUntilTheNextWaitMayEnd) {
    const auto wake = [&] {
        const TimeState& t = runtime.time;
        return runtime.Scheduler().SecondsToNextWake(t.time, t.realtimeSinceStartup, t.timeScale);
    };
    // With nothing waiting there is no wake time at all, which is reported as infinity.
    EXPECT_EQ(wake(), std::numeric_limits<double>::infinity());
    auto* r = MakeRecorder();
    r->WaitGame(3, "game");
    Time::SetTimeScale(2);
    // 3 s of game time pass in 1.5 real seconds at double speed.
    EXPECT_DOUBLE_EQ(wake(), 1.5);
    Time::SetTimeScale(0);
    r->WaitReal(2, "real");
    // The frozen game wait drops out, leaving the 2 s real wait as the nearest.
    EXPECT_DOUBLE_EQ(wake(), 2);
    r->Frames(1);  // runs up to its first next-frame wait
    EXPECT_EQ(wake(), 0);
}

TEST_F(RoutineTest, FrameOrderUpdateThenRoutinesThenEndOfFrame) {
    auto* r = MakeRecorder();
    r->logUpdates = true;
    r->Frames(2);
    r->EndOfFrame();
    runtime.Step(1 / 60.f);
    runtime.Step(1 / 60.f);
    // "frame0" is logged by the call itself, before any step. The first step updates, resumes the
    // routine for "frame1" and ends with "eof"; in the second the routine resumes only to leave
    // its loop, so "update" stands alone.
    EXPECT_EQ(log, (std::vector<std::string>{"frame0", "update", "frame1", "eof", "update"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    auto* r = MakeRecorder();
    Routine child = r->WaitGame(0.2f, "child");
    r->Parent(child);
    runtime.Advance(0.1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "parent resumed"), 0);
    runtime.Advance(0.2);
    EXPECT_EQ(log.back(), "parent resumed");
    // The parent resumes directly after the child's last entry, with nothing logged in between.
    EXPECT_EQ(log[log.size() - 2], "child:end");
}

TEST_F(RoutineTest, StopsWithItsOwnerAndNeverTouchesFreedMemory) {
    auto* r = MakeRecorder();
    Routine routine = r->WaitGame(0.5f, "x");
    Destroy(r->gameObject);
    runtime.Step(1 / 60.f);
    EXPECT_TRUE(routine.Done());
    // A stopped routine must also leave the scheduler, not just be marked as done.
    EXPECT_EQ(runtime.Scheduler().LiveCount(), 0u);
    runtime.Advance(1.0);
    EXPECT_EQ(log, std::vector<std::string>{"x:start"});
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivated) {
    auto* r = MakeRecorder();
    Routine routine = r->WaitGame(0.1f, "x");
    r->gameObject->SetActive(false);
    EXPECT_TRUE(routine.Done());
    // Switching the object on again does not bring the routine back: 0.5 s later its end is still
    // not logged.
    r->gameObject->SetActive(true);
    runtime.Advance(0.5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "x:end"), 0);
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectIsFreedSafely) {
    auto* r = MakeRecorder();
    Routine routine = r->KillOwnerThenWait();
    runtime.Advance(2.0);
    EXPECT_TRUE(routine.Done());
    EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
    EXPECT_EQ(runtime.Scheduler().LiveCount(), 0u);
}

TEST_F(RoutineTest, StartRoutineHandsOwnershipToTheCaller) {
    auto* owner = MakeRecorder();
    auto* worker = MakeRecorder();
    // The routine was created on the worker, but StartRoutine ties it to the owner. Destroying the
    // owner ends it although the worker lives on.
    Routine routine = owner->StartRoutine(worker->WaitGame(0.5f, "w"));
    DestroyImmediate(owner->gameObject);
    EXPECT_TRUE(routine.Done());
}

TEST_F(RoutineTest, ZeroWaitInALoopYieldsOncePerFrame) {
    int iterations = 0;
    struct Spinner : Component {
        int* count = nullptr;
        Routine Spin() {
            for (;;) {
                ++*count;
                // A wait of zero still gives up the rest of the frame; without that this endless
                // loop would never return.
                co_await WaitForSeconds(0);
            }
        }
    };
    auto* s = CreateGameObject("spin")->AddComponent<Spinner>();
    s->count = &iterations;
    s->Spin();
    runtime.Advance(10.0 / 60.0);
    // One pass runs eagerly in the call to Spin and one in each of the 10 frames, which makes 11.
    EXPECT_EQ(iterations, 11);
}

}  // namespace
}  // namespace bf
