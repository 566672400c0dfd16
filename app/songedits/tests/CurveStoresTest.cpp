// A track's curve stores as plain data: reading steps of a song of a given length, and
// their saved forms, with no engine.
#include <gtest/gtest.h>

#include <vector>

#include "app/document/GlobalParameterTables.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/CurveStores.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SongTrackCurves.h"

namespace {

constexpr int kStoredPitch = 8;
constexpr int kStoredVolume = 7;
constexpr double kUnset = SongTrackCurves::kNoUserValue;

TEST(CurveStoresTest, KindsWithoutACurveHaveNoStoreAndReadNothing) {
    CurveStores stores;
    EXPECT_EQ(stores.Find(SongTrackCurves::kTimingKind), nullptr);
    EXPECT_NE(stores.Find(kStoredPitch), nullptr);
    std::vector<double> out{1.0};
    stores.ReadSteps(SongTrackCurves::kTimingKind, 10, 0, 5, out);
    EXPECT_TRUE(out.empty());
}

TEST(CurveStoresTest, ReadStepsCutsAtTheSongsEndAndBringsAStoreWithValuesToItsLength) {
    struct Case {
        std::vector<double> store;
        int length, first, count;
        std::vector<double> expected;
        size_t storeSizeAfter;
    };
    const std::vector<Case> cases{
        {{}, 4, 1, 10, {kUnset, kUnset, kUnset}, 0},     // empty: no user value, stays empty
        {{0.5, 0.6}, 4, 1, 2, {0.6, kUnset}, 4},         // grown to the song's length
        {{0.5, 0.6, 0.7, 0.8}, 2, 0, 5, {0.5, 0.6}, 2},  // cut to it
        {{0.5}, 4, 4, 1, {}, 4},                         // first at the end
        {{0.5}, 4, -1, 2, {}, 1},                        // negative first reads nothing
        {{0.5}, 4, 0, 0, {}, 1},                         // and so does no count
    };
    for (const auto& c : cases) {
        CurveStores stores;
        *stores.Find(kStoredPitch) = c.store;
        std::vector<double> out;
        stores.ReadSteps(kStoredPitch, c.length, c.first, c.count, out);
        EXPECT_EQ(out, c.expected) << c.length << " " << c.first << " " << c.count;
        EXPECT_EQ(stores.Find(kStoredPitch)->size(), c.storeSizeAfter);
    }
}

TEST(CurveStoresTest, SavedFormsNameOnlyStoresWithValuesAndReadBackAsTheyWere) {
    CurveStores stores;
    *stores.Find(kStoredPitch) = {kUnset, 5.1, 5.1, kUnset, 5.3};
    *stores.Find(kStoredVolume) = {kUnset, kUnset};
    juce::ValueTree param(ParameterTreeIds::Parameter);
    stores.AppendSavedForms(param);
    ASSERT_EQ(param.getNumChildren(), 1);
    EXPECT_TRUE(param.getChild(0).hasType(::CurveKinds[1].controlPointId));

    CurveStores loaded;
    *loaded.Find(kStoredVolume) = {0.9};  // what a store held before goes
    const TempoTrack tempo;
    loaded.LoadSavedForms(param, tempo);
    EXPECT_EQ(*loaded.Find(kStoredPitch), (std::vector<double>{kUnset, 5.1, 5.1, kUnset, 5.3}));
    EXPECT_TRUE(loaded.Find(kStoredVolume)->empty());
}

TEST(CurveStoresTest, ACurveSavedAsFramesIsResampledOntoTheGrid) {
    // Frames of 5 ms at 120 quarter notes a minute: 0.005 s is 9.6 ticks, so 20 frames
    // of one value reach past tick 190.
    const std::vector<double> frames(20, 0.25);
    juce::ValueTree param(ParameterTreeIds::Parameter);
    param.appendChild(EncodeCurveSegment(::CurveKinds[0].valueId, frames, 0, -1), nullptr);
    CurveStores stores;
    const TempoTrack tempo;
    stores.LoadSavedForms(param, tempo);
    const std::vector<double>& volume = *stores.Find(kStoredVolume);
    ASSERT_GE(volume.size(), 18u);
    for (size_t i = 0; i < 18; ++i) EXPECT_DOUBLE_EQ(volume[i], 0.25) << i;
    EXPECT_TRUE(stores.Find(kStoredPitch)->empty());
}

}  // namespace
