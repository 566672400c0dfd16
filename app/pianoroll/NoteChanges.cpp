/*
 * Builds the new note trees for edits of lyrics, phonemes, flags, slurs, language and drags. Apart
 * from TypedPhonemes, which returns a single tree, the builders walk a run of entries or the
 * selected indices and collect each result with its index in a NoteChanges. Properties are written
 * with no undo manager, so undo is left to whoever applies the result. LyricLineWords and
 * SplitLyricSyllables yield word lists of the kind TypedLyrics takes. The lyric builders pair
 * texts with notes by position and stop at the end of the shorter list.
 */
#include "app/pianoroll/NoteChanges.h"

#include <algorithm>

#include "app/common/CommonUtilities.h"
#include "app/common/LanguageConstants.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/document/KeyTrack.h"
#include "app/document/NoteTrack.h"
#include "app/lyrics/DoReMiLyrics.h"
#include "app/lyrics/LyricSplitting.h"
#include "app/lyrics/PhonemeInventories.h"
#include "app/lyrics/SyllableSplitter.h"

namespace cantelo {

namespace {

constexpr juce::juce_wchar kIdeographicSpace = 0x3000;
// The range a moved note's number is held to; resizing leaves the pitch alone.
constexpr int kLowestDraggedNote = 4;
constexpr int kHighestDraggedNote = 103;

// Tests the stored type, not the truth of the value: a flag saved as false counts too, while a
// missing one or one of another type does not.
bool HasBoolDoReMi(const juce::ValueTree& note) {
    const juce::var* value = note.getPropertyPointer(ScoreIds::DoReMi);
    return value != nullptr && value->isBool();
}

int ClockOfTree(const juce::ValueTree& note) {
    return note[ScoreIds::Clock];
}

}  // namespace

namespace NoteChangeMaking {

juce::StringArray LyricLineWords(const juce::String& text) {
    juce::StringArray words;
    // Both kinds of space act as break characters. Two spaces in a row leave an empty token
    // between them, so "la  li" gives three tokens here and two words after the loop.
    words.addTokens(text, juce::String(" ") + juce::String::charToString(kIdeographicSpace), juce::String());
    // Runs backwards so that a removal does not shift the indices still to be visited.
    for (int i = words.size() - 1; i >= 0; --i)
        if (words[i].isEmpty()) words.remove(i);
    return words;
}

juce::StringArray SplitLyricSyllables(const juce::StringArray& words, int languageId, bool keepWholeWords,
                                      const juce::File& dictionaryFolder) {
    const int noteLanguage =
        SingerConstants::NoteLanguageFromLanguageID(static_cast<SingerConstants::VoiceLanguageID>(languageId), 0);
    // Codes 6 and 7 pick their own locale; any other code gets en_US.
    const juce::String locale = noteLanguage == 6 ? "fr_FR" : noteLanguage == 7 ? "en_AU" : "en_US";
    SyllableSplitter splitter(locale, dictionaryFolder);
    juce::StringArray out;
    for (const auto& word : words) {
        bool ascii = true;
        // Steps by character, not by byte; a single one at 128 or above keeps the word whole.
        for (auto c = word.getCharPointer(); !c.isEmpty(); ++c) ascii = ascii && *c < 128;
        juce::StringArray syllables;
        if (!keepWholeWords && ascii && !word.startsWith("-") && splitter.Separate(word, syllables) &&
            !syllables.isEmpty()) {
            // The first syllable stays bare and the rest get a hyphen: "hel" and "lo" come out as
            // "hel" and "-lo". The hyphen also keeps a piece whole if it passes through here
            // again.
            out.add(syllables[0]);
            for (int i = 1; i < syllables.size(); ++i) out.add("-" + syllables[i]);
        } else {
            out.add(word);
        }
    }
    return out;
}

NoteChanges TypedLyrics(const juce::StringArray& words, int startIndex, const std::vector<NoteEntry>& entries) {
    NoteChanges changes;
    bool changed = false;
    const int count = static_cast<int>(entries.size());
    // startIndex must be zero or more, since only the upper end is tested.
    for (int j = 0, i = startIndex; j < words.size() && i < count; ++j, ++i) {
        const juce::ValueTree& note = entries[static_cast<size_t>(i)].note;
        // One invalid note cancels the whole edit, including the notes already collected.
        if (!note.isValid()) return {};
        const juce::String lyric = note[ScoreIds::Lyric].toString();
        // Compares against the lyric without its phonemes, so retyping the same word over a note
        // with phonemes is no change by itself. Equal text still counts as a change when the note
        // holds a boolean DoReMi or a PastAnalyzedPhoneme.
        if (words[j] != SingerConstants::GetLyricPart(lyric))
            changed = true;
        else if (HasBoolDoReMi(note) || note.hasProperty(ScoreIds::PastAnalyzedPhoneme))
            changed = true;
        // Notes with equal text are collected as well; the result is dropped only if no note on
        // the way differed.
        juce::ValueTree copy = note.createCopy();
        copy.setProperty(ScoreIds::Lyric, words[j], nullptr);
        ClearDoReMiFlag(copy);
        changes.Add(i, copy);
    }
    if (!changed) return {};
    return changes;
}

std::optional<juce::ValueTree> TypedPhonemes(const juce::ValueTree& note, const juce::String& phonemes,
                                             int languageId) {
    if (!note.isValid()) return std::nullopt;
    bool userSet = false;
    if (phonemes.isEmpty() || phonemes == GetNotePhonemes(note, userSet)) return std::nullopt;
    const auto language = static_cast<SingerConstants::VoiceLanguageID>(languageId);
    // Checked before anything is copied, so phonemes that the language rejects leave no trace.
    if (!SingerConstants::IsValidPhonemesAllowingDevoiced(phonemes, language)) return std::nullopt;
    juce::ValueTree copy = note.createCopy();
    // Rebuilt from the bare lyric part, so new phonemes replace the old ones instead of being
    // added after them.
    copy.setProperty(ScoreIds::Lyric,
                     SingerConstants::MakeLyricWithPhonemes(
                         SingerConstants::GetLyricPart(note[ScoreIds::Lyric].toString()), phonemes),
                     nullptr);
    if (HasBoolDoReMi(copy)) copy.removeProperty(ScoreIds::DoReMi, nullptr);
    return copy;
}

NoteChanges PastedLyrics(const juce::ValueTree& clip, int start, const std::vector<NoteEntry>& entries) {
    // The vector holds handles to the clip's children, so sorting it leaves the order inside the
    // clip untouched. The sort is stable: notes with the same clock keep their clip order.
    std::vector<juce::ValueTree> clipped(clip.begin(), clip.end());
    std::stable_sort(clipped.begin(), clipped.end(), [](const juce::ValueTree& a, const juce::ValueTree& b) {
        return static_cast<int>(a[ScoreIds::Clock]) < static_cast<int>(b[ScoreIds::Clock]);
    });
    NoteChanges changes;
    // With 7 entries, start 5 and three copied notes, only entries 5 and 6 get a lyric.
    for (size_t k = 0; start + static_cast<int>(k) < static_cast<int>(entries.size()) && k < clipped.size(); ++k) {
        const int index = start + static_cast<int>(k);
        juce::ValueTree note = entries[static_cast<size_t>(index)].note.createCopy();
        note.setProperty(ScoreIds::Lyric, clipped[k][ScoreIds::Lyric], nullptr);
        note.removeProperty(ScoreIds::DoReMi, nullptr);
        if (clipped[k].hasProperty(ScoreIds::PastAnalyzedPhoneme))
            note.setProperty(ScoreIds::PastAnalyzedPhoneme, clipped[k][ScoreIds::PastAnalyzedPhoneme], nullptr);
        changes.Add(index, note);
    }
    return changes;
}

NoteChanges BatchLyrics(const juce::StringArray& lyrics, int noteLanguage, int start,
                        const std::vector<NoteEntry>& entries) {
    NoteChanges changes;
    for (int i = start; i < static_cast<int>(entries.size()) && i - start < lyrics.size(); ++i) {
        juce::ValueTree note = entries[static_cast<size_t>(i)].note.createCopy();
        note.setProperty(ScoreIds::Lyric, lyrics[i - start], nullptr);
        ClearDoReMiFlag(note);
        note.setProperty(ScoreIds::NoteLanguage, noteLanguage, nullptr);
        changes.Add(i, note);
    }
    return changes;
}

NoteChanges PhonemesReset(const std::vector<int>& selected, const std::vector<NoteEntry>& entries) {
    NoteChanges changes;
    for (const int index : selected) {
        if (index < 0 || index >= static_cast<int>(entries.size())) continue;
        const juce::ValueTree& note = entries[static_cast<size_t>(index)].note;
        const juce::String lyric = note[ScoreIds::Lyric].toString();
        // A lyric that differs from its own lyric part carries phonemes. Notes with neither these
        // nor an analyzed phoneme are skipped, so the result stays empty if nothing needs a reset.
        const bool hasBracket = SingerConstants::GetLyricPart(lyric) != lyric;
        if (!hasBracket && !note.hasProperty(ScoreIds::PastAnalyzedPhoneme)) continue;
        juce::ValueTree copy = note.createCopy();
        copy.setProperty(ScoreIds::Lyric, SingerConstants::GetLyricPart(lyric), nullptr);
        copy.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
        changes.Add(index, copy);
    }
    return changes;
}

NoteChanges FlagSet(const NoteTrack& track, const std::vector<int>& selected, const juce::Identifier& property,
                    bool on) {
    NoteChanges changes;
    for (const int index : selected) {
        juce::ValueTree note = track.GetEvent(index);
        if (!note.isValid()) continue;
        // Clearing removes the property instead of storing false.
        if (on)
            note.setProperty(property, true, nullptr);
        else
            note.removeProperty(property, nullptr);
        changes.Add(index, note);
    }
    return changes;
}

NoteChanges Slurred(const NoteTrack& track, std::vector<int> selected, bool on) {
    // Sorted so that front and back below are the first and last notes by index.
    std::sort(selected.begin(), selected.end());
    NoteChanges changes;
    for (const int index : selected) {
        juce::ValueTree note = track.GetEvent(index);
        if (!note.isValid()) continue;
        // Old marks go from every collected note first, so none is left inside the new slur. A
        // lone note ends up with both the start and the stop mark.
        note.removeProperty(ScoreIds::SlurStart, nullptr);
        note.removeProperty(ScoreIds::SlurStop, nullptr);
        changes.Add(index, note);
    }
    if (!changes.IsEmpty() && on) {
        changes.trees.front().setProperty(ScoreIds::SlurStart, true, nullptr);
        changes.trees.back().setProperty(ScoreIds::SlurStop, true, nullptr);
    }
    return changes;
}

NoteChanges LanguageSet(const NoteTrack& track, const std::vector<int>& selected, int noteLanguage, int voiceLanguage,
                        const KeyTrack& keys, bool followKey) {
    NoteChanges changes;
    for (const int index : selected) {
        juce::ValueTree note = track.GetEvent(index);
        if (!note.isValid()) continue;
        note.setProperty(ScoreIds::NoteLanguage, noteLanguage, nullptr);
        // Runs with the same language code, so language and lyric change together in one
        // NoteChanges.
        ApplyDoReMiLyric(note, noteLanguage, voiceLanguage, keys, followKey);
        changes.Add(index, note);
    }
    return changes;
}

std::optional<NoteChanges> Dragged(const NoteTrack& track, const SelectedNoteInfo& selection, int voiceLanguage,
                                   const KeyTrack& keys, bool adjustLyrics, std::vector<juce::ValueTree>& before) {
    const auto delta = selection.dragDelta;
    NoteChanges changes;
    for (const int index : selection.GetSelectedIndices()) {
        const juce::ValueTree original = track.GetEvent(index);
        if (!original.isValid()) continue;
        juce::ValueTree note = original.createCopy();
        switch (selection.dragKind) {
            case SelectedNoteInfo::DragKind::Move: {
                // The start stops at tick 0 and the length is kept: clock 100 moved by -240 lands
                // on 0.
                note.setProperty(ScoreIds::Clock, std::max(0, ClockOfTree(note) + delta.x), nullptr);
                const int number =
                    std::clamp(CommonUtilities::GetNoteNumber(note) + delta.y, kLowestDraggedNote, kHighestDraggedNote);
                // The clamp keeps the number positive, so division and remainder are a valid
                // octave and step: 103 gives octave 8, step 7.
                note.setProperty(ScoreIds::PitchOctave, number / 12, nullptr);
                note.setProperty(ScoreIds::PitchStep, number % 12, nullptr);
                // Called after the new clock and pitch are written, so it works on the note at its
                // new place.
                ApplyDoReMiLyric(note, static_cast<int>(note[ScoreIds::NoteLanguage]), voiceLanguage, keys,
                                 adjustLyrics);
                break;
            }
            case SelectedNoteInfo::DragKind::ResizeStart:
                // A positive delta.x lengthens the note to the left and its end stays put: clock
                // 480 and duration 240 with delta 60 become 420 and 300, both ending at 720.
                note.setProperty(ScoreIds::Clock, ClockOfTree(note) - delta.x, nullptr);
                note.setProperty(ScoreIds::Duration, static_cast<int>(note[ScoreIds::Duration]) + delta.x, nullptr);
                break;
            case SelectedNoteInfo::DragKind::ResizeEnd:
                note.setProperty(ScoreIds::Duration, static_cast<int>(note[ScoreIds::Duration]) + delta.x, nullptr);
                break;
            // Leaves before untouched, as the first valid note already returns here. With no valid
            // selected note the result is an empty NoteChanges, not nullopt.
            default: return std::nullopt;
        }
        changes.Add(index, note);
        // Appended in step with changes, so both lists match by position if before comes in empty.
        before.push_back(original);
    }
    return changes;
}

}  // namespace NoteChangeMaking

}  // namespace cantelo
