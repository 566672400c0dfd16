// A conversion that copies the values it shares with the list before gives, value for
// value, what converting the whole list gives, list after list.
#include <gtest/gtest.h>

#include <vector>

#include "app/document/TempoTrack.h"
#include "app/songedits/KeptEditTiming.h"

namespace cantelo {

namespace {

std::vector<double> WholeConversion(const TempoTrack& tempo, const std::vector<double>& seconds) {
    std::vector<int> clocks;
    tempo.SecondsToClockEach(seconds, clocks);
    return {clocks.begin(), clocks.end()};
}

std::vector<double> WholeConversion(const TempoTrack& tempo, const std::vector<int>& ticks) {
    std::vector<double> seconds;
    tempo.ClockToSecondsEach(ticks, seconds);
    return seconds;
}

// Ticks as many as the times, to try the conversion the other way on the same lists.
std::vector<int> TicksOf(const std::vector<double>& times) {
    std::vector<int> ticks;
    for (double t : times) ticks.push_back(static_cast<int>(t * 1000.0));
    return ticks;
}

std::vector<double> Times(int count, double step, double from = 0.0) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(from + step * i);
    return times;
}

}  // namespace

TEST(KeptTicks, EachListConvertsAsAWholeConversionOfItConvertsBothWays) {
    struct Case {
        const char* what;
        std::vector<double> before;
        std::vector<double> after;
        bool tempoChangesBetween;
    };
    std::vector<double> changed = Times(200, 0.013);
    changed[97] += 0.2;
    changed[98] += 0.2;
    std::vector<double> inserted = Times(200, 0.013);
    inserted.insert(inserted.begin() + 50, {0.651, 0.652, 0.653});
    std::vector<double> removed = Times(200, 0.013);
    removed.erase(removed.begin() + 120, removed.begin() + 125);
    const Case cases[] = {
        {"the same list", Times(200, 0.013), Times(200, 0.013), false},
        {"values changed in the middle", Times(200, 0.013), changed, false},
        {"values inserted", Times(200, 0.013), inserted, false},
        {"values removed", Times(200, 0.013), removed, false},
        {"a shorter list that is the start", Times(200, 0.013), Times(40, 0.013), false},
        {"a longer list that is the end", Times(40, 0.013, 2.08), Times(200, 0.013), false},
        {"nothing in common", Times(200, 0.013), Times(200, 0.017, 0.001), false},
        {"the same list under another tempo", Times(200, 0.013), Times(200, 0.013), true},
        {"an empty list", Times(200, 0.013), {}, false},
        {"after an empty list", {}, Times(200, 0.013), false},
    };
    for (const Case& c : cases) {
        TempoTrack tempo;
        tempo.Add(TempoTrack::MakeEvent(0, 120.0), nullptr);
        KeptTicks kept;
        KeptSeconds keptBack;
        EXPECT_EQ(kept.Convert(tempo, c.before), WholeConversion(tempo, c.before)) << c.what;
        EXPECT_EQ(keptBack.Convert(tempo, TicksOf(c.before)), WholeConversion(tempo, TicksOf(c.before))) << c.what;
        if (c.tempoChangesBetween) tempo.Add(TempoTrack::MakeEvent(960, 75.0), nullptr);
        EXPECT_EQ(kept.Convert(tempo, c.after), WholeConversion(tempo, c.after)) << c.what;
        EXPECT_EQ(keptBack.Convert(tempo, TicksOf(c.after)), WholeConversion(tempo, TicksOf(c.after))) << c.what;
        // And back: what is kept is the second list, wherever it was written over the first.
        EXPECT_EQ(kept.Convert(tempo, c.before), WholeConversion(tempo, c.before)) << c.what << ", back";
        EXPECT_EQ(keptBack.Convert(tempo, TicksOf(c.before)), WholeConversion(tempo, TicksOf(c.before)))
            << c.what << ", back";
    }
}

}  // namespace cantelo
