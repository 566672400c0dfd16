// A track's curve stores as plain data: reading steps of a song of a given length, and
// their saved forms, with no engine.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/document/GlobalParameterTables.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/CurveStores.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SameBitRuns.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/tests/IdleTrack.h"

namespace cantelo {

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
    EXPECT_TRUE(param.getChild(0).hasType(cantelo::CurveKinds[1].controlPointId));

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
    param.appendChild(EncodeCurveSegment(cantelo::CurveKinds[0].valueId, frames, 0, -1), nullptr);
    CurveStores stores;
    const TempoTrack tempo;
    stores.LoadSavedForms(param, tempo);
    const std::vector<double>& volume = *stores.Find(kStoredVolume);
    ASSERT_GE(volume.size(), 18u);
    for (size_t i = 0; i < 18; ++i) EXPECT_DOUBLE_EQ(volume[i], 0.25) << i;
    EXPECT_TRUE(stores.Find(kStoredPitch)->empty());
}

TEST(CurveStoresTest, ASavedRunStartsAtTheCurvesFirstUserValue) {
    juce::ValueTree param(ParameterTreeIds::Parameter);
    param.appendChild(
        EncodeCurveSegment(cantelo::CurveKinds[1].controlPointId, {kUnset, kUnset, 5.1, kUnset, 5.3}, 0, -1), nullptr);
    const TempoTrack tempo;
    int first = -1;
    EXPECT_EQ(CurveStores::SavedRun(param, cantelo::CurveKinds[1], tempo, first),
              (std::vector<double>{5.1, kUnset, 5.3}));
    EXPECT_EQ(first, 2);
    first = -1;
    EXPECT_TRUE(CurveStores::SavedRun(param, cantelo::CurveKinds[0], tempo, first).empty());  // not saved
    EXPECT_EQ(first, 0);

    juce::ValueTree unset(ParameterTreeIds::Parameter);
    unset.appendChild(EncodeCurveSegment(cantelo::CurveKinds[1].controlPointId, {kUnset, kUnset}, 0, -1), nullptr);
    first = -1;
    EXPECT_TRUE(CurveStores::SavedRun(unset, cantelo::CurveKinds[1], tempo, first).empty());
    EXPECT_EQ(first, 0);
}

// A track whose curves are its stores, a song of frameCount grid steps, and a count of
// the runs read through its overridable reading.
class StoreTrack : public IdleTrack {
public:
    int GetFrameCount() override { return frameCount; }
    void GetFrameParameters(int kind, std::vector<double>& out, bool, int first, int count, bool) override {
        runsRead.push_back({first, count});
        stores.ReadSteps(kind, frameCount, first, count, out);
    }

    int frameCount = 40;
    std::vector<std::pair<int, int>> runsRead;
};

TEST(CurveStoresTest, TheUserFramesOfAWholeCurveComeFromItsStoreAndOfAStretchThroughTheTracksReading) {
    using SongTrackCurves::kNone;
    StoreTrack track;
    *track.stores.Find(kStoredPitch) = {5.0, 5.0, 5.0, 5.0};
    std::vector<double> whole;
    CurveStores::ReadUserFrames(track, kStoredPitch, kNone, kNone, whole);
    EXPECT_TRUE(track.runsRead.empty());
    EXPECT_EQ(track.stores.Find(kStoredPitch)->size(), 40u);  // brought to the song's length
    ASSERT_FALSE(whole.empty());
    EXPECT_DOUBLE_EQ(whole.front(), 5.0);

    // From the song's second half on: through the track's reading, from step 20 to its end.
    const double half = track.GetTempoTrack().ClockToSeconds(20 * SongTrackCurves::kTicksPerCurveStep);
    std::vector<double> stretch;
    CurveStores::ReadUserFrames(track, kStoredPitch, half, kNone, stretch);
    EXPECT_EQ(track.runsRead, (std::vector<std::pair<int, int>>{{20, 20}}));
    ASSERT_FALSE(stretch.empty());
    EXPECT_EQ(stretch.front(), kUnset);

    // So is a stretch from the song's start that ends before the song does.
    track.runsRead.clear();
    *track.stores.Find(kStoredVolume) = {0.5};
    std::vector<double> early;
    CurveStores::ReadUserFrames(track, kStoredVolume, kNone, half, early);
    EXPECT_EQ(track.runsRead, (std::vector<std::pair<int, int>>{{0, 20}}));
    ASSERT_FALSE(early.empty());
    EXPECT_DOUBLE_EQ(early.front(), 0.5);
}

