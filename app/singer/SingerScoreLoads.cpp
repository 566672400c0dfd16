/*
 * Brings a song from an SVP, UST or MusicXML source into the track as an undoable edit, and writes
 * the track out as MusicXML or into singer data. Each load first checks the song without touching
 * the score, then runs BeginLoad, WriteLoadedScore, the lyric steps and EndLoad. BeginLoad and
 * EndLoad share one buffer through their undo actions and must get the same marksReplaced, so that
 * the replace callbacks pair up. loadNotices gathers messages from both the check and the writing.
 */
#include <memory>

#include "app/common/CommonUtilities.h"
#include "app/common/LanguageConstants.h"
#include "app/common/LyricNotation.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/document/LoadedSongExtent.h"
#include "app/document/ScoreForNWScore.h"
#include "app/lyrics/DoReMiLyrics.h"
#include "app/singer/Singer.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songedits/SongLength.h"
#include "engine/api/NWScore.h"
#include "synthesisdata/NWSingerData.h"

namespace cantelo {

namespace {

const juce::Identifier kSpecialSymbol{"SpecialSymbol"};
constexpr const char* kNoNotesNotice = "The file holds no notes to load; the track was left as it was.";
constexpr juce::juce_wchar kIdeographicSpace = 0x3000;

// Blanks go from anywhere in the text, not just its ends, and both the ASCII and the ideographic
// space count: "la la" becomes "lala".
juce::String WithoutBlanks(const juce::String& text) {
    return text.removeCharacters(juce::String(" ") + juce::String::charToString(kIdeographicSpace));
}

std::unique_ptr<juce::InputStream> OpenSource(const juce::String& pathOrUrl) {
    const juce::URL url = pathOrUrl.contains("://") ? juce::URL(pathOrUrl) : juce::URL(juce::File(pathOrUrl));
    return CommonUtilities::CreateInputStream(url);
}

}  // namespace

BufferForParameterSaveAction::Ptr Singer::BeginLoad(const juce::String& transactionName, bool marksReplaced) {
    analysedLengthKnown.store(false);
    OpenEdit();
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 1, 1);
    // An empty name opens no transaction, so the steps join the one the caller already has open
    // and are undone together with it.
    if (transactionName.isNotEmpty()) undoManager->beginNewTransaction(transactionName);
    undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
    if (marksReplaced && onBeginScoreReplace) onBeginScoreReplace(this);
    return buffer;
}

void Singer::WriteLoadedScore(const nwsinger2::NWScore& loaded, bool keepTempo, bool keepMarks) {
    const int noteLanguage =
        SingerConstants::NoteLanguageFromLanguageID(static_cast<SingerConstants::VoiceLanguageID>(voiceLanguage), 0);
    Score::ScoreForNWScore adapter(score, undoManager, noteLanguage, keepTempo, keepMarks);
    loaded.CopyTo(adapter);
    loadNotices.addArray(adapter.notices);
}

// The song is copied into a LoadedSongExtent instead of the score, so a refusal leaves the notes
// alone and only adds a notice saying why.
bool Singer::LoadedScoreFits(const nwsinger2::NWScore& loaded, bool keepTempo) {
    loadNotices.clear();
    LoadedSongExtent extent(keepTempo);
    loaded.CopyTo(extent);
    extent.Finish();
    if (!extent.HasNotes()) {
        loadNotices.add(kNoNotesNotice);
        return false;
    }
    // The end is in clock ticks, whose length in seconds depends on tempo: at 960 ticks a quarter,
    // 1920 ticks last 1 second at 120 quarters a minute but 2 seconds at 60. The check therefore
    // uses the tempo map the song will have after the load.
    const TempoTrack& tempo = keepTempo ? GetTempoTrack() : extent.GetTempoTrack();
    if (SongEndFitsTrack(extent.GetEndClock(), tempo)) return true;
    loadNotices.add(SongEndTooLongNotice(extent.GetEndClock(), tempo, "the track was left as it was"));
    return false;
}

// CloseEdit comes last to match the OpenEdit in BeginLoad. A return between the two calls would
// leave the edit open, so the loads do all their refusing before BeginLoad.
void Singer::EndLoad(const BufferForParameterSaveAction::Ptr& buffer, bool marksReplaced) {
    if (marksReplaced && onEndScoreReplace) onEndScoreReplace(this);
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));
    CloseEdit();
}

bool Singer::LoadSVP(nwsynthesisdata::NWSingerData& data, bool keepTempo, bool keepMarks) {
    if (!CanLoad() || !LoadedScoreFits(data.GetScore(), keepTempo)) return false;
    const bool marksReplaced = !keepTempo || !keepMarks;
    const auto buffer = BeginLoad(NEEDS_TRANS("Load SVP File"), marksReplaced);
    WriteLoadedScore(data.GetScore(), keepTempo, keepMarks);
    ExtractSpecialSymbolsFromLyrics(undoManager);
    EndLoad(buffer, marksReplaced);
    return true;
}

bool Singer::LoadUST(nwsynthesisdata::NWSingerData& data, bool keepTempo, bool openTransaction) {
    if (!CanLoad() || !LoadedScoreFits(data.GetScore(), keepTempo)) return false;
    const bool marksReplaced = !keepTempo;
    const auto buffer = BeginLoad(openTransaction ? NEEDS_TRANS("Load UST File") : "", marksReplaced);
    WriteLoadedScore(data.GetScore(), keepTempo, false);
    ExtractSpecialSymbolsFromLyrics(undoManager);
    EndLoad(buffer, marksReplaced);
    return true;
}

