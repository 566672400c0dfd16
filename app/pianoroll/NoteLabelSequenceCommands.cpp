// The note commands, keyboard moves of the selection and the lyric tools that the
// main panel and the batch lyric entry call.
#include <algorithm>
#include <map>

#include "app/common/CommonUtilities.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/document/Clipboard.h"
#include "app/document/Score.h"
#include "app/document/SpecialSymbols.h"
#include "app/lyrics/DoReMiLyrics.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/SelectionSteps.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace {

struct FlagCommand {
    juce::Identifier property;
    bool on;
};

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

constexpr int kHighestNoteBeforeStepUp = 102;
constexpr int kHighestNoteAfterMove = 103;
constexpr int kLowestNoteBeforeStepDown = 5;
constexpr int kLowestNoteAfterMove = 4;
constexpr int kJapaneseNoteLanguage = 1;

}  // namespace

void NoteLabelSequence::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
    if (!IsFullyEnabled()) return;
    namespace Id = SongEditorCommandIDs;
    const int command = info.commandID;
    const auto flag = FlagCommands().find(command);
    if (flag != FlagCommands().end()) {
        SetFlagOnSelection(flag->second.property, flag->second.on);
        return;
    }
    const int count = static_cast<int>(noteEntries.size());
    switch (command) {
        case Id::SetSlur: SlurSelection(true); break;
        case Id::UnsetSlur: SlurSelection(false); break;
        case Id::Quantize:
            if (!selection.IsEmpty()) edits.QuantizeNotes(selection.GetSelectedIndices(), Quantize());
            break;
        case Id::SelectFirstNote:
        case Id::SelectLastNote:
            if (count == 0) break;
            sendChangeMessage();
            selection.ClearSelection();
            selection.SelectNotes(command == Id::SelectFirstNote ? 0 : count - 1, true);
            repaint();
            break;
        case Id::SelectAllBeforeSelectedNote:
            if (count == 0) break;
            sendChangeMessage();
            if (selection.IsEmpty()) {
                selection.SelectNotes(0, true);
            } else {
                const auto& s = selection.GetSelectedIndices();
                const int first = *std::min_element(s.begin(), s.end());
                for (int i = 0; i < first; ++i) selection.SelectNotes(i, true);
            }
            repaint();
            break;
        case Id::SelectAllAfterSelectedNote:
            if (count == 0) break;
            sendChangeMessage();
            if (selection.IsEmpty()) {
                selection.SelectNotes(count - 1, true);
            } else {
                const auto& s = selection.GetSelectedIndices();
                const int last = *std::max_element(s.begin(), s.end());
                for (int i = count - 1; i > last; --i) selection.SelectNotes(i, true);
            }
            repaint();
            break;
        case Id::EnterPhonemeEdit: {
            if (count == 0 || selection.IsEmpty()) break;
            const auto& s = selection.GetSelectedIndices();
            const int first = *std::min_element(s.begin(), s.end());
            selection.ClearSelection();
            sendChangeMessage();
            StartPhonemeEdit(first);
            break;
        }
        case Id::MoveEditingNoteToNext:
            if (IsNoteLabelSequenceFocused()) MoveTextEdit(true);
            break;
        case Id::MoveEditingNoteToPrevious:
            if (IsNoteLabelSequenceFocused()) MoveTextEdit(false);
            break;
        case Id::ResetPhoneme: ResetPhoneme(); break;
        case Id::ParseAsRomaji:
            if (edits.GetDefaultNoteLanguage() == kJapaneseNoteLanguage)
                edits.ChangeAlphabetAnalysisSettings(!edits.GetRomajiMode());
            break;
        case Id::SelectNextNote: SelectAdjacentNote(true); break;
        case Id::SelectPreviousNote: SelectAdjacentNote(false); break;
        default: break;
    }
}

bool NoteLabelSequence::keyPressed(const juce::KeyPress& key, juce::Component*) {
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCommandDown() && !mods.isAltDown();
    const bool tab = key.getKeyCode() == juce::KeyPress::tabKey;
    if ((key.getKeyCode() == juce::KeyPress::returnKey && plain) || (tab && plain) ||
        (tab && mods.isShiftDown() && !mods.isCommandDown() && !mods.isAltDown()))
        keyConsumed = true;
    if (tab && mods.isShiftDown() && !mods.isCommandDown() && !mods.isAltDown()) {
        MoveTextEdit(false);
        return true;
    }
    if (tab && plain) {
        MoveTextEdit(true);
        return true;
    }
    return false;
}

