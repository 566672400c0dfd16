#include <gtest/gtest.h>

#include <cstdint>

#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/synthesizer/IAsyncGenerator.h"
#include "engine/synthesizer/tests/threads/CountingSource.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

AnalyzedLabel OneNote(double end) {
    return MakeLabel({LabelTime(0.0, end, LabelTime::kNoDuration, 0.0)});
}

// Counts the stops the synthesizer asks of a worker's owner.
class StopCounter : public IAsyncGenerator {
public:
    void StopGeneration() override {
        ++stops;
        if (!held) ++stopsUnheld;
    }
    void RequestStop() override {
        ++requests;
        if (!held) ++requestsUnheld;
    }
    void HoldTasks(bool hold) override {
        held = hold;
        ++holds;
    }

    int stops = 0;
    int requests = 0;
    int stopsUnheld = 0;
    int requestsUnheld = 0;
    int holds = 0;
    bool held = false;
};

class LabelStopsWorkers : public WiredGraph {
protected:
    LabelStopsWorkers() : WiredGraph({200}) {}

    void SetUp() override {
        WiredGraph::SetUp();
        synthesizer_.SetOutput(&model_);
        synthesizer_.AddAsyncGenerator(&counter_);
        ASSERT_TRUE(synthesizer_.SetLabel(OneNote(1.0), nullptr));
        ASSERT_TRUE(synthesizer_.Open());
    }

    StopCounter counter_;
    CountingSource model_{200, 1};
};

}  // namespace

// The same label sent again leaves the workers' queued passes and the pass a
// worker runs alone; a new one stops them.
TEST_F(LabelStopsWorkers, OnlyAChangedLabelStopsTheWorkers) {
    const struct {
        bool taken;
        double end;
        bool changed;
        const char* what;
    } cases[] = {
        {false, 1.0, false, "the same label set again"},
        {true, 1.0, false, "the same label handed over again"},
        {false, 2.0, true, "a changed label set"},
        {true, 1.0, true, "a changed label handed over"},
    };
    for (const auto& c : cases) {
        counter_ = StopCounter();
        bool changed = !c.changed;
        if (c.taken) {
            ASSERT_TRUE(synthesizer_.TakeLabel(OneNote(c.end), &changed)) << c.what;
        } else {
            ASSERT_TRUE(synthesizer_.SetLabel(OneNote(c.end), &changed)) << c.what;
        }
        EXPECT_EQ(changed, c.changed) << c.what;
        if (c.changed) {
            EXPECT_GE(counter_.requests, 1) << c.what;
        } else {
            EXPECT_EQ(counter_.requests, 0) << c.what;
            EXPECT_EQ(counter_.stops, 0) << c.what;
        }
    }
}

// A new label holds the workers' owners back from queueing passes while it
// stops them and the graph closes, and lets them go afterwards.
TEST_F(LabelStopsWorkers, ANewLabelHoldsTheWorkersBackWhileTheyStop) {
    counter_ = StopCounter();
    ASSERT_TRUE(synthesizer_.SetLabel(OneNote(3.0), nullptr));
    EXPECT_GE(counter_.requests, 1);
    EXPECT_GE(counter_.stops, 1);
    EXPECT_EQ(counter_.requestsUnheld, 0);
    EXPECT_EQ(counter_.stopsUnheld, 0);
    EXPECT_FALSE(counter_.held);
    EXPECT_EQ(counter_.holds, 2);
    // The same label again neither stops nor holds them.
    counter_ = StopCounter();
    ASSERT_TRUE(synthesizer_.SetLabel(OneNote(3.0), nullptr));
    EXPECT_EQ(counter_.holds, 0);
}