bool Singer::LoadMusicXML(const juce::String& pathOrUrl, bool keepTempo, bool keepMarks, bool keyRelative,
                          const juce::String& defaultLyric, bool openTransaction) {
    if (!CanLoad()) return false;
    const std::unique_ptr<juce::InputStream> source = OpenSource(pathOrUrl);
    if (source == nullptr) return false;
    juce::MemoryBlock bytes;
    source->readIntoMemoryBlock(bytes);
    nwsinger2::NWScore loaded;
    // Reading and parsing finish before BeginLoad, so an empty or malformed source returns without
    // a transaction or any change to the score.
    if (bytes.isEmpty() || loaded.LoadMusicXml(bytes.getData(), bytes.getSize()) != 0) return false;
    if (!LoadedScoreFits(loaded, keepTempo)) return false;

    const bool marksReplaced = !keepTempo || !keepMarks;
    const auto buffer = BeginLoad(openTransaction ? NEEDS_TRANS("Load MusicXML") : "", marksReplaced);
    WriteLoadedScore(loaded, keepTempo, keepMarks);
    ExtractSpecialSymbolsFromLyrics(nullptr);
    NameNotesLoadedFromMusicXml(keyRelative, defaultLyric);
    EndLoad(buffer, marksReplaced);
    return true;
}

// Words lose the blanks a notation program left in them; a note without a lyric
// continues a tied note, takes the default lyric or sings its solfège name.
void Singer::NameNotesLoadedFromMusicXml(bool keyRelative, const juce::String& defaultLyric) {
    // -1 cannot equal a first clock of 0, so an opening note without a lyric still gets named.
    // After that, an empty note is a continuation when it starts exactly where the note before it
    // ended, whatever its pitch: after a note from 0 to 480, an empty one at 480 stays empty,
    // while an empty one at 1200 gets a name.
    int previousEnd = -1;
    for (auto note : score.noteTrack.tree) {
        const int clock = ToIntSafely(note[ScoreIds::Clock]);
        const int end = clock + ToIntSafely(note[ScoreIds::Duration]);
        const juce::String lyric = ToTextSafely(note[ScoreIds::Lyric]);
        if (lyric.isNotEmpty()) {
            const juce::String word = SingerConstants::GetLyricPart(lyric);
            const juce::String cleaned = WithoutBlanks(word);
            if (cleaned != word)
                note.setProperty(ScoreIds::Lyric, SingerConstants::ReplaceLyricPart(lyric, cleaned), nullptr);
        } else if (clock != previousEnd) {
            if (defaultLyric.isNotEmpty()) {
                note.setProperty(ScoreIds::Lyric, defaultLyric, nullptr);
            } else {
                note.setProperty(ScoreIds::DoReMi, true, nullptr);
                ApplyDoReMiLyric(note, ToIntSafely(note[ScoreIds::NoteLanguage]), voiceLanguage, *score.keyTrack,
                                 keyRelative);
            }
        }
        previousEnd = end;
    }
}

bool Singer::SaveScore(const juce::String& path) {
    nwsinger2::NWScore written;
    if (!score.WriteToEngineScore(written, voiceInformation.getChildWithName(kSpecialSymbol), false, false))
        return false;
    return written.SaveMusicXml(path.toStdString()) == 0;
}

// A false return can leave data partly filled, since the score, timings, curves and global values
// are set one after another.
bool Singer::WriteSingerData(nwsynthesisdata::NWSingerData& data) {
    constexpr double kUnset = -2e10;
    constexpr double kOpenBound = -1e10;
    constexpr int kCurveKinds[] = {7, 8, 9, 10, 6, 12};
    nwsinger2::NWScore written;
    if (!score.WriteToEngineScore(written, voiceInformation.getChildWithName(kSpecialSymbol), false, false) ||
        data.SetScore(written) != 0)
        return false;

    std::vector<double> timings, defaults;
    GetDurationParameters(timings, false);
    GetDurationParameters(defaults, true);
    // A timing equal to its default is stored as unset: timings {0.5, 1.2} against defaults {0.5,
    // 1.0} become {-2e10, 1.2}. The comparison is exact, so even a tiny difference keeps the
    // value.
    for (size_t i = 0; i < timings.size() && i < defaults.size(); ++i)
        if (timings[i] == defaults[i]) timings[i] = kUnset;
    if (data.SetParameter(nwsynthesisdata::NWSingerData::kTimingParameter, timings) != 0) return false;

    // The same number picks the curve in the track and the parameter in data. An empty curve is
    // skipped, which leaves that parameter as it was.
    for (const int kind : kCurveKinds) {
        std::vector<double> curve;
        ReadFrameParameters(kind, curve, false, kOpenBound, kOpenBound, false);
        if (!curve.empty() && data.SetParameter(static_cast<uint64_t>(kind), curve) != 0) return false;
    }
    if (data.SetTune(GetGlobalParameter(ISingerEngine::Tune)) != 0 ||
        data.SetVibratoAmplitude(GetGlobalParameter(ISingerEngine::VibratoAmplitude)) != 0 ||
        data.SetVibratoFrequency(GetGlobalParameter(ISingerEngine::VibratoFrequency)) != 0 ||
        data.SetAlpha(GetGlobalParameter(ISingerEngine::Alpha)) != 0 ||
        data.SetHusky(GetGlobalParameter(ISingerEngine::Husky)) != 0)
        return false;
    std::vector<double> ratios;
    GetGlobalInterpolationRatio(ratios);
    if (!ratios.empty() && data.SetEmotion(ratios) != 0) return false;
    return data.SetPitchShift(GetTuningPitch()) == 0;
}

}  // namespace cantelo
