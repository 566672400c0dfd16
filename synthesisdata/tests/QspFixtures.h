#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/INWScore.h"

#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataEntry.h"

// Singer data with every global set and all seven curves, with repeat runs,
// gaps and no-data runs.
inline void FillSingerData(nwsynthesisdata::NWSingerData& data) {
    using namespace nwsynthesisdata;
    constexpr double U = kUnsetValue;
    constexpr double N = kNoDataValue;
    data.SetAlpha(1.0);
    data.SetHusky(0.25);
    data.SetTune(-0.5);
    data.SetPitchShift(0.0);
    data.SetVibratoAmplitude(0.0);
    data.SetVibratoFrequency(1.5);
    data.SetEmotion({0.25, 0.75});
    data.SetParameter(NWSingerData::kTimingParameter, {1, 1, 1, U, 2});
    data.SetParameter(NWSingerData::kLogF0Parameter, {U, U, 5.5, 5.5, N, N, N, 5.25});
    data.SetParameter(NWSingerData::kC0Parameter, {0.5});
    data.SetParameter(NWSingerData::kVibratoAmplitudeParameter, {N, N});
    data.SetParameter(NWSingerData::kVibratoFrequencyParameter, {U, U, U});
    data.SetParameter(NWSingerData::kAlphaParameter, {0.5, 0.5, N, U, -0.25});
    data.SetParameter(NWSingerData::kHuskyParameter, {0.125, U, 0.125, 0.125});
}

// The calls a score makes for: tempo 120 and 4/4 at 0, a key and a dynamics
// mark, a slurred two-note word, a tied chain of three with phonetic lyrics,
// a breath note in Korean, a staccato accent in lastLanguage (by default one
// the project file cannot name, which it writes as an empty code and reads back
// as none), and a tempo change in the middle.
inline void FillScore(nwsinger2::INWScore& score, uint64_t lastLanguage = 7) {
    score.AddTempoMark(120);
    score.AddBeatMark(4, 4);
    score.AddKeyMark(1, -3);
    score.AddDynamicsMark(7);
    score.AddRest(960);
    score.AddNote(480, "ka", 60, false, false, 0, 1, 1, false, 1);
    score.AddNote(480, "ze", 62, false, false, 0, 2, 2, false, 1);
    score.AddNote(480, "la[l a]", 64, false, false, 1, 0, 3, false, 0);
    score.AddTempoMark(90.5);
    score.AddNote(960, "", 64, false, false, 0, 0, 3, false, 0);
    score.AddNote(480, "[a]", 64, false, false, 2, 0, 3, false, 0);
    score.AddNote(960, "sa", 67, false, false, 0, 0, 0, true, 5);
    score.AddRest(480);
    score.AddNote(240, "do", 72, true, true, 0, 0, 3, false, lastLanguage);
}

inline nwsynthesisdata::NWAudioEvent AudioEvent(double start, const std::string& path) {
    nwsynthesisdata::NWAudioEvent event;
    event.startTime = start;
    event.path = path;
    return event;
}
