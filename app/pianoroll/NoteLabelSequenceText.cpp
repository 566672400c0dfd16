// Inline lyric and phoneme editing: a typed line spread over the notes, typed
// phonemes checked and stored, and Tab moving the editor from note to note.
#include <algorithm>

#include "app/common/Config.h"
#include "app/common/LanguageConstants.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/lyrics/DoReMiLyrics.h"
#include "app/lyrics/LyricSplitting.h"
#include "app/lyrics/PhonemeInventories.h"
#include "app/lyrics/SyllableSplitter.h"
#include "app/pianoroll/NoteLabelSequence.h"

namespace {

constexpr juce::juce_wchar kIdeographicSpace = 0x3000;

// Words of English or French cut into syllables; words with a continuation mark or
// any letter beyond ASCII stay whole, as do all words when keepWholeWords is set.
juce::StringArray SplitLyricSyllables(const juce::StringArray& tokens, int languageId, bool keepWholeWords,
                                      const juce::File& dictionaryFolder) {
    const int noteLanguage =
        SingerConstants::NoteLanguageFromLanguageID(static_cast<SingerConstants::VoiceLanguageID>(languageId), 0);
    const juce::String locale = noteLanguage == 6 ? "fr_FR" : noteLanguage == 7 ? "en_AU" : "en_US";
    SyllableSplitter splitter(locale, dictionaryFolder);
    juce::StringArray out;
    for (const auto& token : tokens) {
        bool ascii = true;
        for (auto c = token.getCharPointer(); !c.isEmpty(); ++c) ascii = ascii && *c < 128;
        juce::StringArray syllables;
        if (!keepWholeWords && ascii && !token.startsWith("-") && splitter.Separate(token, syllables) &&
            !syllables.isEmpty()) {
            out.add(syllables[0]);
            for (int i = 1; i < syllables.size(); ++i) out.add("-" + syllables[i]);
        } else {
            out.add(token);
        }
    }
    return out;
}

bool HasBoolDoReMi(const juce::ValueTree& note) {
    const juce::var* value = note.getPropertyPointer(ScoreIds::DoReMi);
    return value != nullptr && value->isBool();
}

}  // namespace

void NoteLabelSequence::StartLyricEdit(int index) {
    if (index < 0 || index >= static_cast<int>(noteEntries.size())) return;
    lyricEditor.setText(SingerConstants::GetLyricPart(noteEntries[static_cast<size_t>(index)].note[ScoreIds::Lyric]),
                        false);
    lyricEditIndex = index;
    mouseDownNoteIndex = index;
    lyricEditor.setVisible(true);
    UpdateLayout();
    const auto r = noteEntries[static_cast<size_t>(index)].bounds.getSmallestIntegerContainer();
    if (!getLocalBounds().contains(r) && getWidth() > 0 && getHeight() > 0) {
        const NoteAreaView view = View();
        const int dx = (r.getRight() - r.getX()) / 2 + r.getX() - getWidth() / 2;
        const int dy = r.getY() + (r.getBottom() - r.getY()) / 2 - getHeight() / 2;
        ScrollBy(dx * static_cast<double>(view.endClock - view.startClock) / getWidth(),
                 dy * (view.bottom - view.top) / getHeight());
    }
    if (lyricEditor.isShowing()) lyricEditor.grabKeyboardFocus();
    lyricEditor.selectAll();
}

void NoteLabelSequence::CommitLyricEdit(bool cancel) {
    if (lyricEditIndex == -1) return;
    const int index = lyricEditIndex;
    const bool hadFocus = lyricEditor.hasKeyboardFocus(true);
    if (lyricEditor.isCurrentlyModal(false)) lyricEditor.exitModalState(0);
    lyricEditor.setVisible(false);
    lyricEditIndex = -1;
    if (!cancel && index < static_cast<int>(noteEntries.size())) ApplyLyricText(lyricEditor.getText(), index);
    if (hadFocus && isShowing()) grabKeyboardFocus();
    UpdateLayout();
}

void NoteLabelSequence::CloseLyricEditorWithoutCommit() {
    if (lyricEditIndex < 0) return;
    const bool hadFocus = lyricEditor.hasKeyboardFocus(true);
    if (lyricEditor.isCurrentlyModal(false)) lyricEditor.exitModalState(0);
    lyricEditIndex = -1;
    lyricEditor.setVisible(false);
    if (hadFocus && isShowing()) grabKeyboardFocus();
    UpdateLayout();
}