bool NoteLabelSequence::keyStateChanged(bool isKeyDown) {
    if (isKeyDown) {
        keyConsumed = false;
        return false;
    }
    return keyConsumed;
}

void NoteLabelSequence::RevealNote(int index) {
    if (index < 0 || index >= static_cast<int>(noteEntries.size())) return;
    const auto offsets = RevealOffsets(noteEntries[static_cast<size_t>(index)].bounds, View());
    if (offsets.x != 0.0 || offsets.y != 0.0) ScrollBy(offsets.x, offsets.y);
    repaint();
}

void NoteLabelSequence::MoveSelectedNotes(int direction) {
    if (!editable || selection.IsEmpty()) return;
    int highest = std::numeric_limits<int>::min(), lowest = std::numeric_limits<int>::max();
    for (const int index : selection.GetSelectedIndices()) {
        if (index < 0 || index >= static_cast<int>(noteEntries.size())) continue;
        const int n = CommonUtilities::GetNoteNumber(noteEntries[static_cast<size_t>(index)].note);
        highest = std::max(highest, n);
        lowest = std::min(lowest, n);
    }
    const int q = Quantize();
    switch (direction) {
        case 0:
        case 4: {
            const int step = direction == 0 ? 1 : 12;
            if (direction == 0 ? highest > kHighestNoteBeforeStepUp : highest + 12 > kHighestNoteAfterMove) return;
            selection.SetMoveDelta(0, step);
            const int limit = selection.GetUpperPitchLimit();
            if (limit >= 16 && limit <= 115) {
                const double target = 0.5 - (limit + step - 14) / 100.0;
                if (mainStatus.visibleTop > target) ScrollBy(0.0, target - mainStatus.visibleTop);
            }
            break;
        }
        case 1:
        case 5: {
            const int step = direction == 1 ? -1 : -12;
            if (direction == 1 ? lowest < kLowestNoteBeforeStepDown : lowest - 12 < kLowestNoteAfterMove) return;
            selection.SetMoveDelta(0, step);
            const int limit = selection.GetLowerPitchLimit();
            if (limit >= 16 && limit <= 115) {
                const double target = 0.5 - (limit + step - 16) / 100.0;
                if (mainStatus.visibleBottom < target) ScrollBy(0.0, target - mainStatus.visibleBottom);
            }
            break;
        }
        case 2:
            if (!CanMoveSelection(-q)) return;
            selection.SetMoveDelta(-q, 0);
            if (mainStatus.visibleStartClock >= -q + selection.GetStartClock()) ScrollBy(-q, 0.0);
            break;
        case 3:
            if (!CanMoveSelection(q)) return;
            selection.SetMoveDelta(q, 0);
            if (q + selection.GetEndClock() >= mainStatus.visibleEndClock) ScrollBy(q, 0.0);
            break;
        default: return;
    }
    ChangeNotes(false);
}

void NoteLabelSequence::SelectSeries(bool right) {
    if (selection.IsEmpty()) return;
    auto sorted = selection.GetSelectedIndices();
    std::sort(sorted.begin(), sorted.end());
    const int lowest = sorted.front(), highest = sorted.back();
    if (selection.anchorIndex == -1) selection.anchorIndex = right ? lowest : highest;
    const int count = static_cast<int>(noteEntries.size());
    const auto revealRight = [this](int index) {
        const auto& r = noteEntries[static_cast<size_t>(index)].bounds;
        const NoteAreaView view = View();
        if (r.getRight() > view.width) ScrollBy((r.getRight() - view.width) / view.PixelsPerTick(), 0.0);
    };
    const auto revealLeft = [this](int index) {
        const auto& r = noteEntries[static_cast<size_t>(index)].bounds;
        if (r.getX() < 0.0) ScrollBy(r.getX() / View().PixelsPerTick(), 0.0);
    };
    if (right) {
        if (lowest == selection.anchorIndex) {
            if (highest + 1 < count) {
                selection.SelectNotes(highest + 1, false);
                revealRight(highest + 1);
            }
        } else {
            selection.DeselectNote(lowest, false);
            if (sorted.size() >= 2) revealRight(sorted[1]);
        }
    } else {
        if (highest == selection.anchorIndex && lowest >= 1) {
            selection.SelectNotes(lowest - 1, false);
            revealLeft(lowest - 1);
        } else if (highest != selection.anchorIndex) {
            selection.DeselectNote(highest, false);
            if (sorted.size() >= 2) revealLeft(sorted[sorted.size() - 2]);
        }
    }
    repaint();
}

