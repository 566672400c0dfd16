// A conversion that copies the values it shares with the list before gives, value for
// value, what converting the whole list gives, list after list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <memory>
#include <random>
#include <string>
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
std::vector<int> TicksOf(const std::vector<double>& times, double scale = 1000.0) {
    std::vector<int> ticks;
    for (double t : times) ticks.push_back(static_cast<int>(t * scale));
    return ticks;
}

std::vector<double> Times(int count, double step, double from = 0.0) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(from + step * i);
    return times;
}

std::vector<double> WholeRoundTrip(const TempoTrack& tempo, const std::vector<double>& defaults, double snap) {
    const std::vector<double> seconds = WholeConversion(tempo, TicksOf(WholeConversion(tempo, defaults), 1.0));
    std::vector<double> carried;
    for (size_t i = 0; i < defaults.size(); ++i)
        carried.push_back(std::abs(seconds[i] - defaults[i]) < snap ? defaults[i] : seconds[i]);
    return carried;
}

}  // namespace

// On a tempo so slow that half a tick is more than the snap, some times come back as
// their ticks' and some snap to their defaults.
TEST(KeptCarriedDefaults, EachListComesBackAsAWholeRoundTripOfItGives) {
    struct Case {
        const char* what;
        std::vector<double> before;
        std::vector<double> after;
        bool tempoChangesBetween;
        double snapAfter;
    };
    constexpr double kSnap = 0.001;
    std::vector<double> changed = Times(200, 0.0131);
    changed[97] += 0.2;
    changed[98] += 0.2;
    std::vector<double> inserted = Times(200, 0.0131);
    inserted.insert(inserted.begin() + 50, {0.6511, 0.6523, 0.6537});
    std::vector<double> removed = Times(200, 0.0131);
    removed.erase(removed.begin() + 120, removed.begin() + 125);
    const Case cases[] = {
        {"the same list", Times(200, 0.0131), Times(200, 0.0131), false, kSnap},
        {"values changed in the middle", Times(200, 0.0131), changed, false, kSnap},
        {"values inserted", Times(200, 0.0131), inserted, false, kSnap},
        {"values removed", Times(200, 0.0131), removed, false, kSnap},
        {"nothing in common", Times(200, 0.0131), Times(200, 0.0173, 0.001), false, kSnap},
        {"the same list under another tempo", Times(200, 0.0131), Times(200, 0.0131), true, kSnap},
        {"the same list with another snap", Times(200, 0.0131), Times(200, 0.0131), false, 0.02},
        {"an empty list", Times(200, 0.0131), {}, false, kSnap},
    };
    for (const Case& c : cases) {
        TempoTrack tempo;
        tempo.Add(TempoTrack::MakeEvent(0, TempoTrack::kSlowestTempo), nullptr);
        KeptCarriedDefaults kept;
        const std::vector<double> first = WholeRoundTrip(tempo, c.before, kSnap);
        EXPECT_EQ(kept.Convert(tempo, c.before, kSnap), first) << c.what;
        EXPECT_NE(first, c.before) << c.what << ": every time snapped";
        if (c.tempoChangesBetween) tempo.Add(TempoTrack::MakeEvent(240, 27.0), nullptr);
        EXPECT_EQ(kept.Convert(tempo, c.after, c.snapAfter), WholeRoundTrip(tempo, c.after, c.snapAfter)) << c.what;
        EXPECT_EQ(kept.Convert(tempo, c.before, kSnap), WholeRoundTrip(tempo, c.before, kSnap)) << c.what << ", back";
    }
}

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