void NoteLabelSequence::ApplyLyricText(const juce::String& text, int startIndex) {
    juce::StringArray tokens;
    tokens.addTokens(text, juce::String(" ") + juce::String::charToString(kIdeographicSpace), juce::String());
    for (int i = tokens.size() - 1; i >= 0; --i)
        if (tokens[i].isEmpty()) tokens.remove(i);
    if (tokens.isEmpty()) return;
    const int count = static_cast<int>(noteEntries.size());
    if (startIndex < 0 || startIndex >= count) return;

    const int code = noteEntries[static_cast<size_t>(startIndex)].note[ScoreIds::AnalyzedNoteLanguage];
    const int language = code >= 1 && code <= 7 ? code - 1 : VoiceLanguage();
    if (controlStatus.englishLyricAutoSplit) {
        const juce::File dictionaries = Config::GetInstance().GetDictionaryDirectory();
        if (language == SingerConstants::ja_JP)
            tokens = SplitLyricSyllables(tokens, language, edits.GetRomajiMode(), dictionaries);
        else if (language == SingerConstants::en_US || language == SingerConstants::fr_FR ||
                 language == SingerConstants::en_AU)
            tokens = SplitLyricSyllables(tokens, language, false, dictionaries);
    }

    std::vector<int> indices;
    std::vector<juce::ValueTree> trees;
    bool changed = false;
    for (int j = 0, i = startIndex; j < tokens.size() && i < count; ++j, ++i) {
        const juce::ValueTree& note = noteEntries[static_cast<size_t>(i)].note;
        if (!note.isValid()) return;
        const juce::String lyric = note[ScoreIds::Lyric].toString();
        if (tokens[j] != SingerConstants::GetLyricPart(lyric))
            changed = true;
        else if (HasBoolDoReMi(note) || note.hasProperty(ScoreIds::PastAnalyzedPhoneme))
            changed = true;
        juce::ValueTree copy = note.createCopy();
        copy.setProperty(ScoreIds::Lyric, tokens[j], nullptr);
        ClearDoReMiFlag(copy);
        indices.push_back(i);
        trees.push_back(copy);
    }
    if (!changed) return;
    edits.ChangeNotes(indices, trees);
    rememberedNotes = trees;
}

void NoteLabelSequence::StartPhonemeEdit(int index) {
    if (index < 0 || index >= static_cast<int>(noteEntries.size())) return;
    const auto& entry = noteEntries[static_cast<size_t>(index)];
    phonemePanel.SetVoiceLanguageID(LanguageOfNote(entry.note));
    phonemePanel.setVisible(true);
    phonemeEditor.setVisible(true);
    phonemeEditor.setText(entry.phonemes, false);
    phonemeEditIndex = index;
    UpdateLayout();
    RevealPhonemeRowAbovePanel(index);
    if (phonemeEditor.isShowing()) phonemeEditor.grabKeyboardFocus();
}

// When the panel covers the note's phoneme row, the view scrolls vertically so that
// the covered stretch comes to the middle of the space above the panel.
void NoteLabelSequence::RevealPhonemeRowAbovePanel(int index) {
    const NoteAreaView view = View();
    const auto row = noteEntries[static_cast<size_t>(index)].bounds.translated(0.0, -view.RowHeight());
    const juce::Rectangle<int> rowPixels(juce::roundToInt(row.getX()), juce::roundToInt(row.getY()),
                                         juce::roundToInt(row.getWidth()), juce::roundToInt(row.getHeight()));
    const juce::Rectangle<int> covered = rowPixels.getIntersection(phonemePanel.getBounds());
    if (covered.isEmpty() || getHeight() <= 0) return;
    const int panelHeight = phonemePanel.getHeight();
    const int pixels = covered.getY() + covered.getHeight() / 2 - std::max(getHeight() - panelHeight, 0) / 2;
    ScrollBy(0.0, pixels * (view.bottom - view.top) / getHeight());
}

void NoteLabelSequence::HidePhonemeEditor() {
    phonemeEditor.setVisible(false);
    phonemePanel.setVisible(false);
    phonemeEditIndex = -1;
    UpdateLayout();
}

bool NoteLabelSequence::FinishTextEdit(bool cancel) {
    bool result = false;
    const int index = phonemeEditIndex;
    if (!cancel && index >= 0 && index < static_cast<int>(noteEntries.size()))
        result = CommitPhonemeEdit(index, phonemeEditor.getText());
    HidePhonemeEditor();
    return result;
}

