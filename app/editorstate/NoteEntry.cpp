/*
 * Builds the piano roll's list of note entries from a track's value tree, choosing each note's
 * phoneme text and checking it in that note's language.
 */
#include "app/editorstate/NoteEntry.h"

#include "app/common/LyricNotation.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/lyrics/PhonemeInventories.h"

namespace cantelo {

namespace {

// A note without the analysed property passes code 0, and the voice's language goes along for the
// lookup to fall back on.
SingerConstants::VoiceLanguageID LanguageOfNote(const juce::ValueTree& note,
                                                SingerConstants::VoiceLanguageID voiceLanguage) {
    const juce::var& analyzed = note[ScoreIds::AnalyzedNoteLanguage];
    const int code = analyzed.isVoid() ? 0 : ToIntSafely(analyzed);
    return static_cast<SingerConstants::VoiceLanguageID>(
        SingerConstants::LanguageIDFromNoteLanguage(code, voiceLanguage));
}

}  // namespace

juce::String GetNotePhonemes(const juce::ValueTree& note, bool& userSet) {
    // Set up front for the two early returns; only the fall-through to the analysed phonemes
    // resets it.
    userSet = true;
    const juce::String bracketed = SingerConstants::GetPhonemePart(ToTextSafely(note[ScoreIds::Lyric]));
    if (bracketed.isNotEmpty()) return bracketed;
    const juce::String kept = ToTextSafely(note[ScoreIds::PastAnalyzedPhoneme]);
    if (kept.isNotEmpty()) return kept;
    userSet = false;
    return ToTextSafely(note[ScoreIds::Phoneme]);
}

std::vector<NoteEntry> BuildNoteEntries(const NoteTrack& track, SingerConstants::VoiceLanguageID voiceLanguage) {
    std::vector<NoteEntry> entries;
    const int count = track.tree.getNumChildren();
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        NoteEntry entry;
        // A ValueTree is a handle to shared data, so the entry refers to the track's own note, not
        // to a copy.
        entry.note = track.tree.getChild(i);
        entry.phonemes = GetNotePhonemes(entry.note, entry.phonemesUserSet);
        entry.phonemesValid =
            SingerConstants::IsValidPhonemes(entry.phonemes, LanguageOfNote(entry.note, voiceLanguage));
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace cantelo