// The ticks lent to an undo record while an edit runs are the list's conversion; given
// back, they are kept only where nothing was converted while they were out, and every
// list after converts as a whole conversion of it does.
TEST(KeptTicks, LentTicksComeBackOnlyWhereNothingWasConvertedWhileTheyWereOut) {
    const std::vector<double> a = Times(200, 0.017);
    const std::vector<double> b = Times(200, 0.013);
    std::vector<double> c = b;
    c[101] += 0.3;
    // Steps: L lends a list, G gives back the lent one of that letter's lend, C converts.
    struct Step {
        char what;
        const std::vector<double>* list;
        int lend;  // which lend G gives back
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"lent, given back, then a list that shares most of it", {{'L', &b, 0}, {'G', nullptr, 0}, {'C', &c, 0}}},
        {"a list converted while the ticks are out, then they come back",
         {{'L', &a, 0}, {'C', &b, 0}, {'G', nullptr, 0}, {'C', &c, 0}}},
        {"a second lend while the first is out, the first comes back first",
         {{'L', &a, 0}, {'L', &b, 0}, {'G', nullptr, 0}, {'C', &c, 0}, {'G', nullptr, 1}, {'C', &a, 0}}},
        {"a second lend while the first is out, the second comes back first",
         {{'L', &a, 0}, {'L', &b, 0}, {'G', nullptr, 1}, {'G', nullptr, 0}, {'C', &c, 0}}},
        {"lent twice over, given back in between",
         {{'L', &b, 0}, {'G', nullptr, 0}, {'L', &c, 0}, {'G', nullptr, 1}, {'C', &b, 0}}},
    };
    for (const Case& k : cases) {
        TempoTrack tempo;
        tempo.Add(TempoTrack::MakeEvent(0, 120.0), nullptr);
        KeptTicks kept;
        std::vector<KeptTicks::Lent> lent;
        int step = 0;
        for (const Step& s : k.steps) {
            const std::string where = std::string(k.what) + ", step " + std::to_string(step++);
            if (s.what == 'L') {
                lent.push_back(kept.Lend(tempo, *s.list));
                EXPECT_EQ(lent.back().ticks, WholeConversion(tempo, *s.list)) << where;
            } else if (s.what == 'G') {
                kept.GiveBack(lent[static_cast<size_t>(s.lend)]);
                EXPECT_TRUE(lent[static_cast<size_t>(s.lend)].ticks.empty()) << where;
            } else {
                EXPECT_EQ(kept.Convert(tempo, *s.list), WholeConversion(tempo, *s.list)) << where;
            }
        }
    }
}

// Shared lists lent over and over as an undo record lends the track's timing, with the
// same list lent again, a new list of a few values changed, the same values in a list of
// its own, lists converted in between, the shared list converted as itself before its lend
// (as a range copy converts it before the edit that follows), ticks kept out and the tempo
// changed: every conversion and every lend is the whole conversion of its list.
TEST(KeptTicks, SharedListsLentAgainConvertAsAWholeConversionOfThem) {
    enum Step { kSameList, kChanged, kCopied, kPlainLend, kConvert, kSharedConvert, kKeepOut, kTempo, kStepCount };
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        TempoTrack tempo;
        tempo.Add(TempoTrack::MakeEvent(0, 120.0), nullptr);
        KeptTicks kept;
        auto list = std::make_shared<const std::vector<double>>(Times(300, 0.013));
        KeptTicks::Lent out;
        int differing = 0;
        int lentAgain = 0;
        int sharedConverted = 0;
        for (int step = 0; step < 400; ++step) {
            const int roll = static_cast<int>(random() % kStepCount);
            const bool keepsOut = roll == kKeepOut;
            if (roll == kChanged) {
                std::vector<double> changed = *list;
                const size_t at = random() % changed.size();
                for (size_t i = at; i < std::min(changed.size(), at + 1 + random() % 6); ++i) changed[i] += 0.07;
                list = std::make_shared<const std::vector<double>>(std::move(changed));
            } else if (roll == kCopied) {
                list = std::make_shared<const std::vector<double>>(*list);
            } else if (roll == kConvert) {
                std::vector<double> other = *list;
                other[random() % other.size()] += 0.2;
                if (kept.Convert(tempo, other) != WholeConversion(tempo, other)) ++differing;
                continue;
            } else if (roll == kTempo) {
                tempo.Add(TempoTrack::MakeEvent(static_cast<int>(random() % 20000), 60.0 + random() % 120), nullptr);
            } else if (roll == kSharedConvert) {
                // Now and then converted twice over, or after a change of tempo.
                if (random() % 4 == 0)
                    tempo.Add(TempoTrack::MakeEvent(static_cast<int>(random() % 20000), 90.0), nullptr);
                if (random() % 3 == 0 && kept.Convert(tempo, list) != WholeConversion(tempo, *list)) ++differing;
                if (kept.Convert(tempo, list) != WholeConversion(tempo, *list)) ++differing;
                ++sharedConverted;
            }
            if (roll == kSameList) ++lentAgain;
            KeptTicks::Lent lent = roll == kPlainLend ? kept.Lend(tempo, *list) : kept.Lend(tempo, list);
            if (lent.ticks != WholeConversion(tempo, *list)) ++differing;
            // Ticks kept out are given back only after the next lend, as a dropped edit leaves them.
            kept.GiveBack(out);
            if (keepsOut)
                out = std::move(lent);
            else
                kept.GiveBack(lent);
        }
        EXPECT_EQ(differing, 0) << "seed " << seed;
        EXPECT_GT(lentAgain, 30) << "seed " << seed;
        EXPECT_GT(sharedConverted, 30) << "seed " << seed;
    }
}

}  // namespace cantelo