TEST(CurveStoresTest, AWholeCurveReadAgainGivesWhatAFreshReadingGives) {
    using SongTrackCurves::kNone;
    StoreTrack track;
    // Written where the stores are told the whole may have changed.
    const auto pitch = [&track]() -> std::vector<double>& { return *track.stores.Find(kStoredPitch); };
    pitch() = {5.0, kUnset, 5.2, 5.3};
    const auto expectFreshReading = [&](const char* step) {
        std::vector<double> kept{-1.0}, fresh;
        track.stores.ReadWholeUserFrames(track, kStoredPitch, kept);
        std::vector<double> storeAfterKept = *track.stores.Held(kStoredPitch);
        CurveStores::ReadUserFrames(track, kStoredPitch, kNone, kNone, fresh);
        EXPECT_FALSE(fresh.empty()) << step;
        EXPECT_EQ(kept, fresh) << step;
        EXPECT_EQ(storeAfterKept, *track.stores.Held(kStoredPitch)) << step;
    };
    expectFreshReading("first reading");
    expectFreshReading("read again unchanged");
    pitch()[1] = 5.1;
    expectFreshReading("a value changed");
    pitch()[39] = 6.0;
    expectFreshReading("the last value changed");
    pitch()[2] = 0.0;
    expectFreshReading("a zero");
    pitch()[2] = -0.0;
    expectFreshReading("the zero's sign changed");
    track.frameCount = 200;
    expectFreshReading("the song grew past a block of compared values");
    pitch()[150] = 5.5;
    expectFreshReading("a value changed past the first block");
    track.frameCount = 60;
    expectFreshReading("the song shrank to 60");
    track.frameCount = 30;
    expectFreshReading("the song shrank");
    track.GetTempoTrack().Add(TempoTrack::MakeEvent(100, 60.0), nullptr);
    expectFreshReading("the tempo changed");
    pitch().clear();
    expectFreshReading("no value left");
    track.frameCount = 0;
    std::vector<double> none{1.0};
    track.stores.ReadWholeUserFrames(track, kStoredPitch, none);
    EXPECT_TRUE(none.empty());
}

// A store as an undo record's copy describes it.
std::vector<double> ExpandedSavedCurve(const CurveStores::Saved& saved) {
    std::vector<double> values(saved.length, kUnset);
    std::copy(saved.values.begin(), saved.values.end(), values.begin() + static_cast<std::ptrdiff_t>(saved.first));
    return values;
}

