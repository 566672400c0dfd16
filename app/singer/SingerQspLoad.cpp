// Loading one singer track of a song-data file: the score and, unlike the other
// score loads, the file's own timing, curves, global values, style mix and tuning.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/common/LanguageConstants.h"
#include "app/document/Score.h"
#include "app/document/ScoreForNWScore.h"
#include "app/singer/QspLoadActions.h"
#include "app/singer/Singer.h"
#include "app/songedits/AdjustmentChanges.h"
#include "app/songedits/CurveGrid.h"
#include "app/songedits/SongTrackCurves.h"
#include "engine/api/NWScore.h"
#include "synthesisdata/NWSingerData.h"

namespace cantelo {

namespace {

using SongTrackCurves::kNoUserValue;

// A global value of the file, or the voice's neutral value when the file has none or
// one that is not a number (a zero reference pitch reads as an infinite shift).
double GlobalOrDefault(double value, double fallback) {
    return value == kNoUserValue || !std::isfinite(value) ? fallback : value;
}

}  // namespace

bool Singer::ReadLoadedEmotionMix(const nwsynthesisdata::NWSingerData& data, std::vector<double>& ratios) const {
    return data.GetEmotion(ratios) == 0;
}

bool Singer::LoadQSP(nwsynthesisdata::NWSingerData& data, bool keepTempo, bool keepMarks, bool openTransaction) {
    if (!CanLoad() || !LoadedScoreFits(data.GetScore(), keepTempo)) return false;
    analysedLengthKnown.store(false);
    const EditBracket edit(*this);

    const std::array<double, 5> globals{
        GlobalOrDefault(data.GetTune(), 0.0), GlobalOrDefault(data.GetVibratoAmplitude(), 1.0),
        GlobalOrDefault(data.GetVibratoFrequency(), 1.0), GlobalOrDefault(data.GetAlpha(), 0.0),
        GlobalOrDefault(data.GetHusky(), 0.0)};
    std::vector<double> ratios;
    if (!ReadLoadedEmotionMix(data, ratios)) return false;
    // A mix with a value that is not a number is no mix: the track keeps its own.
    if (!std::all_of(ratios.begin(), ratios.end(), [](double r) { return std::isfinite(r); })) ratios.clear();
    const double shift = GlobalOrDefault(data.GetPitchShift(), 0.0);

    BufferForQSPLoadAction::Ptr buffer = new BufferForQSPLoadAction(*this, globals, ratios, shift);
    if (openTransaction) undoManager->beginNewTransaction(NEEDS_TRANS("Load QSP File"));
    if (!undoManager->perform(new ParameterChangeActionBeforeQSPLoad(buffer))) return false;

    const bool marksReplaced = !keepTempo || !keepMarks;
    if (marksReplaced && onBeginScoreReplace) onBeginScoreReplace(this);
    WriteLoadedScore(data.GetScore(), keepTempo, keepMarks);

    // The file's song on its own timeline: its timing and curves are times under its
    // own tempo map.
    Score fileScore(nullptr, nullptr, nullptr);
    {
        const int noteLanguage = SingerConstants::NoteLanguageFromLanguageID(
            static_cast<SingerConstants::VoiceLanguageID>(voiceLanguage), 0);
        Score::ScoreForNWScore adapter(fileScore, nullptr, noteLanguage, false, false);
        data.GetScore().CopyTo(adapter);
    }

    ExtractSpecialSymbolsFromLyrics(undoManager);
    if (marksReplaced && onEndScoreReplace) onEndScoreReplace(this);
    if (!undoManager->perform(new ParameterChangeActionAfterQSPLoad(buffer))) return false;

    std::vector<double> timings, fileTimings;
    GetDurationParameters(timings, true);
    data.GetParameter(nwsynthesisdata::NWSingerData::kTimingParameter, fileTimings);
    if (keepMarks) {
        TransferSavedTimings(fileTimings, timings, fileScore, keepTempo);
    } else {
        for (size_t i = 0; i < timings.size() && i < fileTimings.size(); ++i)
            if (fileTimings[i] != kNoUserValue)
                timings[i] = keepTempo ? RemapSavedTime(fileTimings[i], fileScore) : fileTimings[i];
    }
    if (!undoManager->perform(new DurationParameterChange(*this, timings, 0, false))) return false;

    for (const auto& curve : cantelo::CurveKinds) {
        std::vector<double> frames;
        data.GetParameter(static_cast<uint64_t>(curve.kind), frames);
        size_t dropped = 0;
        while (dropped < frames.size() && frames[dropped] == kNoUserValue) ++dropped;
        frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(dropped));
        std::vector<double> values;
        int first = 0;
        if (!frames.empty())
            FramesToCurveGrid(*fileScore.tempoTrack, frames, static_cast<int64_t>(dropped), values, first, -1);
        if (values.empty()) first = 0;
        if (!undoManager->perform(new FrameParameterChange(*this, curve.kind, values, first))) return false;
    }
    return true;
}

}  // namespace cantelo
