/*
 * Keeps sol-fa lyrics in step with pitch and key on note trees that carry a boolean DoReMi flag.
 * ApplyDoReMiLyric turns a flagged note's pitch into a scale degree and writes that degree's
 * syllable, while the other functions drop the flag or decide whether a joined note keeps it. All
 * changes go straight into the tree with a null undo manager.
 */
#include "app/lyrics/DoReMiLyrics.h"

#include <cstdint>

#include "app/common/CommonUtilities.h"
#include "app/common/LyricNotation.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/document/KeyTrack.h"
#include "app/common/LanguageConstants.h"
#include "app/common/SolfegeSyllables.h"

namespace cantelo {

namespace {

constexpr int kSemitonesPerOctave = 12;
// Each sharp raises the tonic by a fifth; adding a fourth, modulo the octave, brings
// the tonic back to degree 0.
constexpr int kSemitonesPerSharp = 5;
constexpr int kMinorMode = 1;
// A minor key's tonic lies a minor third below its relative major's.
constexpr int kMinorTonicOffset = 3;

juce::String LyricText(const juce::ValueTree& note) {
    return SingerConstants::GetLyricPart(ToTextSafely(note[ScoreIds::Lyric]));
}

}  // namespace

bool IsDoReMiNote(const juce::ValueTree& note) {
    const juce::var& flag = note[ScoreIds::DoReMi];
    // A missing property, or a number or string, doesn't count: only a real boolean true does.
    return flag.isBool() && static_cast<bool>(flag);
}

void ApplyDoReMiLyric(juce::ValueTree& note, int noteLanguage, int voiceLanguage, const KeyTrack& keyTrack,
                      bool followKey) {
    if (!IsDoReMiNote(note)) return;
    const int noteNumber = CommonUtilities::GetNoteNumber(note);
    int transposition = 0;
    int64_t mode = 0;
    if (followKey) {
        int keyIndex = -1;
        keyTrack.GetEventAt(ToIntSafely(note[ScoreIds::Clock]), keyIndex);
        int clock = 0;
        int fifths = 0;
        if (keyTrack.GetKeyEvent(keyIndex, clock, mode, fifths)) {
            transposition = kSemitonesPerSharp * fifths + (mode == kMinorMode ? kMinorTonicOffset : 0);
        } else {
            // The failed lookup may have written to mode, so it is reset and the note is named
            // from C as major.
            mode = 0;
        }
    }
    // The second modulo keeps the degree in 0..11 when the sum is negative. G (67) with one sharp
    // gives 72, degree 0; note 0 with one flat gives -5, degree 7.
    const int degree = ((noteNumber + transposition) % kSemitonesPerOctave + kSemitonesPerOctave) % kSemitonesPerOctave;
    const auto language = static_cast<SingerConstants::VoiceLanguageID>(
        SingerConstants::LanguageIDFromNoteLanguage(noteLanguage, voiceLanguage));
    note.setProperty(ScoreIds::Lyric,
                     SingerConstants::GetDoReMiSyllable(static_cast<unsigned>(degree), mode == 0, language), nullptr);
    note.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
}

void ClearDoReMiFlag(juce::ValueTree& note) {
    // A boolean false is removed too; a value of another type stays, and IsDoReMiNote ignores it.
    if (note[ScoreIds::DoReMi].isBool()) note.removeProperty(ScoreIds::DoReMi, nullptr);
    note.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
}

// The joined lyric must already be in result, since its phoneme part is read from there.
void MergeDoReMiFlag(juce::ValueTree& result, const juce::ValueTree& first, const juce::ValueTree& second) {
    const juce::String firstText = LyricText(first);
    const juce::String secondText = SingerConstants::StripLeadingHyphen(LyricText(second));
    // A half without text can't disqualify the join, even when it has no flag.
    const bool firstQualifies = firstText.isEmpty() || IsDoReMiNote(first);
    const bool secondQualifies = secondText.isEmpty() || IsDoReMiNote(second);
    const bool joinedHasPhonemes = SingerConstants::GetPhonemePart(ToTextSafely(result[ScoreIds::Lyric])).isNotEmpty();
    if (firstQualifies && secondQualifies && !joinedHasPhonemes && (firstText.isNotEmpty() || secondText.isNotEmpty()))
        result.setProperty(ScoreIds::DoReMi, true, nullptr);
    else
        result.removeProperty(ScoreIds::DoReMi, nullptr);
}

}  // namespace cantelo
