/*
 * Carries out commands and key strokes on the notes of one area. Invoke looks a command up in a
 * table of note flags first and then in a switch, KeyPressed moves the inline editing with Tab,
 * and MoveSelectedNotes and SelectSeries shift or resize the selection and scroll the view after
 * it. Notes, selection and score edits belong to the area; the one piece of state kept here is
 * keyConsumed, which links a key press to its later release.
 */
#include "app/pianoroll/NoteAreaCommands.h"

#include <algorithm>
#include <limits>
#include <map>

#include "app/common/CommonUtilities.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/pianoroll/NoteLabelSequence.h"

namespace cantelo {

namespace {

// What a flag command does: the note property it writes and the value it gives it.
struct FlagCommand {
    juce::Identifier property;
    bool on;
};

// Built on the first call and then shared. Each listed id stands for two commands, so the id after
// a "set" command must remain its "unset" command: SetAccent writes true to Accent, SetAccent + 1
// writes false.
const std::map<int, FlagCommand>& FlagCommands() {
    static const std::map<int, FlagCommand> table = [] {
        const std::pair<int, const char*> pairs[] = {
            {SongEditorCommandIDs::SetAccent, "Accent"},
            {SongEditorCommandIDs::SetStaccato, "Staccato"},
            {SongEditorCommandIDs::SetBreath, "Breath"},
            {SongEditorCommandIDs::SetFalsetto, "SpecialSymbolFalsetto"},
            {SongEditorCommandIDs::SetBreathy, "SpecialSymbolBreathy"},
            {SongEditorCommandIDs::SetEdgeVoice, "SpecialSymbolEdgeVoice"},
            {SongEditorCommandIDs::SetExhale, "SpecialSymbolExhale"},
            {SongEditorCommandIDs::SetHeadFall, "SpecialSymbolHeadFall"},
            {SongEditorCommandIDs::SetPitchFlipUp, "SpecialSymbolPitchFlipUp"},
            {SongEditorCommandIDs::SetRaspy, "SpecialSymbolRaspy"},
            {SongEditorCommandIDs::SetRolledRs, "SpecialSymbolRolledRs"},
            {SongEditorCommandIDs::SetShakey, "SpecialSymbolShakey"},
            {SongEditorCommandIDs::SetSoft, "SpecialSymbolSoft"},
            {SongEditorCommandIDs::SetStrained, "SpecialSymbolStrained"},
            {SongEditorCommandIDs::SetTailFall, "SpecialSymbolTailFall"},
            {SongEditorCommandIDs::SetWeary, "SpecialSymbolWeary"},
            {SongEditorCommandIDs::SetWhisper, "SpecialSymbolWhisper"},
            {SongEditorCommandIDs::SetEdgeEnd, "SpecialSymbolEdgeEnd"},
            {SongEditorCommandIDs::SetCuteVoice, "SpecialSymbolCuteVoice"},
            {SongEditorCommandIDs::SetChest, "SpecialSymbolChest"},
        };
        std::map<int, FlagCommand> map;
        for (const auto& [set, property] : pairs) {
            map.emplace(set, FlagCommand{juce::Identifier(property), true});
            map.emplace(set + 1, FlagCommand{juce::Identifier(property), false});
        }
        return map;
    }();
    return table;
}

// Limits on the selection's outermost note. A semitone up is allowed from 102 and ends at 103, a
// semitone down from 5 and ends at 4; the octave moves test the same end values after adding or
// subtracting 12.
constexpr int kHighestNoteBeforeStepUp = 102;
constexpr int kHighestNoteAfterMove = 103;
constexpr int kLowestNoteBeforeStepDown = 5;
constexpr int kLowestNoteAfterMove = 4;
constexpr int kJapaneseNoteLanguage = 1;

}  // namespace

void NoteAreaCommands::Invoke(int command) {
    if (!area.IsFullyEnabled()) return;
    namespace Id = SongEditorCommandIDs;
    const auto flag = FlagCommands().find(command);
    // Flag commands are finished here and never reach the switch.
    if (flag != FlagCommands().end()) {
        area.SetFlagOnSelection(flag->second.property, flag->second.on);
        return;
    }
    const int count = static_cast<int>(area.noteEntries.size());
    switch (command) {
        case Id::SetSlur: area.SlurSelection(true); break;
        case Id::UnsetSlur: area.SlurSelection(false); break;
        case Id::Quantize:
            if (!area.selection.IsEmpty())
                area.edits.QuantizeNotes(area.selection.GetSelectedIndices(), area.Quantize());
            break;
        case Id::SelectFirstNote:
        case Id::SelectLastNote:
            if (count == 0) break;
            area.sendChangeMessage();
            area.selection.ClearSelection();
            area.selection.SelectNotes(command == Id::SelectFirstNote ? 0 : count - 1, true);
            area.repaint();
            break;
        case Id::SelectAllBeforeSelectedNote:
            if (count == 0) break;
            area.sendChangeMessage();
            if (area.selection.IsEmpty()) {
                area.selection.SelectNotes(0, true);
            } else {
                const auto& s = area.selection.GetSelectedIndices();
                // The lowest index is taken before the loop, because the loop adds to the very
                // selection it was read from. With notes 4 and 7 selected, 0 to 3 are added and 7
                // stays.
                const int first = *std::min_element(s.begin(), s.end());
                for (int i = 0; i < first; ++i) area.selection.SelectNotes(i, true);
            }
            area.repaint();
            break;
        case Id::SelectAllAfterSelectedNote:
            if (count == 0) break;
            area.sendChangeMessage();
            if (area.selection.IsEmpty()) {
                area.selection.SelectNotes(count - 1, true);
            } else {
                const auto& s = area.selection.GetSelectedIndices();
                const int last = *std::max_element(s.begin(), s.end());
                // Works from the last note down to the one after the highest selected; with 10
                // notes and 4 and 7 selected, it adds 9 and 8.
                for (int i = count - 1; i > last; --i) area.selection.SelectNotes(i, true);
            }
            area.repaint();
            break;
        case Id::EnterPhonemeEdit: {
            if (count == 0 || area.selection.IsEmpty()) break;
            const auto& s = area.selection.GetSelectedIndices();
            // Has to be read before ClearSelection, since s may refer to the list that is about to
            // be emptied.
            const int first = *std::min_element(s.begin(), s.end());
            area.selection.ClearSelection();
            area.sendChangeMessage();
            area.StartPhonemeEdit(first);
            break;
        }
        case Id::MoveEditingNoteToNext:
            if (IsNoteLabelSequenceFocused()) area.MoveTextEdit(true);
            break;
        case Id::MoveEditingNoteToPrevious:
            if (IsNoteLabelSequenceFocused()) area.MoveTextEdit(false);
            break;
        case Id::ResetPhoneme: area.ResetPhoneme(); break;
        case Id::ParseAsRomaji:
            // A switch between two modes, without effect unless new notes default to Japanese.
            if (area.edits.GetDefaultNoteLanguage() == kJapaneseNoteLanguage)
                area.edits.ChangeAlphabetAnalysisSettings(!area.edits.GetRomajiMode());
            break;
        case Id::SelectNextNote: area.SelectAdjacentNote(true); break;
        case Id::SelectPreviousNote: area.SelectAdjacentNote(false); break;
        default: break;
    }
}

// Return without modifiers is marked as consumed but still reported as unhandled, so others can
// act on the press while KeyStateChanged claims the release. Tab and Shift+Tab are marked and
// handled here.
bool NoteAreaCommands::KeyPressed(const juce::KeyPress& key) {
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCommandDown() && !mods.isAltDown();
    const bool tab = key.getKeyCode() == juce::KeyPress::tabKey;
    if ((key.getKeyCode() == juce::KeyPress::returnKey && plain) || (tab && plain) ||
        (tab && mods.isShiftDown() && !mods.isCommandDown() && !mods.isAltDown()))
        keyConsumed = true;
    if (tab && mods.isShiftDown() && !mods.isCommandDown() && !mods.isAltDown()) {
        area.MoveTextEdit(false);
        return true;
    }
    if (tab && plain) {
        area.MoveTextEdit(true);
        return true;
    }
    return false;
}

bool NoteAreaCommands::KeyStateChanged(bool isKeyDown) {
    if (isKeyDown) {
        // A new key going down drops the mark of the previous one, so a release is claimed only
        // for a key marked since then.
        keyConsumed = false;
        return false;
    }
    return keyConsumed;
}

// Checks the limits, sets a move delta on the selection, scrolls if the moved notes would leave
// the view, and lets ChangeNotes apply the delta. A refused move returns before any delta is set.
void NoteAreaCommands::MoveSelectedNotes(int direction) {
    if (!area.editable || area.selection.IsEmpty()) return;
    // The starting values are extremes that any real note replaces; indices without an entry are
    // passed over.
    int highest = std::numeric_limits<int>::min(), lowest = std::numeric_limits<int>::max();
    for (const int index : area.selection.GetSelectedIndices()) {
        if (index < 0 || index >= static_cast<int>(area.noteEntries.size())) continue;
        const int n = CommonUtilities::GetNoteNumber(area.noteEntries[static_cast<size_t>(index)].note);
        highest = std::max(highest, n);
        lowest = std::min(lowest, n);
    }
    const int q = area.Quantize();
    switch (direction) {
        case 0:
        case 4: {
            const int step = direction == 0 ? 1 : 12;
            // A highest note of 102 may go up a semitone, and one of 91 an octave; both end on
            // 103.
            if (direction == 0 ? highest > kHighestNoteBeforeStepUp : highest + 12 > kHighestNoteAfterMove) return;
            area.selection.SetMoveDelta(0, step);
            const int limit = area.selection.GetUpperPitchLimit();
            if (limit >= 16 && limit <= 115) {
                // Vertical positions are fractions that shrink as pitch rises. For a limit of 60
                // and a step of 1 the target is 0.5 - 47 / 100 = 0.03, so a view whose top is at
                // 0.10 scrolls by -0.07.
                const double target = 0.5 - (limit + step - 14) / 100.0;
                if (area.mainStatus.visibleTop > target) area.ScrollBy(0.0, target - area.mainStatus.visibleTop);
            }
            break;
        }
        case 1:
        case 5: {
            const int step = direction == 1 ? -1 : -12;
            // The mirror of the upward test: 5 may go down a semitone and 16 an octave, both
            // ending on 4.
            if (direction == 1 ? lowest < kLowestNoteBeforeStepDown : lowest - 12 < kLowestNoteAfterMove) return;
            area.selection.SetMoveDelta(0, step);
            const int limit = area.selection.GetLowerPitchLimit();
            if (limit >= 16 && limit <= 115) {
                // For a limit of 60 and a step of -1 the target is 0.5 - 43 / 100 = 0.07; a view
                // whose bottom lies above that scrolls down to it.
                const double target = 0.5 - (limit + step - 16) / 100.0;
                if (area.mainStatus.visibleBottom < target) area.ScrollBy(0.0, target - area.mainStatus.visibleBottom);
            }
            break;
        }
        case 2:
            if (!area.CanMoveSelection(-q)) return;
            area.selection.SetMoveDelta(-q, 0);
            // The view follows by the same step once the selection's new start reaches or passes
            // the left edge.
            if (area.mainStatus.visibleStartClock >= -q + area.selection.GetStartClock()) area.ScrollBy(-q, 0.0);
            break;
        case 3:
            if (!area.CanMoveSelection(q)) return;
            area.selection.SetMoveDelta(q, 0);
            if (q + area.selection.GetEndClock() >= area.mainStatus.visibleEndClock) area.ScrollBy(q, 0.0);
            break;
        default: return;
    }
    area.ChangeNotes(false);
}

// Grows or shrinks the selection by one note at one end, as Shift with an arrow key does in text.
// The anchor is the end that stays: with anchor 5 and notes 3 to 5 selected, going right drops 3,
// while going left adds 2.
void NoteAreaCommands::SelectSeries(bool right) {
    if (area.selection.IsEmpty()) return;
    // A sorted copy, so the indices stay usable after the selection changes below.
    auto sorted = area.selection.GetSelectedIndices();
    std::sort(sorted.begin(), sorted.end());
    const int lowest = sorted.front(), highest = sorted.back();
    // Without an anchor, the end opposite to the direction of travel becomes it, so the first step
    // always extends.
    if (area.selection.anchorIndex == -1) area.selection.anchorIndex = right ? lowest : highest;
    const int count = static_cast<int>(area.noteEntries.size());
    const auto revealRight = [this](int index) {
        const auto& r = area.noteEntries[static_cast<size_t>(index)].bounds;
        const NoteAreaView view = area.View();
        // The overshoot in pixels is divided by pixels per tick, because ScrollBy takes clock
        // units.
        if (r.getRight() > view.width) area.ScrollBy((r.getRight() - view.width) / view.PixelsPerTick(), 0.0);
    };
    const auto revealLeft = [this](int index) {
        const auto& r = area.noteEntries[static_cast<size_t>(index)].bounds;
        if (r.getX() < 0.0) area.ScrollBy(r.getX() / area.View().PixelsPerTick(), 0.0);
    };
    if (right) {
        if (lowest == area.selection.anchorIndex) {
            if (highest + 1 < count) {
                area.selection.SelectNotes(highest + 1, false);
                revealRight(highest + 1);
            }
        } else {
            area.selection.DeselectNote(lowest, false);
            // After shrinking, the note now at the moving end is brought into view: sorted[1]
            // here, the second last when going left.
            if (sorted.size() >= 2) revealRight(sorted[1]);
        }
    } else {
        // With the anchor at the top and note 0 already selected, neither branch applies and the
        // selection stays as it is.
        if (highest == area.selection.anchorIndex && lowest >= 1) {
            area.selection.SelectNotes(lowest - 1, false);
            revealLeft(lowest - 1);
        } else if (highest != area.selection.anchorIndex) {
            area.selection.DeselectNote(highest, false);
            if (sorted.size() >= 2) revealLeft(sorted[sorted.size() - 2]);
        }
    }
    area.repaint();
}

}  // namespace cantelo
