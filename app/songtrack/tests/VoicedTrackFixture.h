#pragma once

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <vector>

#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/songtrack/tests/TrackSnapshot.h"

namespace cantelo {

namespace SongTrackTesting {

// A track on the stand-in engine that sings with a stand-in voice of its own, written
// before the track is made and set in SetUp.
class VoicedTrackTest : public ::testing::Test {
protected:
    explicit VoicedTrackTest(const juce::String& voiceName) : voice(MakeVoice(voiceName)) {}
    void SetUp() override { ASSERT_TRUE(wrapper().SetVoice(voice)); }

    // Writes values into the kind's store from the step on, the store sized to the
    // song first, and sends the curve to the engine.
    void SetCurve(int kind, int firstStep, const std::vector<double>& values) {
        wrapper().FitCurveStore(kind);
        std::vector<double>& store = *wrapper().GetCurveStore(kind);
        ASSERT_GE(firstStep, 0);
        ASSERT_LE(static_cast<size_t>(firstStep) + values.size(), store.size());
        std::copy(values.begin(), values.end(), store.begin() + firstStep);
        ASSERT_TRUE(wrapper().SendFrameParameterToEngine(kind));
    }
    // The store's value at the step, 0 past the song.
    double CurveAt(int kind, int step) {
        std::vector<double> values;
        wrapper().GetFrameParameters(kind, values, false, step, 1, false);
        return values.empty() ? 0.0 : values.front();
    }

    NWSingerWrapper& wrapper() { return track.wrapper; }
    Score& score() { return wrapper().GetScore(); }
    juce::UndoManager& undo() { return wrapper().GetUndoManager(); }
    TrackSnapshot Take() { return TrackSnapshot::Take(wrapper(), *track.engine); }

    juce::ValueTree voice;
    TestTrack track;
};

}  // namespace SongTrackTesting

}  // namespace cantelo