// Random writes through every call, saved curves loaded over the stores, undo records
// taken and put back in any order, and whole readings, on stores that follow their writes and on stores that look at
// everything whole: the two hold the same bits throughout, every record puts back
// exactly what it took, and every reading gives what a fresh one gives.
TEST(CurveStoresTest, StoresFollowingTheirWritesHoldAndReadWhatStoresReadWholeDo) {
    using SongTrackCurves::kNone;
    StoreTrack followed, whole;
    whole.stores.FollowWrites(false);
    struct Record {
        int kind = 0;
        CurveStores::SharedSaved saved;
        uint64_t at = 0;
    };
    std::vector<Record> records[2];
    uint64_t lastMaking[2][2] = {};
    juce::Random random(9830);
    const double palette[] = {kUnset, kUnset, 0.0, -0.0, 5.25, 5.5, 6.0};
    int differing = 0, badRestores = 0, badReadings = 0, shared = 0, framesKept = 0;
    for (int step = 0; step < 4000; ++step) {
        const int kindIndex = random.nextInt(5) == 0 ? 1 : 0;
        const int kind = kindIndex == 1 ? kStoredVolume : kStoredPitch;
        const int op = random.nextInt(13);
        const size_t length = static_cast<size_t>(random.nextInt(400));
        const int at = random.nextInt(400);
        std::vector<double> stroke(static_cast<size_t>(1 + random.nextInt(random.nextBool() ? 8 : 150)));
        for (double& v : stroke) v = palette[random.nextInt(7)];
        const size_t pick = static_cast<size_t>(random.nextInt(8));
        const int frameCount = 10 + random.nextInt(390);
        // A saved track's curves, as a project or a host's state brings them over the stores.
        juce::ValueTree savedForms(ParameterTreeIds::Parameter);
        if (op == 11) {
            CurveStores saved;
            std::vector<double>& store = *saved.Find(kind);
            store.assign(static_cast<size_t>(at), kUnset);
            store.insert(store.end(), stroke.begin(), stroke.end());
            saved.AppendSavedForms(savedForms);
        }
        std::vector<double> frames[2];
        for (int t = 0; t < 2; ++t) {
            StoreTrack& track = t == 0 ? followed : whole;
            CurveStores& stores = track.stores;
            std::vector<Record>& kept = records[t];
            switch (op) {
                case 0: stores.Resize(kind, length); break;
                case 1:
                    if (at % 4 == 0) stores.Clear(kind);
                    break;
                case 2:
                case 3: {
                    juce::ValueTree segment = EncodeCurveSegment(cantelo::CurveKinds[1].controlPointId, stroke, 0, -1);
                    if (segment.isValid()) segment.setProperty(ParameterTreeIds::Index, at, nullptr);
                    stores.WriteSegment(kind, segment);
                    break;
                }
                case 4: {
                    std::vector<double>& store = *stores.Find(kind);
                    if (!store.empty()) store[static_cast<size_t>(at) % store.size()] = stroke.front();
                    break;
                }
                case 5: {
                    Record taken{kind, stores.Save(kind), stores.Revision(kind)};
                    for (const Record& r : kept) shared += t == 0 && r.saved == taken.saved ? 1 : 0;
                    kept.push_back(taken);
                    if (kept.size() > 8) kept.erase(kept.begin());
                    break;
                }
                case 6:
                case 7: {
                    if (kept.empty()) break;
                    Record& r = kept[pick % kept.size()];
                    r.at = stores.Restore(r.kind, r.saved, r.at);
                    if (!SameBitRuns::Same(*stores.Held(r.kind), ExpandedSavedCurve(*r.saved))) ++badRestores;
                    break;
                }
                case 8:
                case 9: {
                    std::vector<double> scratch, fresh;
                    uint64_t making = 0;
                    frames[t] = stores.WholeUserFrames(track, kind, scratch, &making);
                    if (t == 0 && making != 0 && making == lastMaking[t][kindIndex]) ++framesKept;
                    lastMaking[t][kindIndex] = making;
                    CurveStores::ReadUserFrames(track, kind, kNone, kNone, fresh);
                    if (!SameBitRuns::Same(frames[t], fresh)) ++badReadings;
                    break;
                }
                case 10: {
                    std::vector<double> steps;
                    stores.ReadSteps(kind, track.frameCount, at, 30, steps);
                    break;
                }
                case 11: stores.LoadSavedForms(savedForms, track.GetTempoTrack()); break;
                default: track.frameCount = frameCount; break;
            }
        }
        if (!SameBitRuns::Same(frames[0], frames[1])) ++badReadings;
        for (int k : {kStoredPitch, kStoredVolume})
            if (!SameBitRuns::Same(*followed.stores.Held(k), *whole.stores.Held(k))) ++differing;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(badRestores, 0);
    EXPECT_EQ(badReadings, 0);
    // The followed stores did share copies and keep frames, not only read whole.
    EXPECT_GT(shared, 50);
    EXPECT_GT(framesKept, 50);
}

}  // namespace

}  // namespace cantelo
