#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "app/document/TempoTrack.h"

namespace cantelo {

namespace {

constexpr int kConversions = 100000;
// Conversions go on past their count until the editing thread has made this many rounds
// of edits, so that a machine slow to start that thread still runs the two side by side.
constexpr int kEditRoundsAtLeast = 20;
constexpr int kSlowerFrom = 3840;

// The editing thread only ever switches between two tempo maps: 120 bpm throughout,
// and 120 bpm slowing to 60 bpm at tick 3840.
double SecondsAtOneTwenty(int clock) {
    return clock * 0.0625 / 120.0;
}

double SecondsWithSlowdown(int clock) {
    return clock <= kSlowerFrom ? SecondsAtOneTwenty(clock) : 2.0 + (clock - kSlowerFrom) * 0.0625 / 60.0;
}

int ClockAtOneTwenty(double seconds) {
    return static_cast<int>(std::round(seconds * 120.0 * 16.0));
}

int ClockWithSlowdown(double seconds) {
    return seconds <= 2.0 ? ClockAtOneTwenty(seconds)
                          : kSlowerFrom + static_cast<int>(std::round((seconds - 2.0) * 60.0 * 16.0));
}

}  // namespace

// Conversions on one thread while another edits the track through its operations and
// through undo and redo: every answer comes from one whole tempo map.
TEST(TempoTrackThreads, ConversionsDuringEditsAlwaysSeeAWholeTempoMap) {
    TempoTrack track;
    std::atomic<bool> converting{true};
    std::atomic<int> edits{0};

    std::thread editor([&] {
        juce::UndoManager undo;
        while (converting.load()) {
            undo.beginNewTransaction();
            track.Add(TempoTrack::MakeEvent(kSlowerFrom, 60.0), &undo);
            undo.undo();
            undo.redo();
            undo.beginNewTransaction();
            track.Remove(1, &undo);
            undo.undo();
            undo.beginNewTransaction();
            track.Clear(&undo);
            undo.undo();
            track.ReplaceMany({1}, {TempoTrack::MakeEvent(kSlowerFrom, 60.0)}, &undo);
            track.Clear(nullptr);
            edits.fetch_add(1);
        }
    });

    int wrongSeconds = 0;
    int wrongClocks = 0;
    for (long long i = 0; i < kConversions || edits.load() < kEditRoundsAtLeast; ++i) {
        const int clock = static_cast<int>((i * 7) % 9600);
        const double seconds = track.ClockToSeconds(clock);
        if (seconds != SecondsAtOneTwenty(clock) && seconds != SecondsWithSlowdown(clock)) ++wrongSeconds;
        const double time = static_cast<double>(i % 500) * 0.01;
        const int converted = track.SecondsToClock(time);
        if (converted != ClockAtOneTwenty(time) && converted != ClockWithSlowdown(time)) ++wrongClocks;
    }
    converting.store(false);
    editor.join();

    EXPECT_EQ(wrongSeconds, 0);
    EXPECT_EQ(wrongClocks, 0);
    EXPECT_GE(edits.load(), kEditRoundsAtLeast);
}

}  // namespace cantelo