namespace cantelo {

// Defaults named by a number and told as a span changed from the defaults before, the
// span as small as the change or wider, under a tempo that sometimes changes; now and
// then defaults are not converted, so that the next are told from defaults other than
// those converted last: each list comes back as its whole round trip.
TEST(KeptCarriedDefaults, DefaultsToldAsASpanChangedComeBackAsAWholeRoundTripOfThem) {
    constexpr double kSnap = 0.001;
    std::mt19937 random(9827);
    std::uniform_int_distribution<int> roll(0, 9);
    TempoTrack tempo;
    tempo.Add(TempoTrack::MakeEvent(0, TempoTrack::kSlowestTempo), nullptr);
    KeptCarriedDefaults kept;
    std::vector<double> defaults = Times(120, 0.0131);
    uint64_t number = 1;
    // The times given last, with their number: each list given is told as changed from it.
    std::vector<double> lastTimes = kept.Convert(tempo, defaults, kSnap, nullptr);
    EXPECT_EQ(lastTimes, WholeRoundTrip(tempo, defaults, kSnap));
    TimingListChange timesChange;
    ASSERT_TRUE(kept.TimesChange(kept.Convert(tempo, defaults, kSnap, nullptr), timesChange));
    uint64_t lastTimesNumber = timesChange.now;
    const auto sameBits = [](const double* a, const double* b, size_t count) {
        return count == 0 || std::memcmp(a, b, count * sizeof(double)) == 0;
    };
    int differing = 0, told = 0, timesTold = 0, timesWronglyTold = 0;
    for (int step = 0; step < 2000; ++step) {
        const size_t count = defaults.size();
        const size_t first = static_cast<size_t>(random()) % (count + 1);
        const size_t before = std::min(count - first, static_cast<size_t>(roll(random) % 4));
        const size_t after = static_cast<size_t>(roll(random) % 4);
        std::vector<double> now = defaults;
        now.erase(now.begin() + static_cast<std::ptrdiff_t>(first),
                  now.begin() + static_cast<std::ptrdiff_t>(first + before));
        for (size_t i = 0; i < after; ++i)
            now.insert(now.begin() + static_cast<std::ptrdiff_t>(first + i),
                       0.001 * static_cast<double>(random() % 3000));
        // Told wider than it is, by a few values either side.
        const size_t widenStart = std::min(first, static_cast<size_t>(roll(random) % 3));
        const size_t restAfter = count - first - before;
        const size_t widenEnd = std::min(restAfter, static_cast<size_t>(roll(random) % 3));
        TimingListChange change{number, number + 1, first - widenStart, before + widenStart + widenEnd,
                                after + widenStart + widenEnd};
        ++number;
        const int r = roll(random);
        defaults = now;
        if (r == 0) continue;
        if (r == 1) tempo.Add(TempoTrack::MakeEvent(480 * (1 + roll(random)), 20.0 + roll(random)), nullptr);
        told += r > 2;
        const std::vector<double>& times = kept.Convert(tempo, defaults, kSnap, r == 2 ? nullptr : &change);
        differing += times != WholeRoundTrip(tempo, defaults, kSnap);
        if (!kept.TimesChange(times, timesChange) || timesChange.now == 0 || timesChange.now == lastTimesNumber)
            ++timesWronglyTold;
        if (timesChange.since != 0) {
            ++timesTold;
            const TimingListChange& c = timesChange;
            const size_t rest = lastTimes.size() - std::min(lastTimes.size(), c.first + c.before);
            timesWronglyTold +=
                c.since != lastTimesNumber || c.first + c.before > lastTimes.size() ||
                times.size() != c.first + c.after + rest || !sameBits(times.data(), lastTimes.data(), c.first) ||
                !sameBits(times.data() + c.first + c.after, lastTimes.data() + c.first + c.before, rest);
        }
        lastTimes = times;
        lastTimesNumber = timesChange.now;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(told, 1000);
    // Each list given is told as changed from the one given before, as the next spacing reads it.
    EXPECT_EQ(timesWronglyTold, 0);
    EXPECT_GT(timesTold, 1400);
}

}  // namespace cantelo

namespace cantelo {

// Defaults mostly on the tick grid, whose round trip gives them back, and a few between
// ticks, which come back as their ticks' times: whether the times are the defaults, as the
// carried defaults follow it over what each list changed, is what comparing them says.
TEST(KeptCarriedDefaults, KnowsWhetherTheTimesAreTheDefaultsAsAComparisonDoes) {
    // No snap: a time between ticks never comes back as its default.
    constexpr double kSnap = 0.0;
    std::mt19937 random(9828);
    std::uniform_int_distribution<int> roll(0, 29);
    TempoTrack tempo;
    tempo.Add(TempoTrack::MakeEvent(0, TempoTrack::kSlowestTempo), nullptr);
    const auto draw = [&] {
        const double onGrid = tempo.ClockToSeconds(static_cast<int>(random() % 20000));
        return roll(random) == 0 && roll(random) < 10 ? onGrid + 0.0031 : onGrid;
    };
    std::vector<double> defaults;
    for (int i = 0; i < 20; ++i) defaults.push_back(draw());
    KeptCarriedDefaults kept;
    uint64_t number = 1;
    kept.Convert(tempo, defaults, kSnap, nullptr);
    int misjudged = 0, asDefaults = 0, steps = 0;
    for (int step = 0; step < 3000; ++step) {
        const size_t count = defaults.size();
        const size_t first = static_cast<size_t>(random()) % (count + 1);
        const size_t before = std::min(count - first, static_cast<size_t>(roll(random) % 3));
        const size_t after = count - before < 10 ? 2 : static_cast<size_t>(roll(random) % 3);
        const auto at = defaults.begin() + static_cast<std::ptrdiff_t>(first);
        defaults.erase(at, at + static_cast<std::ptrdiff_t>(before));
        for (size_t i = 0; i < after; ++i)
            defaults.insert(defaults.begin() + static_cast<std::ptrdiff_t>(first), draw());
        const TimingListChange change{number, number + 1, first, before, after};
        ++number;
        const int r = roll(random);
        if (r == 0) tempo.Add(TempoTrack::MakeEvent(480 * (1 + roll(random)), TempoTrack::kSlowestTempo), nullptr);
        const std::vector<double>& times =
            kept.Convert(tempo, defaults, r == 1 ? 0.001 : kSnap, r == 2 ? nullptr : &change);
        if (r == 1) kept.Convert(tempo, defaults, kSnap, nullptr);
        const bool same = kept.TimesAreDefaults(times);
        misjudged += same != (std::memcmp(times.data(), defaults.data(), times.size() * sizeof(double)) == 0);
        asDefaults += same;
        ++steps;
    }
    EXPECT_EQ(misjudged, 0);
    EXPECT_GT(asDefaults, steps / 5);
    EXPECT_LT(asDefaults, steps - steps / 5);
}

}  // namespace cantelo

namespace cantelo {

// Lists whose values now and then move back past a label's end, or forward again, one
// after another, some of another length, some converted under another tempo and some
// lent and given back: whether the ticks at the labels' ends rise is, every time, what a
// look at the whole conversion finds.
TEST(KeptTicks, WhetherTheLabelEndsRiseIsWhatALookAtTheWholeConversionFinds) {
    constexpr size_t kStep = 5;
    const auto endsRise = [](const std::vector<double>& ticks) {
        for (size_t k = 2 * kStep - 1; k < ticks.size(); k += kStep)
            if (static_cast<int>(ticks[k]) < static_cast<int>(ticks[k - kStep])) return false;
        return true;
    };
    std::mt19937 random(9871);
    TempoTrack tempo;
    tempo.Add(TempoTrack::MakeEvent(0, 120.0), nullptr);
    KeptTicks kept;
    std::vector<double> list = Times(400, 0.011);
    int differing = 0, rising = 0, falling = 0;
    for (int step = 0; step < 3000; ++step) {
        const unsigned roll = random() % 20;
        if (roll < 12) {
            // A value moved back before the label end before it, on past the label end after
            // it (a fall its change makes at the label after), or put back in order.
            const size_t at = random() % list.size();
            const unsigned way = random() % 3;
            list[at] = way == 0 ? 0.011 * static_cast<double>(at) : list[at] + (way == 1 ? -0.2 : 0.2);
        } else if (roll < 14) {
            for (double& value : list) value = 0.011 * static_cast<double>(&value - list.data());
        } else if (roll == 14) {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(random() % list.size()), 0.5);
        } else if (roll == 15 && list.size() > 20) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(random() % list.size()));
        } else if (roll == 16) {
            tempo.Add(TempoTrack::MakeEvent(static_cast<int>(random() % 20000), 60.0 + random() % 120), nullptr);
        }
        const bool whole = endsRise(WholeConversion(tempo, list));
        if (roll == 17) {
            KeptTicks::Lent lent = kept.Lend(tempo, list);
            if (kept.LabelEndsRise()) ++differing;
            kept.GiveBack(lent);
        } else {
            kept.Convert(tempo, list);
        }
        if (kept.LabelEndsRise() != whole) ++differing;
        ++(whole ? rising : falling);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(rising, 300);
    EXPECT_GT(falling, 300);
}

}  // namespace cantelo
