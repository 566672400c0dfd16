// Loading a saved track into this one as one undoable step, and carrying the saved
// timing over to the phonemes the track sings now.
#include <algorithm>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/GlobalParameterTables.h"
#include "app/songedits/AdjustmentChanges.h"
#include "app/songedits/CurveGrid.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/PhonemeSegments.h"
#include "app/songedits/SavedTimings.h"
#include "app/songedits/SongLength.h"
#include "app/songedits/TimingDifferences.h"
#include "app/songtrack/AnalyzerLanguageList.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/ProjectLoadActions.h"
#include "app/songtrack/SongTrackActions.h"
#include "app/songtrack/SongTrackTreeIds.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWScore.h"

using namespace SongTrackCurves;
using namespace SongTrackTreeIds;

namespace {

const juce::Identifier kSignerConfig{"SignerConfig"};

// A curve of the saved tree on the grid: its grid form, else its frame form moved
// onto the grid through the saved song's tempo.
std::vector<double> SavedCurve(const juce::ValueTree& param, const CurveKind& curve, const TempoTrack& tempo) {
    std::vector<double> values;
    const juce::ValueTree grid = param.getChildWithName(curve.controlPointId);
    const juce::ValueTree frameForm = param.getChildWithName(curve.valueId);
    if (grid.isValid()) {
        DecodeCurveSegment(grid, values);
    } else if (frameForm.isValid()) {
        std::vector<double> frames, converted;
        DecodeCurveSegment(frameForm, frames);
        int first = 0;
        FramesToCurveGrid(tempo, frames, 0, converted, first, -1);
        if (first >= 0 && !converted.empty()) {
            values.assign(static_cast<size_t>(first), kNoUserValue);
            values.insert(values.end(), converted.begin(), converted.end());
        }
    }
    return values;
}

// The timing values the segments take: only those are ever carried over.
int TimingReach(const std::vector<PhonemeSegment>& segments) {
    int reach = 0;
    for (const PhonemeSegment& segment : segments) reach = std::max(reach, segment.end);
    return reach;
}

// The saved timing up to reach: a saved length past it, which a small file can make
// as long as it likes, costs nothing.
std::vector<double> SavedTimingsWithin(const juce::ValueTree& timing, int reach) {
    juce::ValueTree bounded = timing;
    if (GetTimingDifferenceLength(timing) > reach) {
        bounded = timing.createCopy();
        bounded.setProperty(ParameterTreeIds::Length, reach, nullptr);
    }
    std::vector<double> saved(static_cast<size_t>(std::max(GetTimingDifferenceLength(bounded), 0)), kNoUserValue);
    ApplyTimingDifferences(bounded, saved);
    return saved;
}

bool HasPastAnalyzedPhonemes(const NoteTrack& notes) {
    for (const auto& note : notes.tree)
        if (note.hasProperty(ScoreIds::PastAnalyzedPhoneme)) return true;
    return false;
}

}  // namespace

