/*
 * Edits a score's marks by handing the frame a callback that changes the track for the mark's type
 * and reports whether that worked. When a key edit asks for it, the same callback then renames the
 * solfège notes, after the key track has changed, because the syllables are worked out from the
 * keys the track holds by then. Track and note changes go through one undo manager.
 */
#include "app/songedits/MarkEdits.h"

#include <algorithm>
#include <functional>

#include "app/common/CommonUtilities.h"
#include "app/common/LanguageConstants.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/common/SolfegeSyllables.h"
#include "app/document/Score.h"

namespace cantelo {

namespace {

constexpr int kSemitonesPerOctave = 12;
constexpr int kSemitonesPerSharp = 5;
constexpr int kMinorMode = 1;
// A minor key's tonic lies a minor third below its relative major's.
constexpr int kMinorTonicOffset = 3;

// Gives null for any other type: AddMarks skips such a mark, while ChangeMarks and DeleteMarks
// fail on it.
EventTrack* TrackOfMarkType(Score& score, const juce::Identifier& type) {
    if (type == ScoreIds::Sound) return score.tempoTrack;
    if (type == ScoreIds::Time) return score.timeSignatureTrack;
    if (type == ScoreIds::Key) return score.keyTrack;
    if (type == ScoreIds::Dynamics) return &score.dynamicsTrack;
    return nullptr;
}

juce::String WordOfMarkType(const juce::Identifier& type) {
    if (type == ScoreIds::Sound) return "Tempo";
    if (type == ScoreIds::Time) return "Time Signature";
    if (type == ScoreIds::Key) return "Key Signature";
    if (type == ScoreIds::Dynamics) return "Dynamic";
    return {};
}

// A tempo mark together with a key mark gives "Mark", so the change is named "Add Mark"; two key
// marks give "Key Signature".
juce::String WordOfMarks(const std::vector<juce::ValueTree>& marks) {
    if (marks.empty()) return "Mark";
    for (const auto& mark : marks)
        if (mark.getType() != marks.front().getType()) return "Mark";
    return WordOfMarkType(marks.front().getType());
}

}  // namespace

bool MarkEdits::AddMarks(const std::vector<juce::ValueTree>& marks, bool rederive, int voiceLanguage) {
    return frame.RunMarkChange("Add " + WordOfMarks(marks), true, [&] {
        for (const auto& mark : marks)
            if (EventTrack* track = TrackOfMarkType(score, mark.getType())) track->Add(mark, undoManager);
        // Only the first mark's type is looked at, so in a mixed list a key mark must come first
        // for the notes to follow it.
        if (rederive && !marks.empty() && marks.front().hasType(ScoreIds::Key)) UpdateMarkDerivedNotes(voiceLanguage);
        return true;
    });
}

bool MarkEdits::ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                            bool rederive, int voiceLanguage) {
    // Indices and marks are paired by position, so the lists must be equally long and not empty.
    if (indices.empty() || indices.size() != marks.size()) return false;
    const juce::Identifier type = marks.front().getType();
    for (const auto& mark : marks)
        if (mark.getType() != type) return false;

    // Dynamics change no timing: the audio side may go on reading the score.
    return frame.RunMarkChange("Change " + WordOfMarkType(type), type != ScoreIds::Dynamics, [&] {
        EventTrack* track = TrackOfMarkType(score, type);
        if (track == nullptr || !track->ReplaceMany(indices, marks, undoManager)) return false;
        if (type == ScoreIds::Key && rederive) UpdateMarkDerivedNotes(voiceLanguage);
        return true;
    });
}

