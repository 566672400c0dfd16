/*
 * Checks how TrackTimings keeps a track's timing list in step with an engine, using fake engines
 * whose own list and currently sung list can both be inspected. A test reads the defaults first,
 * since the user's timing is fitted, snapped, saved and compared against them, and then looks at
 * what TrackTimings reports and at what reached the engine. The last two tests run long seeded
 * random sessions and compare a remembered or partial answer with one worked out in full. They
 * also set floors on how often the interesting cases came up, so finding no differences means
 * something.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/TimingDifferences.h"
#include "app/songtrack/TrackTimings.h"
#include "app/songtrack/tests/QuietEngine.h"

namespace cantelo {

namespace {

const std::vector<double> kEngineTiming{0.1, 0.2, 0.3, 0.4, 0.5};

// An engine holding one timing list: its own until the track sets the user's.
class TimingEngine : public QuietEngine {
public:
    int SetParameter(uint64_t kind, const std::vector<double>& values) override {
        // A refused set returns before the count and the list are touched, so sets counts accepted
        // lists alone and sung keeps what it had.
        if (kind != SongTrackCurves::kTimingKind || refuse) return 2;
        ++sets;
        sung = values;
        return 0;
    }
    int GetParameter(uint64_t kind, std::vector<double>& out, double, double, bool) override {
        if (kind != SongTrackCurves::kTimingKind) return 2;
        out = sung;
        return 0;
    }
    int UnsetParameter(uint64_t kind) override {
        // Dropping the user's list brings the engine's own back into sung, which is how a read can
        // yield the defaults even while a user timing is set.
        if (kind == SongTrackCurves::kTimingKind) sung = own;
        return 0;
    }

    std::vector<double> own = kEngineTiming;
    std::vector<double> sung = kEngineTiming;
    bool refuse = false;
    int sets = 0;
};

struct TimingsFixture {
    TimingEngine engine;
    juce::CriticalSection lock;
    TrackTimings timings{engine, lock};
};

}  // namespace

TEST(TrackTimings, DefaultsAreTheEngineOwnAndTheUserTimingFollowsThemUntilItFits) {
    TimingsFixture f;
    // The engine starts out singing 0.15 for the first value while its own is 0.1. The defaults
    // must still read 0.1, so a read that merely copied the list being sung would fail here.
    f.engine.sung = {0.15, 0.2, 0.3, 0.4, 0.5};
    EXPECT_FALSE(f.timings.HasDefaults());
    ASSERT_TRUE(f.timings.ReadDefaults());
    EXPECT_EQ(f.timings.GetDefaults(), kEngineTiming);

    std::vector<double> out;
    f.timings.Get(out, false);
    EXPECT_EQ(out, kEngineTiming);
    ASSERT_TRUE(f.timings.SetCurrent({0.15, 0.2, 0.3, 0.4, 0.5}, false));
    f.timings.Get(out, false);
    EXPECT_EQ(out, (std::vector<double>{0.15, 0.2, 0.3, 0.4, 0.5}));
    f.timings.Get(out, true);
    EXPECT_EQ(out, kEngineTiming);

    // The saved differences come back as the user's timing.
    f.timings.DecodeSaved(EncodeTimingDifferences(kEngineTiming, {0.1, 0.25, 0.3, 0.4, 0.5}));
    EXPECT_EQ(f.timings.GetCurrent(), (std::vector<double>{0.1, 0.25, 0.3, 0.4, 0.5}));

    f.timings.Clear();
    EXPECT_FALSE(f.timings.HasDefaults());
    EXPECT_TRUE(f.timings.GetCurrent().empty());
}

TEST(TrackTimings, TheUserTimingSnapsToTheDefaultsUnlessPutBackAsHeldAndARefusalSaysSo) {
    TimingsFixture f;
    ASSERT_TRUE(f.timings.ReadDefaults());
    // 0.203 lies 0.003 from its default of 0.2, near enough to snap when the second argument of
    // SetCurrent is false, and kept exactly when it is true.
    const std::vector<double> nearDefault{0.1, 0.203, 0.3, 0.4, 0.5};

    ASSERT_TRUE(f.timings.SetCurrent(nearDefault, false));
    EXPECT_EQ(f.engine.sung, kEngineTiming);
    ASSERT_TRUE(f.timings.SetCurrent(nearDefault, true));
    EXPECT_EQ(f.engine.sung, nearDefault);
    // Held values that no longer fit the defaults are spaced again.
    ASSERT_TRUE(f.timings.SetCurrent({0.1, 0.203, 0.3, 0.4}, true));
    // Four values cannot be matched to five defaults as held, so they are spaced like an edit and
    // 0.203 comes out as 0.2; the list stays four long.
    EXPECT_EQ(f.engine.sung, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));

    // The engine now holds the four-value list, so the defaults have to be sent and the refusal is
    // reached. Over the engine's own timing nothing would be sent, and nothing could be refused.
    f.engine.refuse = true;
    EXPECT_FALSE(f.timings.SetCurrent(kEngineTiming, false));
}

// The defaults set over the engine's own timing, as just read, are not sent: the engine
// sings them already. Anything else is, and so are the defaults over a user timing or
// once the engine may have changed its timing, or with keeping off.
TEST(TrackTimings, TheDefaultsAreSentOnlyWhereTheEngineMayNotSingThem) {
    const std::vector<double> moved{0.1, 0.25, 0.3, 0.4, 0.5};
    struct Step {
        const char* what;
        std::function<bool(TrackTimings&)> make;
        // The running total of accepted sets after this step, not the step's own share. The steps
        // share one fixture, so their order matters and adding one that sends raises the later
        // totals.
        int sets;
        bool holdsDefaults;
    };
    // Sending the defaults does not make EngineHoldsDefaults true. After the moved value, setting
    // them takes the total from 1 to 2 and setting them again from 2 to 3, because a list that was
    // sent counts as the user's. Only a read ends that, and it leaves the total at 3.
    const Step steps[] = {
        {"the defaults read", [](TrackTimings& t) { return t.ReadDefaults(); }, 0, true},
        {"the defaults set over them", [](TrackTimings& t) { return t.SetCurrent(kEngineTiming, false); }, 0, true},
        {"a near value snapped onto them",
         [](TrackTimings& t) {
             return t.SetCurrent({0.1, 0.203, 0.3, 0.4, 0.5}, false);
         },
         0, true},
        {"a moved value", [&](TrackTimings& t) { return t.SetCurrent(moved, false); }, 1, false},
        {"the defaults over the user's timing", [](TrackTimings& t) { return t.SetCurrent(kEngineTiming, true); }, 2,
         false},
        {"the defaults again, not read since", [](TrackTimings& t) { return t.SetCurrent(kEngineTiming, false); }, 3,
         false},
        {"read again", [](TrackTimings& t) { return t.ReadDefaults(); }, 3, true},
        {"the engine may have changed",
         [](TrackTimings& t) {
             t.ForgetEngineDefaults();
             return t.SetCurrent(kEngineTiming, false);
         },
         4, false},
        {"cleared and read",
         [](TrackTimings& t) {
             t.Clear();
             return t.ReadDefaults() && t.SetCurrent(kEngineTiming, false);
         },
         4, true},
        {"keeping off",
         [](TrackTimings& t) {
             t.KeepEngineDefaults(false);
             return t.ReadDefaults() && t.SetCurrent(kEngineTiming, false);
         },
         5, false},
    };
    TimingsFixture f;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.make(f.timings));
        EXPECT_EQ(f.engine.sets, step.sets);
        EXPECT_EQ(f.timings.EngineHoldsDefaults(), step.holdsDefaults);
        // Whether the list was sent or skipped, the engine must be singing what the track holds as
        // the user's timing; this catches a send left out wrongly.
        EXPECT_EQ(f.engine.sung, f.timings.Held(false));
    }
}

// A song whose first note starts at time 0: the engine sings the note's consonant in
// the song's first frame, its states sharing one end, and the vowel on the beat.
TEST(TrackTimings, DefaultsWhoseStatesShareAnEndAreTakenAsTheyStandAndKeepTheirGapsUnderEdits) {
    // The first five ends are equal. A rule that each value must lie some way past the one before
    // would spread or reject this list, so the gaps of the defaults themselves have to be allowed.
    const std::vector<double> onTheBeat{0.005, 0.005, 0.005, 0.005, 0.005, 0.1, 0.2, 0.3, 0.4, 0.5};
    struct Case {
        const char* what;
        std::vector<double> set;
        bool held;
        bool taken;
        std::vector<double> sung;
    };
    // The dragged vowel state asks for 0.006, only 0.001 past the shared end, and is moved to
    // 0.01, which is 0.005 past it. The equal ends before it stay equal, so a gap of zero is kept
    // where the defaults have one. The consonant state set to 0.0 comes back to 0.005.
    const Case cases[] = {
        {"the defaults themselves", onTheBeat, false, true, onTheBeat},
        {"put back as held", onTheBeat, true, true, onTheBeat},
        {"a small move put back as held",
         {0.005, 0.005, 0.005, 0.005, 0.005, 0.1, 0.203, 0.3, 0.4, 0.5},
         true,
         true,
         {0.005, 0.005, 0.005, 0.005, 0.005, 0.1, 0.203, 0.3, 0.4, 0.5}},
        {"a later value moved",
         {0.005, 0.005, 0.005, 0.005, 0.005, 0.1, 0.25, 0.3, 0.4, 0.5},
         false,
         true,
         {0.005, 0.005, 0.005, 0.005, 0.005, 0.1, 0.25, 0.3, 0.4, 0.5}},
        {"the vowel's first state dragged onto the consonant",
         {0.005, 0.005, 0.005, 0.005, 0.005, 0.006, 0.2, 0.3, 0.4, 0.5},
         false,
         true,
         {0.005, 0.005, 0.005, 0.005, 0.005, 0.01, 0.2, 0.3, 0.4, 0.5}},
        {"a consonant state before the song's first frame",
         {0.0, 0.005, 0.005, 0.005, 0.005, 0.1, 0.2, 0.3, 0.4, 0.5},
         false,
         true,
         onTheBeat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingsFixture f;
        f.engine.own = onTheBeat;
        ASSERT_TRUE(f.timings.ReadDefaults());
        EXPECT_EQ(f.timings.SetCurrent(c.set, c.held), c.taken);
        EXPECT_EQ(f.engine.sung, c.sung);
    }
}

TEST(TrackTimings, DefaultsThatRunBackwardsWhereAValueMustMoveAreRefused) {
    TimingsFixture f;
    // The third end, 0.15, lies before the second, 0.2. Reading such a list succeeds; the refusal
    // comes once the third value is set to 0.1, away from its default, and has to be given a place
    // in order.
    f.engine.own = {0.1, 0.2, 0.15, 0.4, 0.5};
    ASSERT_TRUE(f.timings.ReadDefaults());
    EXPECT_FALSE(f.timings.SetCurrent({0.1, 0.2, 0.1, 0.4, 0.5}, false));
}

// An undo record keeps the user's timing as the track shares it: whatever the track
// does to its timing afterwards, the shared list stays as it was, and the track's own
// list is what that change alone makes of it.
TEST(TrackTimings, ASharedTimingStaysAsItWasWhateverTheTrackDoesAfter) {
    const std::vector<double> userTiming{0.1, 0.25, 0.3, 0.4, 0.5};
    struct Case {
        const char* what;
        std::function<void(TrackTimings&)> change;
        // The user's list expected after the change. A new list replaces the old one outright: the
        // first case ends with 0.2 as its second value, not the 0.25 that was set before it.
        std::vector<double> after;
    };
    const Case cases[] = {
        {"set by an edit",
         [](TrackTimings& t) {
             t.SetCurrent({0.1, 0.2, 0.35, 0.4, 0.5}, false);
         },
         {0.1, 0.2, 0.35, 0.4, 0.5}},
        {"put back as held",
         [](TrackTimings& t) {
             t.SetCurrent({0.1, 0.2, 0.3, 0.45, 0.5}, true);
         },
         {0.1, 0.2, 0.3, 0.45, 0.5}},
        {"set again as it stands", [](TrackTimings& t) { t.SetCurrent(t.GetCurrent(), false); }, userTiming},
        {"decoded from a save",
         [](TrackTimings& t) {
             t.DecodeSaved(EncodeTimingDifferences(kEngineTiming, {0.12, 0.2, 0.3, 0.4, 0.5}));
         },
         {0.12, 0.2, 0.3, 0.4, 0.5}},
        {"a save that does not fit leaves it",
         [](TrackTimings& t) {
             t.DecodeSaved(EncodeTimingDifferences({0.1, 0.2}, {0.1, 0.2}));
         },
         userTiming},
        {"cleared", [](TrackTimings& t) { t.Clear(); }, {}},
    };
    for (const Case& c : cases) {
        TimingsFixture f;
        ASSERT_TRUE(f.timings.ReadDefaults());
        ASSERT_TRUE(f.timings.SetCurrent(userTiming, true));
        // The pointer is held across the change on purpose: if TrackTimings edited the vector in
        // place once it had been handed out, the values seen through this pointer would change
        // too.
        const std::shared_ptr<const std::vector<double>> shared = f.timings.Share();
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(*shared, userTiming) << c.what;
        c.change(f.timings);
        EXPECT_EQ(*shared, userTiming) << c.what;
        EXPECT_EQ(f.timings.GetCurrent(), c.after) << c.what;
        // A list shared before any user timing is the defaults.
        TimingsFixture fresh;
        ASSERT_TRUE(fresh.timings.ReadDefaults());
        const auto defaults = fresh.timings.Share();
        c.change(fresh.timings);
        EXPECT_EQ(*defaults, kEngineTiming) << c.what;
    }
}

// Random timing edits, saves, new defaults and spacing switched on and off: after each,
// whether the user's timing is the defaults, as the track knows it, is what a whole
// comparison of the two says, and both answers come up.
TEST(TrackTimings, KnowsWhetherTheUserTimingIsTheDefaultsAsAComparisonDoes) {
    // Bits are compared, not nearness, since a snapped value must be the default itself. The test
    // for empty keeps memcmp from being given the null pointer an empty vector may return.
    const auto sameBits = [](const std::vector<double>& a, const std::vector<double>& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
    };
    std::mt19937 random(9818);
    std::uniform_int_distribution<int> pick(0, 9);
    TimingsFixture f;
    const auto drawOwn = [&](size_t size) {
        std::vector<double> own;
        double t = 0.0;
        for (size_t i = 0; i < size; ++i) own.push_back(t += 0.02 + 0.01 * static_cast<double>(pick(random)));
        return own;
    };
    f.engine.own = drawOwn(20);
    ASSERT_TRUE(f.timings.ReadDefaults());
    int misjudged = 0, asDefaults = 0, steps = 0;
    for (int step = 0; step < 3000; ++step) {
        const std::vector<double> defaults = f.timings.GetDefaults();
        std::vector<double> values = defaults;
        // For an empty list this stays 0, as a modulo by zero is undefined, and the cases below
        // test for empty before they use it.
        const size_t at = defaults.empty() ? 0 : static_cast<size_t>(random()) % defaults.size();
        switch (pick(random)) {
            case 0:  // the engine's own timing changes (a new analysis), one value or its length
                if (pick(random) < 5)
                    f.engine.own[static_cast<size_t>(random()) % f.engine.own.size()] += 0.001;
                else
                    f.engine.own = drawOwn(static_cast<size_t>(15 + pick(random)));
                if (!f.timings.ReadDefaults()) continue;
                break;
            case 1:  // a value moved within the snap of its default
                if (!values.empty()) values[at] += 0.003;
                f.timings.SetCurrent(values, false);
                break;
            case 2:  // a value moved past it
                if (!values.empty()) values[at] += 0.011;
                f.timings.SetCurrent(values, false);
                break;
            case 3:  // put back as held
                if (!values.empty() && pick(random) < 5) values[at] += 0.002;
                f.timings.SetCurrent(values, true);
                break;
            case 4:  // a save, of the defaults or a moved value
                if (!values.empty() && pick(random) < 5) values[at] += 0.007;
                f.timings.DecodeSaved(EncodeTimingDifferences(defaults, values));
                break;
            case 5: f.timings.KeepSpacing(pick(random) < 7); break;
            case 6:
                if (pick(random) == 0) {
                    f.timings.Clear();
                    if (!f.timings.ReadDefaults()) continue;
                }
                break;
            case 7:
                f.timings.Share();
                f.timings.SetCurrent(f.timings.GetCurrent(), false);
                break;
            default:  // the defaults themselves
                f.timings.SetCurrent(values, false);
                break;
        }
        const bool same = f.timings.CurrentIsDefaults();
        misjudged += same != sameBits(f.timings.GetCurrent(), f.timings.GetDefaults());
        asDefaults += same;
        ++steps;
    }
    EXPECT_EQ(misjudged, 0);
    // With all 3000 steps counted, each answer must come up more than 300 times. A mix of edits
    // that nearly always left one state would make the zero above mean little.
    EXPECT_GT(asDefaults, steps / 10);
    EXPECT_LT(asDefaults, steps - steps / 10);
}

}  // namespace cantelo

namespace cantelo {

namespace {

// The engine's own timing changed by analyses that replace a span of it, each numbered,
// told of or not.
class SpanTellingEngine : public TimingEngine {
public:
    // An untold change still fills in out, with the current analysis number, before false is
    // returned; with numbering off, out is left alone. A reader can thus learn the number of the
    // list without learning which span changed.
    bool LastDefaultTimingChange(DefaultTimingChange& out) override {
        if (!numbers) return false;
        out = change;
        out.now = analysis;
        return told;
    }
    bool ReadDefaultTiming(size_t first, size_t count, double* out) override {
        // first is checked before the subtraction, which would wrap round for a first beyond the
        // end. Comparing count with what is left avoids a sum that could overflow.
        if (first > own.size() || count > own.size() - first) return false;
        std::copy_n(own.begin() + static_cast<std::ptrdiff_t>(first), count, out);
        ++spanReads;
        return true;
    }
    // Puts the new values in place of the old span and numbers the result. With 40 values, 3 in
    // place of 2 at position 10 give 41, and the value that was at 12 moves to 13. The record
    // holds the analysis number before and after, so a reader can tell whether the span applies to
    // the list it has.
    void Analyse(std::vector<double> replaced, size_t first, size_t before, bool tell) {
        const auto at = own.begin() + static_cast<std::ptrdiff_t>(first);
        own.erase(at, at + static_cast<std::ptrdiff_t>(before));
        // The position is worked out again because erase invalidates iterators from the erased
        // place on.
        own.insert(own.begin() + static_cast<std::ptrdiff_t>(first), replaced.begin(), replaced.end());
        change = {analysis, analysis + 1, first, before, replaced.size()};
        ++analysis;
        told = tell;
    }

    bool numbers = true;
    bool told = false;
    uint64_t analysis = 1;
    DefaultTimingChange change;
    int spanReads = 0;
};

}  // namespace

TEST(TrackTimings, DefaultsReadAsTheSpanAnAnalysisChangedAreThoseReadWhole) {
    const auto sameBits = [](const double* a, const double* b, size_t count) {
        return count == 0 || std::memcmp(a, b, count * sizeof(double)) == 0;
    };
    std::mt19937 random(9826);
    std::uniform_int_distribution<int> pick(0, 9);
    SpanTellingEngine engine;
    juce::CriticalSection lock;
    TrackTimings kept(engine, lock);
    TrackTimings whole(engine, lock);
    whole.KeepDefaultsRead(false);
    const auto draw = [&](size_t count) {
        std::vector<double> values;
        for (size_t i = 0; i < count; ++i) values.push_back(0.01 * static_cast<double>(random() % 1000));
        return values;
    };
    engine.own = draw(40);
    std::vector<double> last;
    int differ = 0, wronglyTold = 0, told = 0;
    for (int step = 0; step < 4000; ++step) {
        const size_t count = engine.own.size();
        const size_t first = static_cast<size_t>(random()) % (count + 1);
        const size_t before = std::min(count - first, static_cast<size_t>(pick(random) % 4));
        switch (pick(random)) {
            case 0:  // analysed whole, untold
                // Neither track is cleared here, so the read that follows has to notice the untold
                // change without help.
                engine.Analyse(draw(static_cast<size_t>(pick(random))), first, before, false);
                break;
            case 1:  // the engine stops numbering its analyses a while
                engine.numbers = pick(random) < 5;
                break;
            case 2: kept.KeepDefaultsRead(pick(random) < 8); break;
            case 3:  // a read with no clear before it, and a clear with no read after it
                if (pick(random) < 5) {
                    kept.Clear();
                    whole.Clear();
                    continue;
                }
                break;
            default:
                engine.Analyse(draw(static_cast<size_t>(pick(random) % 5)), first, before, true);
                kept.Clear();
                whole.Clear();
                break;
        }
        if (!kept.ReadDefaults() || !whole.ReadDefaults()) continue;
        const std::vector<double>& now = kept.GetDefaults();
        differ +=
            now.size() != whole.GetDefaults().size() || !sameBits(now.data(), whole.GetDefaults().data(), now.size());
        TimingListChange change;
        if (kept.NumbersDefaults(change) && change.since != 0) {
            ++told;
            // The length of the previous list after the changed span. With 40 values before and 2
            // turned into 3 at position 10 it is 28, so the new list must have 10 + 3 + 28 = 41
            // values, those from 13 on matching the old ones from 12 on. The minimum keeps the
            // subtraction from wrapping.
            const size_t rest = last.size() - std::min(last.size(), change.first + change.before);
            // The size checks stand first and end the chain when one fails, which keeps memcmp
            // within both lists.
            wronglyTold +=
                change.first + change.before > last.size() || now.size() != change.first + change.after + rest ||
                !sameBits(now.data(), last.data(), change.first) ||
                !sameBits(now.data() + change.first + change.after, last.data() + change.first + change.before, rest);
        }
        last = now;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(wronglyTold, 0);
    // Reading every list whole would also give no differences, so these floors require that spans
    // were both reported and read. About six steps in ten are told analyses, some 2400 of the
    // 4000.
    EXPECT_GT(told, 600);
    EXPECT_GT(engine.spanReads, 600);
}

}  // namespace cantelo
