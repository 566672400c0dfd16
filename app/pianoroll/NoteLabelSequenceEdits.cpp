// Edits of the selection as a whole: the clipboard, note flags, slurs, the note
// language, a drag applied, and the short preview sound of a placed or picked note.
#include <algorithm>
#include <cmath>

#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/common/KeyPreviewVelocity.h"
#include "app/common/ScoreIds.h"
#include "app/document/Clipboard.h"
#include "app/document/KeyTrack.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/pianoroll/NoteChanges.h"
#include "app/pianoroll/NoteLabelSequence.h"

namespace cantelo {

namespace {

const juce::Identifier kClipboardValue{"ClipboardValue"};
constexpr int kPasteGridTicks = 40;
constexpr int kSineToneSoundType = 1;
constexpr float kSineToneVelocity = 0.1f;
constexpr int kHighestPreviewedNote = 115;
constexpr int kTopPreviewKey = 127;
// What a bulk range with its adjustment values may be moved to: note numbers in
// [16, 115) and pitch curves in [ln 20.0 Hz, ln 6455.7 Hz).
constexpr int kLowestRangeNote = 16;
constexpr int kRangeNoteLimit = 115;
constexpr double kLowestRangeLogF0 = 2.9957;
constexpr double kRangeLogF0Limit = 8.77271977008;
const juce::Identifier kCopiedRangeType{"ClipboardValue"};

}  // namespace

// The indices are sorted so that DeleteNotes gets them in ascending order, whatever order the
// notes were picked in. An empty selection returns without a message; the message is for a
// deletion that was refused.
void NoteLabelSequence::Delete() {
    if (selection.IsEmpty()) return;
    auto indices = selection.GetSelectedIndices();
    std::sort(indices.begin(), indices.end());
    if (!edits.DeleteNotes(indices)) ShowFailure(TRANS("Failed to delete note."));
}

void NoteLabelSequence::Cut(Clipboard& clipboard) {
    Copy(clipboard);
    Delete();
}

// Stores deep copies, so later edits of the score's notes leave the clip as it was. Indices
// outside noteEntries are skipped, and if no note remains the clipboard keeps its former content.
void NoteLabelSequence::Copy(Clipboard& clipboard) {
    if (selection.IsEmpty()) return;
    juce::ValueTree clip(kClipboardValue);
    for (const int index : selection.GetSelectedIndices())
        if (index >= 0 && index < static_cast<int>(noteEntries.size()))
            clip.appendChild(noteEntries[static_cast<size_t>(index)].note.createCopy(), nullptr);
    if (clip.getNumChildren() > 0) clipboard.Set(Clipboard::kNotes, clip, {});
}

// Moves the copied notes as a group: the earliest goes to the play position, rounded to the
// 40-tick grid, and the others keep their distance from it. With notes at 480 and 720 and the play
// position at clock 1010, target is round(25.25) * 40 = 1000 and the copies start at 1000 and
// 1240.
void NoteLabelSequence::Paste(Clipboard& clipboard, double playPositionSeconds) {
    if (!editable) return;
    int kind = -1;
    juce::ValueTree clip;
    Clipboard::CurveMap curves;
    clipboard.Get(kind, clip, curves);
    // Besides other kinds of content this turns away an empty clip, for which anchor below would
    // stay at the largest int.
    if (kind != Clipboard::kNotes || !clip.isValid() || clip.getNumChildren() == 0) return;
    const int clock = score.tempoTrack->SecondsToClock(playPositionSeconds);
    const int target = static_cast<int>(std::round(clock / static_cast<double>(kPasteGridTicks))) * kPasteGridTicks;
    int anchor = std::numeric_limits<int>::max();
    for (const auto& note : clip) anchor = std::min(anchor, static_cast<int>(note[ScoreIds::Clock]));
    std::vector<juce::ValueTree> notes;
    for (const auto& note : clip) {
        juce::ValueTree copy = note.createCopy();
        copy.setProperty(ScoreIds::Clock, static_cast<int>(note[ScoreIds::Clock]) - anchor + target, nullptr);
        notes.push_back(copy);
    }
    if (!edits.AddNotes(notes)) return;
    rememberedNotes = notes;
    if (notes.size() == 1) PreviewNote(notes.front());
}

void NoteLabelSequence::SelectAll() {
    selection.ClearSelection();
    for (int i = 0; i < static_cast<int>(noteEntries.size()); ++i) SetNoteSelected(i, true);
    repaint();
}

void NoteLabelSequence::SetFlagOnSelection(const juce::Identifier& property, bool on) {
    if (selection.IsEmpty()) return;
    ApplyChanges(NoteChangeMaking::FlagSet(score.noteTrack, selection.GetSelectedIndices(), property, on));
}

void NoteLabelSequence::SlurSelection(bool on) {
    ApplyChanges(NoteChangeMaking::Slurred(score.noteTrack, selection.GetSelectedIndices(), on));
}

void NoteLabelSequence::ToggleSlurMark(int index, bool start) {
    juce::ValueTree note = score.noteTrack.GetEvent(index);
    if (!note.isValid()) return;
    const juce::Identifier& property = start ? ScoreIds::SlurStart : ScoreIds::SlurStop;
    // The presence of the property is the mark, not its value: one stored as false would still
    // count as set here, so switching off removes it.
    if (note.hasProperty(property))
        note.removeProperty(property, nullptr);
    else
        note.setProperty(property, true, nullptr);
    rememberedNotes.clear();
    for (const int selected : selection.GetSelectedIndices())
        if (selected >= 0 && selected < static_cast<int>(noteEntries.size()))
            rememberedNotes.push_back(noteEntries[static_cast<size_t>(selected)].note.createCopy());
    edits.ChangeNotes({index}, {note});
}

void NoteLabelSequence::ApplyNoteChange(int noteLanguage) {
    if (selection.IsEmpty()) return;
    const bool followKey = Config::GetInstance().GetAdjustLyrics();
    ApplyChanges(NoteChangeMaking::LanguageSet(score.noteTrack, selection.GetSelectedIndices(), noteLanguage,
                                               VoiceLanguage(), *score.keyTrack, followKey));
}

// Common last step of the flag, slur and language edits. An empty change set leaves both the score
// and rememberedNotes untouched.
void NoteLabelSequence::ApplyChanges(const NoteChanges& changes) {
    if (changes.IsEmpty()) return;
    edits.ChangeNotes(changes.indices, changes.trees);
    rememberedNotes = changes.trees;
}

// Applies the finished drag to the selection. True also covers the cases with nothing to do, an
// empty selection or a zero delta, so the caller can treat false as a failed edit. With copy set,
// the dragged results are added as new notes instead of replacing the ones at their indices.
bool NoteLabelSequence::ChangeNotes(bool copy) {
    if (selection.IsEmpty()) return true;
    if (selection.dragDelta == juce::Point<int>()) {
        selection.dragKind = SelectedNoteInfo::DragKind::NoDrag;
        return true;
    }
    if (!gestures.CtrlAtMouseDown() && Tool() == ControlPanelStatus::BulkSelection) return MoveCollectiveRange(copy);

    std::vector<juce::ValueTree> before;
    const auto dragged =
        NoteChangeMaking::Dragged(score.noteTrack, selection, VoiceLanguage(), *score.keyTrack, adjustLyrics, before);
    if (!dragged) return false;
    const std::vector<juce::ValueTree>& changed = dragged->trees;
    const bool done = copy ? edits.AddNotes(changed) : edits.ChangeNotes(dragged->indices, changed);
    if (done) {
        rememberedNotes = copy ? before : changed;
        if (changed.size() == 1) PreviewNote(changed.front());
    }
    return done;
}

// Copies the bulk range out, shifts the copy by the drag delta within the limits, then writes it
// back. The first step that fails ends the move, so the range is not cleared unless a shifted copy
// is ready to replace it.
bool NoteLabelSequence::MoveCollectiveRange(bool copy) {
    const std::pair<int, int> range{mainStatus.collectiveStart, mainStatus.collectiveEnd};
    juce::ValueTree moved(kCopiedRangeType);
    if (!edits.CopyNotesAndParameters(range, moved) || moved.getNumChildren() == 0) return false;
    const auto delta = selection.dragDelta;
    if (!edits.ApplyNoteChanges(moved, delta.x, delta.y, {kLowestRangeNote, kRangeNoteLimit},
                                {kLowestRangeLogF0, kRangeLogF0Limit}, adjustLyrics))
        return false;
    // A duplicate clears nothing: the empty range is dropped by the song track.
    const std::pair<int, int> cleared = copy ? std::pair<int, int>{-1, -1} : range;
    return edits.ChangeNotesAndParameters({cleared}, moved, keepTempo);
}

void NoteLabelSequence::KeyAt(int clock, int& fifths, int& mode) const {
    fifths = 0;
    mode = 0;
    // Without a key event for the clock, index stays -1 and the answer is 0 fifths and mode 0,
    // which means C major.
    int index = -1;
    score.keyTrack->GetEventAt(clock, index);
    int keyClock = 0;
    int64_t keyMode = 0;
    if (index >= 0 && score.keyTrack->GetKeyEvent(index, keyClock, keyMode, fifths)) mode = static_cast<int>(keyMode);
}

void NoteLabelSequence::PreviewNote(const juce::ValueTree& note) {
    if (!edits.GetVoiceInformation().isValid() || !playSoundWhenEditing || !note.isValid()) return;
    // Channel 0 stands for all channels in JUCE's keyboard state, so a note started under another
    // sound type stops too. The sound type doubles as the MIDI channel of the new note.
    keyboardState.allNotesOff(0);
    int channel = kSineToneSoundType;
    float velocity = kSineToneVelocity;
    if (pianoKeySoundType != kSineToneSoundType) {
        channel = pianoKeySoundType;
        int fifths = 0, mode = 0;
        if (adjustLyrics) KeyAt(note[ScoreIds::Clock], fifths, mode);
        velocity = KeyPreviewVelocity(fifths, mode != 0);
    }
    const int number = CommonUtilities::GetNoteNumber(note);
    // Preview keys lie 12 above note numbers: number 60 sounds key 72, and 115 gives 127, the
    // highest MIDI key. Larger numbers are held at 127, since 116 would already give 128.
    const int key = number > kHighestPreviewedNote ? kTopPreviewKey : number + 12;
    keyboardState.noteOn(channel, key, velocity);
}

// Undoes the shift made in PreviewNote: key 72 selects the notes with number 60, and keys below 12
// become number 0. When no note matches, the present selection stays.
void NoteLabelSequence::SelectNotesOfPitch(int midiNote) {
    const int number = std::max(0, midiNote - 12);
    std::vector<int> matching;
    for (int i = 0; i < static_cast<int>(noteEntries.size()); ++i)
        if (noteEntries[static_cast<size_t>(i)].note.isValid() &&
            CommonUtilities::GetNoteNumber(noteEntries[static_cast<size_t>(i)].note) == number)
            matching.push_back(i);
    if (!matching.empty()) {
        selection.ClearSelection();
        for (const int index : matching) selection.SelectNotes(index, true);
    }
    repaint();
}

// Takes a keyboard key, so no 12 is added here. The key signature is read at the play position, as
// there is no note whose clock could serve, and the sound is held until the notes are switched
// off, as StopPreview does.
void NoteLabelSequence::StartPreview(int midiNote) {
    if (pianoKeySoundType == kSineToneSoundType) {
        keyboardState.noteOn(kSineToneSoundType, midiNote, 1.0f);
        return;
    }
    int fifths = 0, mode = 0;
    if (adjustLyrics) KeyAt(score.tempoTrack->SecondsToClock(playPosition), fifths, mode);
    keyboardState.noteOn(pianoKeySoundType, midiNote, KeyPreviewVelocity(fifths, mode != 0));
}

void NoteLabelSequence::StopPreview() {
    keyboardState.allNotesOff(0);
}

}  // namespace cantelo