void NoteLabelSequence::PasteLyrics(Clipboard& clipboard) {
    if (!editable) return;
    int kind = -1;
    juce::ValueTree clip;
    Clipboard::CurveMap curves;
    clipboard.Get(kind, clip, curves);
    if (kind != Clipboard::kNotes || !clip.isValid() || clip.getNumChildren() == 0 || selection.IsEmpty()) return;
    std::vector<juce::ValueTree> clipped(clip.begin(), clip.end());
    std::stable_sort(clipped.begin(), clipped.end(), [](const juce::ValueTree& a, const juce::ValueTree& b) {
        return static_cast<int>(a[ScoreIds::Clock]) < static_cast<int>(b[ScoreIds::Clock]);
    });
    const auto& s = selection.GetSelectedIndices();
    const int start = *std::min_element(s.begin(), s.end());
    std::vector<int> indices;
    std::vector<juce::ValueTree> trees;
    for (size_t k = 0; start + static_cast<int>(k) < static_cast<int>(noteEntries.size()) && k < clipped.size(); ++k) {
        const int index = start + static_cast<int>(k);
        juce::ValueTree note = noteEntries[static_cast<size_t>(index)].note.createCopy();
        note.setProperty(ScoreIds::Lyric, clipped[k][ScoreIds::Lyric], nullptr);
        note.removeProperty(ScoreIds::DoReMi, nullptr);
        if (clipped[k].hasProperty(ScoreIds::PastAnalyzedPhoneme))
            note.setProperty(ScoreIds::PastAnalyzedPhoneme, clipped[k][ScoreIds::PastAnalyzedPhoneme], nullptr);
        indices.push_back(index);
        trees.push_back(note);
    }
    if (indices.empty()) return;
    edits.ChangeNotes(indices, trees);
    rememberedNotes = trees;
}

void NoteLabelSequence::SetLyrics(const juce::StringArray& lyrics, int noteLanguage) {
    if (lyrics.isEmpty()) return;
    const auto& s = selection.GetSelectedIndices();
    const int start = s.empty() ? 0 : *std::min_element(s.begin(), s.end());
    std::vector<int> indices;
    std::vector<juce::ValueTree> trees;
    for (int i = start; i < static_cast<int>(noteEntries.size()) && i - start < lyrics.size(); ++i) {
        juce::ValueTree note = noteEntries[static_cast<size_t>(i)].note.createCopy();
        note.setProperty(ScoreIds::Lyric, lyrics[i - start], nullptr);
        ClearDoReMiFlag(note);
        note.setProperty(ScoreIds::NoteLanguage, noteLanguage, nullptr);
        indices.push_back(i);
        trees.push_back(note);
    }
    if (indices.empty()) return;
    edits.ChangeNotes(indices, trees);
    rememberedNotes = trees;
}

void NoteLabelSequence::ResetPhoneme() {
    std::vector<int> indices;
    std::vector<juce::ValueTree> trees;
    for (const int index : selection.GetSelectedIndices()) {
        if (index < 0 || index >= static_cast<int>(noteEntries.size())) continue;
        const juce::ValueTree& note = noteEntries[static_cast<size_t>(index)].note;
        const juce::String lyric = note[ScoreIds::Lyric].toString();
        const bool hasBracket = SingerConstants::GetLyricPart(lyric) != lyric;
        if (!hasBracket && !note.hasProperty(ScoreIds::PastAnalyzedPhoneme)) continue;
        juce::ValueTree copy = note.createCopy();
        copy.setProperty(ScoreIds::Lyric, SingerConstants::GetLyricPart(lyric), nullptr);
        copy.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
        indices.push_back(index);
        trees.push_back(copy);
    }
    if (indices.empty()) return;
    edits.ChangeNotes(indices, trees);
    rememberedNotes = trees;
}