bool MarkEdits::DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool rederive,
                            int voiceLanguage) {
    return frame.RunMarkChange("Delete " + WordOfMarkType(type), type != ScoreIds::Dynamics, [&] {
        EventTrack* track = TrackOfMarkType(score, type);
        // Removing an event moves those after it down by one, so the highest index goes first: 1,
        // 4, 2 is removed as 4, 2, 1, and each index still addresses the track as it was before
        // the call.
        std::vector<int> highestFirst = indices;
        std::sort(highestFirst.begin(), highestFirst.end(), std::greater<>());
        // Sorting puts equal indices side by side. A repeated index is refused before anything is
        // removed, since its second removal would hit the event that moved into the place.
        const bool repeats = std::adjacent_find(highestFirst.begin(), highestFirst.end()) != highestFirst.end();
        bool taken = track != nullptr && !repeats;
        for (size_t i = 0; taken && i < highestFirst.size(); ++i) taken = track->Remove(highestFirst[i], undoManager);
        if (!taken) return false;
        if (type == ScoreIds::Key && rederive) UpdateMarkDerivedNotes(voiceLanguage);
        return true;
    });
}

bool MarkEdits::ReplaceTempoMarks(const std::vector<juce::ValueTree>& events) {
    for (const auto& event : events)
        if (!event.hasType(ScoreIds::Sound)) return false;
    return frame.RunMarkChange(NEEDS_TRANS("Change Mark"), true, [&] {
        frame.RestartRendering();
        TempoTrack& tempo = *score.tempoTrack;
        // Stays in scope until the callback returns, so the clearing and every addition fall
        // within one batch. An empty list of events leaves the track cleared.
        const TempoTrack::Batch batch(tempo);
        tempo.Clear(undoManager);
        for (const auto& event : events) tempo.Add(event, undoManager);
        return true;
    });
}

void MarkEdits::UpdateMarkDerivedNotes(int voiceLanguage) {
    const KeyTrack& keys = *score.keyTrack;
    juce::ValueTree notes = score.noteTrack.tree;
    for (auto note : notes) {
        if (!note[ScoreIds::DoReMi].isBool()) continue;
        const int pitch = CommonUtilities::GetNoteNumber(note);
        int keyIndex = -1;
        keys.GetEventAt(ToIntSafely(note[ScoreIds::Clock]), keyIndex);
        // These zeros stand for C major, the key a note is read in if GetKeyEvent leaves them
        // unwritten.
        int keyClock = 0;
        int64_t mode = 0;
        int fifths = 0;
        keys.GetKeyEvent(keyIndex, keyClock, mode, fifths);
        // The offset takes the tonic to a multiple of 12. G major has one sharp, so 5, and G at 67
        // gives 72; A minor has none, so 3, and A at 69 gives 72 as well.
        int offset = kSemitonesPerSharp * fifths + (mode == kMinorMode ? kMinorTonicOffset : 0);
        // Brings a negative offset into 0 to 11: F major has -1 fifths, so -5 becomes 11 - 4 = 7,
        // and F at 65 gives 72.
        if (offset < 0) offset = kSemitonesPerOctave - 1 - ((-offset - 1) % kSemitonesPerOctave);
        const int noteLanguage = ToIntSafely(note[ScoreIds::NoteLanguage]);
        // The note's own language counts from 1 and the syllable table's from 0, so 2 becomes 1. A
        // value outside the range falls back to voiceLanguage, which already counts from 0.
        const int language =
            noteLanguage >= 1 && noteLanguage <= SingerConstants::kNumVoiceLanguages ? noteLanguage - 1 : voiceLanguage;
        // The second modulo keeps the degree in 0 to 11 even for a negative sum, as C++ gives -1 %
        // 12 as -1.
        const int degree = ((pitch + offset) % kSemitonesPerOctave + kSemitonesPerOctave) % kSemitonesPerOctave;
        const juce::String syllable = SingerConstants::GetDoReMiSyllable(
            static_cast<unsigned>(degree), mode == 0, static_cast<SingerConstants::VoiceLanguageID>(language));
        // A note that already has the right syllable keeps its analyzed phonemes.
        if (syllable == note[ScoreIds::Lyric].toString()) continue;
        note.setProperty(ScoreIds::Lyric, syllable, undoManager);
        // The kept phonemes belong to the old syllable; undo brings them back with it.
        if (note.hasProperty(ScoreIds::PastAnalyzedPhoneme))
            note.removeProperty(ScoreIds::PastAnalyzedPhoneme, undoManager);
    }
}

}  // namespace cantelo
