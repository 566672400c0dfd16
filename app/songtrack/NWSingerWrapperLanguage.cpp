// The track's language settings: reading Latin letters as romaji, and giving notes a
// language the voice sings.
#include <algorithm>

#include "app/common/LyricNotation.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/AnalyzerLanguageList.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackActions.h"

namespace {

constexpr int kJapaneseNote = 1;

bool IsAsciiOnly(const juce::String& text) {
    for (const auto c : text)
        if (static_cast<uint32_t>(c) > 0x7f) return false;
    return true;
}

bool IsHyphensOnly(const juce::String& text) {
    return text.isNotEmpty() && text.containsOnly("-");
}

// A Japanese note written in Latin letters, without phonemes of its own: its reading
// changes with the mode unless its phonemes are written out.
bool RewritesForRomajiChange(const juce::ValueTree& note) {
    const juce::String lyric = ToTextSafely(note[ScoreIds::Lyric]);
    if (lyric.isEmpty() || ToIntSafely(note[ScoreIds::NoteLanguage]) != kJapaneseNote) return false;
    if (SingerConstants::GetPhonemePart(lyric).isNotEmpty()) return false;
    const juce::String base = SingerConstants::GetLyricPart(lyric);
    return base.isNotEmpty() && IsAsciiOnly(base) && !IsHyphensOnly(base);
}

}  // namespace

bool NWSingerWrapper::ChangeAlphabetAnalysisSettings(bool mode) {
    if (mode == romajiMode) return true;
    const EditBracket edit(*this);
    analysedLengthKnown.store(false);
    undoManager->beginNewTransaction(NEEDS_TRANS("Change Alphabet Analysis Settings"));
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 0);
    undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));

    std::vector<int> indices;
    std::vector<juce::ValueTree> rewritten;
    for (int i = 0; i < score.noteTrack.GetNumEvents(); ++i) {
        juce::ValueTree note = score.noteTrack.GetEvent(i);
        if (!RewritesForRomajiChange(note)) continue;
        const juce::String base = SingerConstants::GetLyricPart(ToTextSafely(note[ScoreIds::Lyric]));
        note.setProperty(ScoreIds::Lyric,
                         SingerConstants::MakeLyricWithPhonemes(base, ToTextSafely(note[ScoreIds::Phoneme])), nullptr);
        if (note[ScoreIds::DoReMi].isBool()) note.removeProperty(ScoreIds::DoReMi, nullptr);
        indices.push_back(i);
        rewritten.push_back(note);
    }
    if (!indices.empty()) score.noteTrack.ReplaceMany(indices, rewritten, undoManager);

    if (!undoManager->perform(new RomajiModeChange(*this, mode))) {
        // The voice has no analyser for the new mode: the rewritten lyrics go back and
        // the transaction leaves no step behind.
        undoManager->undoCurrentTransactionOnly();
        return false;
    }
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));
    return true;
}

bool NWSingerWrapper::ReassignNoteLanguage() {
    const int64_t voiceCode = NoteLanguageFromVoiceLanguageId(voiceLanguage);
    if (voiceCode == 0) return false;
    const EditBracket edit(*this);
    analysedLengthKnown.store(false);
    undoManager->beginNewTransaction(NEEDS_TRANS("Reassign Note Language"));
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, 0);
    undoManager->perform(new ParameterSaveActionBeforeScoreChange(*this, buffer));
    juce::ValueTree notes = score.noteTrack.tree;
    for (auto note : notes) {
        if (note.hasProperty(ScoreIds::NoteLanguage)) {
            const int64_t code = ToIntSafely(note[ScoreIds::NoteLanguage]);
            if (code == voiceCode ||
                std::find(voiceLanguages.begin(), voiceLanguages.end(), code) != voiceLanguages.end())
                continue;
        }
        note.setProperty(ScoreIds::NoteLanguage, static_cast<int>(voiceCode), undoManager);
    }
    undoManager->perform(new ParameterSaveActionAfterScoreChange(*this, buffer));
    return true;
}