bool NoteLabelSequence::CommitPhonemeEdit(int index, const juce::String& phonemes) {
    if (index < 0 || index >= static_cast<int>(noteEntries.size())) return false;
    const juce::ValueTree& note = noteEntries[static_cast<size_t>(index)].note;
    if (!note.isValid()) return false;
    bool userSet = false;
    if (phonemes.isEmpty() || phonemes == GetNotePhonemes(note, userSet)) return false;
    const auto language = static_cast<SingerConstants::VoiceLanguageID>(LanguageOfNote(note));
    if (!SingerConstants::IsValidPhonemesAllowingDevoiced(phonemes, language)) return false;
    juce::ValueTree copy = note.createCopy();
    copy.setProperty(ScoreIds::Lyric,
                     SingerConstants::MakeLyricWithPhonemes(
                         SingerConstants::GetLyricPart(note[ScoreIds::Lyric].toString()), phonemes),
                     nullptr);
    if (HasBoolDoReMi(copy)) copy.removeProperty(ScoreIds::DoReMi, nullptr);
    edits.ChangeNotes({index}, {copy});
    rememberedNotes = {copy};
    return true;
}

void NoteLabelSequence::MoveTextEdit(bool forward) {
    if (!IsFullyEnabled() || !editable || noteEntries.empty()) return;
    const int n = static_cast<int>(noteEntries.size());
    if (phonemeEditIndex < 0) {
        const int open = lyricEditIndex;
        int target;
        const auto& selected = selection.GetSelectedIndices();
        if (open >= 0)
            target = forward ? (open + 1) % n : (open + n - 1) % n;
        else if (selected.empty())
            target = forward ? 0 : n - 1;
        else
            target = forward ? *std::min_element(selected.begin(), selected.end())
                             : *std::max_element(selected.begin(), selected.end());
        CommitLyricEdit(false);
        if (target < 0 || target >= static_cast<int>(noteEntries.size())) return;
        selection.ClearSelection();
        selection.SelectNotes(target, true);
        StartLyricEdit(target);
        if (open >= 0) rememberedNotes = {noteEntries[static_cast<size_t>(target)].note};
        return;
    }
    const int p = phonemeEditIndex;
    pendingPhonemeEditIndex = forward ? (p + 1) % n : (p + n - 1) % n;
    if (FinishTextEdit(false)) return;
    const int pending = pendingPhonemeEditIndex;
    pendingPhonemeEditIndex = -1;
    if (pending >= 0 && pending < static_cast<int>(noteEntries.size())) StartPhonemeEdit(pending);
}

void NoteLabelSequence::UpdateEditorColours() {
    for (juce::TextEditor* editor :
         {static_cast<juce::TextEditor*>(&phonemeEditor), static_cast<juce::TextEditor*>(&lyricEditor)}) {
        editor->setColour(juce::TextEditor::backgroundColourId, findColour(LookAndFeel_NW::Yellow));
        editor->setColour(juce::TextEditor::outlineColourId, findColour(LookAndFeel_NW::Yellow));
        editor->setColour(juce::TextEditor::focusedOutlineColourId, findColour(LookAndFeel_NW::MarkYellow));
        editor->setColour(juce::TextEditor::textColourId, juce::Colour(0xff000000));
        editor->setColour(juce::TextEditor::highlightedTextColourId, juce::Colour(0xff000000));
        editor->applyColourToAllText(juce::Colour(0xff000000));
    }
}

void NoteLabelSequence::actionListenerCallback(const juce::String& message) {
    PhonemeButtonPressed(message);
}

void NoteLabelSequence::PhonemeButtonPressed(const juce::String& message) {
    if (message.isEmpty() || phonemeEditIndex < 0 || phonemeEditIndex >= static_cast<int>(noteEntries.size())) return;
    const juce::ValueTree& note = noteEntries[static_cast<size_t>(phonemeEditIndex)].note;
    const auto language = static_cast<SingerConstants::VoiceLanguageID>(LanguageOfNote(note));
    const juce::StringArray suffixes = SingerConstants::GetPhonemeSuffixes(language);
    juce::String text = phonemeEditor.getText();
    if (suffixes.contains(message)) {
        if (text.isEmpty() || text.endsWith(",")) return;
        const bool mandarin = language == SingerConstants::zh_CN || language == SingerConstants::zh_TW;
        if (mandarin && suffixes.contains(text.getLastCharacters(1)))
            text = text.dropLastCharacters(1) + message;
        else
            text += message;
    } else if (text.isEmpty()) {
        text = message;
    } else if (text.endsWith(",")) {
        text += message;
    } else {
        text += "," + message;
    }
    phonemeEditor.setText(text, false);
}
