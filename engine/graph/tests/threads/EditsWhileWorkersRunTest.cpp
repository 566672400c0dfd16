#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/tests/threads/CountingSource.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

constexpr uint64_t kFrames = 2000;
constexpr uint64_t kBlock = 40;

// The C0 chain as the graph builds it, with worker threads filling the
// caches and a prefetcher ahead of the reader: model source, original cache
// (stage 4), the user's overwriter, edited cache (stage 5), prefetcher
// (stage 6).
class EditsWhileWorkersRun : public WiredGraph {
protected:
    EditsWhileWorkersRun() : WiredGraph({kFrames}) {}

    void SetUp() override {
        WiredGraph::SetUp();
        ASSERT_TRUE(synthesizer_.GetTaskManager().Initialize(2));
        LabelHolder* holder = &synthesizer_.GetLabelHolder();
        auto* original = synthesizer_.CreateFullCache(&model_, 1, 4, "ORIGINAL_C0");
        auto* edited = synthesizer_.CreateOverwriter(synthesizer_.CreateCacheReader(original, holder, nullptr), "C0");
        auto* c0 = synthesizer_.CreateFullCache(edited, 1, 5, "C0");
        synthesizer_.SetOutput(
            synthesizer_.CreatePrefetcher(synthesizer_.CreateCacheReader(c0, holder, edited), 1, 200, 6));
        ASSERT_TRUE(synthesizer_.SetLabel(MakeLabel({LabelTime(0.0, 10.0, LabelTime::kNoDuration, 0.0)}), nullptr));
        ASSERT_TRUE(synthesizer_.Open());
    }

    // Reads the song from the start in small blocks, as playback does, and
    // checks every frame against the curve drawn over the model's values.
    void ExpectSong(const std::vector<double>& drawn) {
        ASSERT_EQ(synthesizer_.Seek(0, FROM_BEGIN), 0);
        GeneratedParameters<double> block(kBlock, 1);
        for (uint64_t first = 0; first < kFrames; first += kBlock) {
            ASSERT_EQ(synthesizer_.Read(kBlock, block), kBlock);
            for (uint64_t i = 0; i < kBlock; ++i) {
                const uint64_t frame = first + i;
                const double expected = frame < drawn.size() && drawn[frame] != UnspecifiedValue
                                            ? drawn[frame]
                                            : CountingSource::ValueOf(frame, 0);
                ASSERT_EQ(block.GetVector(i)[0], expected) << frame;
            }
        }
    }

    CountingSource model_{kFrames, 1};
};

}  // namespace

TEST_F(EditsWhileWorkersRun, EveryEditStopsTheWorkersBeforeItChangesWhatTheyRead) {
    std::vector<double> drawn(kFrames, UnspecifiedValue);
    ExpectSong(drawn);
    for (uint64_t edit = 1; edit <= 20; ++edit) {
        // Workers are still filling ahead when the edit comes.
        GeneratedParameters<double> block(kBlock, 1);
        ASSERT_EQ(synthesizer_.Seek(static_cast<int32_t>(edit * 37), FROM_BEGIN), static_cast<int64_t>(edit * 37));
        ASSERT_EQ(synthesizer_.Read(kBlock, block), kBlock);
        // Values within the C0 bounds.
        for (uint64_t frame = 90 * edit; frame < 90 * edit + 50; ++frame)
            drawn[frame] = static_cast<double>(edit) / 4.0;
        ASSERT_TRUE(synthesizer_.SetParameter(4, drawn));
        ExpectSong(drawn);
    }
    synthesizer_.StopGeneration();
    // The model ran once for the song: every edit released only the edited stage.
    EXPECT_EQ(model_.ReadsIn(0, kFrames), static_cast<int>(kFrames));
}
