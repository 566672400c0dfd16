/*
 * Rewrites note properties across a whole note track for a change of language settings. One
 * function picks notes by their lyric and language and hands the altered trees to the track in a
 * single ReplaceMany; the other sets the language property directly on the track's tree. Both pass
 * on the caller's undo manager and open no change of their own.
 */
#include "app/songedits/NoteLanguageEdits.h"

#include <algorithm>

#include "app/common/LyricNotation.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"

namespace cantelo {

namespace NoteLanguageEdits {

namespace {

constexpr int kJapaneseNote = 1;

// True for empty text too, so the caller tests for that itself.
bool IsAsciiOnly(const juce::String& text) {
    for (const auto c : text)
        if (static_cast<uint32_t>(c) > 0x7f) return false;
    return true;
}

bool IsHyphensOnly(const juce::String& text) {
    // containsOnly accepts an empty string, hence the first test.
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

void WriteOutLatinJapaneseReadings(NoteTrack& notes, juce::UndoManager* undoManager) {
    std::vector<int> indices;
    std::vector<juce::ValueTree> rewritten;
    for (int i = 0; i < notes.GetNumEvents(); ++i) {
        juce::ValueTree note = notes.GetEvent(i);
        if (!RewritesForRomajiChange(note)) continue;
        const juce::String base = SingerConstants::GetLyricPart(ToTextSafely(note[ScoreIds::Lyric]));
        // No undo manager here: the replacement after the loop is the step that gets it.
        note.setProperty(ScoreIds::Lyric,
                         SingerConstants::MakeLyricWithPhonemes(base, ToTextSafely(note[ScoreIds::Phoneme])), nullptr);
        if (note[ScoreIds::DoReMi].isBool()) note.removeProperty(ScoreIds::DoReMi, nullptr);
        indices.push_back(i);
        rewritten.push_back(note);
    }
    if (!indices.empty()) notes.ReplaceMany(indices, rewritten, undoManager);
}

void ReassignNoteLanguages(NoteTrack& notes, int64_t voiceCode, const std::vector<int64_t>& voiceLanguages,
                           juce::UndoManager* undoManager) {
    juce::ValueTree tree = notes.tree;
    // A property write adds or removes no child, so the loop can write as it goes.
    for (auto note : tree) {
        // A note without the property always takes voiceCode. With voiceCode 1 and voiceLanguages
        // {1, 4}, a note at 4 stays and one at 2 becomes 1.
        if (note.hasProperty(ScoreIds::NoteLanguage)) {
            const int64_t code = ToIntSafely(note[ScoreIds::NoteLanguage]);
            if (code == voiceCode ||
                std::find(voiceLanguages.begin(), voiceLanguages.end(), code) != voiceLanguages.end())
                continue;
        }
        note.setProperty(ScoreIds::NoteLanguage, static_cast<int>(voiceCode), undoManager);
    }
}

}  // namespace NoteLanguageEdits

}  // namespace cantelo