bool NWSingerWrapper::LoadProject(const juce::ValueTree& tree, const juce::ValueTree& newVoiceInformation,
                                  bool keepMarks, bool transferTimings, bool newTransaction) {
    loadNotices.clear();
    if (!tree.isValid()) return false;
    // The saved song on its own timeline, for its length, timing and curves.
    Score savedScore(nullptr, nullptr, nullptr);
    juce::ValueTree song = tree.getChildWithName(kSong).createCopy();
    if (song.isValid()) savedScore.LoadFromSong(song, nullptr, false, false);
    const TempoTrack& songTempo = keepMarks ? GetTempoTrack() : *savedScore.tempoTrack;
    if (!SongFitsTrack(savedScore.noteTrack, songTempo)) {
        loadNotices.add(SongTooLongNotice(savedScore.noteTrack, songTempo, "the track was left as it was"));
        return false;
    }
    const EditBracket edit(*this);
    analysedLengthKnown.store(false);

    const juce::ValueTree savedGlobals = tree.getChildWithName(kGlobalParameters);
    std::array<double, 5> globals{};
    for (const auto& [property, kind] : GlobalParameterIndices)
        globals[static_cast<size_t>(kind)] = static_cast<double>(savedGlobals.getProperty(property, 0.0));
    BufferForProjectLoadAction::Ptr buffer = new BufferForProjectLoadAction(*this, globals, GetTuningPitch());
    if (newTransaction) undoManager->beginNewTransaction(NEEDS_TRANS("Load Project"));
    undoManager->perform(new ParameterChangeActionBeforeProjectLoad(*this, buffer));

    const bool replacing = !(keepMarks && transferTimings);
    if (replacing && onBeginScoreReplace) onBeginScoreReplace(this);

    // The saved score's load sorted the song and took copies of its events: the track
    // takes its own copies from the same tree.
    if (song.isValid()) score.LoadFromSong(song, undoManager, keepMarks, transferTimings);
    const juce::var& mode = tree.getChildWithName(kSignerConfig)[kRomajiMode];
    // The saved mode holds even when the voice being replaced cannot analyse in it: the
    // voice change below takes the analyser of the loaded voice in that mode.
    if (mode.isBool() && !undoManager->perform(new RomajiModeChange(*this, static_cast<bool>(mode))))
        SetRomajiMode(static_cast<bool>(mode));
    undoManager->perform(new VoiceChange(*this, newVoiceInformation));

    if (replacing && onEndScoreReplace) onEndScoreReplace(this);
    // The notes are made final before the one analysis that hands them to the engine:
    // a saved past phoneme is dropped where the lyric alone now gives it, and notes without
    // a language take the voice's.
    if (HasPastAnalyzedPhonemes(score.noteTrack)) WriteDefaultPhonemes();
    score.ClearPastAnalyzedPhonemes(
        static_cast<bool>(song.getChildWithName(kScore).getProperty(kPhonemeSeparatedBySyllable, false)));
    score.SetDefaultNoteLanguage(NoteLanguageFromVoiceLanguageId(voiceLanguage));
    undoManager->perform(new ParameterChangeActionAfterProjectLoad(*this, buffer));
    score.sendChangeMessage();

    const juce::ValueTree param = tree.getChildWithName(ParameterTreeIds::Parameter);
    if (param.isValid()) {
        if (param.hasProperty(ParameterTreeIds::VocoderLogF0))
            undoManager->perform(
                new VocoderLogF0ShiftChange(*this, static_cast<double>(param[ParameterTreeIds::VocoderLogF0])));
        const juce::ValueTree timing = param.getChildWithName(ParameterTreeIds::Timing);
        if (timing.isValid()) {
            std::vector<double> defaults;
            GetDurationParameters(defaults, true);
            std::vector<double> timings = defaults;
            if (transferTimings) {
                std::vector<PhonemeSegment> savedSegments;
                if (SavedPhonemeSegments(savedScore, savedSegments))
                    CarrySavedTimings(SavedTimingsWithin(timing, TimingReach(savedSegments)), savedSegments,
                                      *savedScore.tempoTrack, phonemeLabels, score.noteTrack, GetTempoTrack(),
                                      keepMarks, timings);
            } else {
                std::vector<double> saved(defaults.size(), kNoUserValue);
                ApplyTimingDifferences(timing, saved);
                for (size_t i = 0; i < saved.size(); ++i)
                    if (saved[i] != kNoUserValue) timings[i] = keepMarks ? RemapSavedTime(saved[i], savedScore)
                                                                         : saved[i];
            }
            undoManager->perform(new DurationParameterChange(*this, timings, 0, false));
        }
        for (const auto& curve : ::CurveKinds) {
            std::vector<double> values = SavedCurve(param, curve, *savedScore.tempoTrack);
            size_t first = 0;
            while (first < values.size() && values[first] == kNoUserValue) ++first;
            if (first == values.size()) {
                values.clear();
                first = 0;
            } else {
                values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(first));
            }
            undoManager->perform(new FrameParameterChange(*this, curve.kind, values, static_cast<int>(first)));
        }
    }

    juce::ValueTree config = tree.getChildWithName(kSignerConfig);
    if (config[kSnapShot].isString() && fileRenders.GetFreeze().FindRender(config[kSnapShot].toString()) == 0) {
        Unfreeze();
        config.removeProperty(kSnapShot, nullptr);
    }
    return true;
}

bool NWSingerWrapper::WriteDefaultPhonemes() {
    if (analyzer == nullptr || !voiceInformation.isValid()) return false;
    try {
        return ApplyLyricsAloneAnalysedAgain(voiceInformation.getChildWithName(kSpecialSymbol));
    } catch (...) {
        return false;
    }
}

double NWSingerWrapper::RemapSavedTime(double seconds, const Score& savedScore) const {
    return SavedTimeOnTempo(seconds, *savedScore.tempoTrack, GetTempoTrack());
}

void NWSingerWrapper::TransferSavedTimings(const std::vector<double>& saved, std::vector<double>& current,
                                           Score& savedScore, bool tempoRemap) {
    std::vector<PhonemeSegment> savedSegments;
    if (SavedPhonemeSegments(savedScore, savedSegments))
        CarrySavedTimings(saved, savedSegments, *savedScore.tempoTrack, phonemeLabels, score.noteTrack,
                          GetTempoTrack(), tempoRemap, current);
}

bool NWSingerWrapper::SavedPhonemeSegments(Score& savedScore, std::vector<PhonemeSegment>& segments) {
    segments.clear();
    if (analyzer == nullptr) return false;
    nwsinger2::NWScore engineScore;
    if (!savedScore.WriteToEngineScore(engineScore, voiceInformation.getChildWithName(kSpecialSymbol), true, false))
        return false;
    std::vector<std::string> savedLabels;
    try {
        nwsinger2::NWAnalyzedScore analysed;
        {
            const juce::ScopedLock analyserLock(analyzer->lock);
            if (analyzer->analyzer.Analyze(engineScore, analysed) != 0) return false;
        }
        std::vector<uint64_t> inNote, inSyllable;
        analysed.GetPhonemes(savedLabels, true);
        analysed.GetPositionsInNote(inNote);
        analysed.GetPositionsInSyllable(inSyllable);
        savedScore.ApplyAnalyzedPhonemes(savedLabels, inNote, inSyllable, false);
    } catch (...) {
        return false;
    }
    if (!BuildPhonemeSegments(savedLabels, savedScore.noteTrack, segments)) segments.clear();
    return true;
}
