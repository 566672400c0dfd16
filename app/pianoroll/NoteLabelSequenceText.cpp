// What the inline editors commit: a typed line spread over the notes and typed
// phonemes checked and stored; and Tab moving the editors from note to note.
#include <algorithm>

#include "app/common/Config.h"
#include "app/common/LanguageConstants.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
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
    gestures.SetMouseDownNote(index);
    editors.StartLyricEdit(index);
}

void NoteLabelSequence::CommitLyricEdit(bool cancel) {
    editors.CommitLyricEdit(cancel);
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
    editors.StartPhonemeEdit(index, LanguageOfNote(noteEntries[static_cast<size_t>(index)].note));
}

bool NoteLabelSequence::FinishTextEdit(bool cancel) {
    return editors.FinishTextEdit(cancel);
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
    if (editors.PhonemeEditIndex() >= 0) {
        editors.MovePhonemeEdit(forward);
        return;
    }
    const int n = static_cast<int>(noteEntries.size());
    const int open = editors.LyricEditIndex();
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
}

void NoteLabelSequence::UpdateEditorColours() {
    editors.UpdateColours();
}

void NoteLabelSequence::actionListenerCallback(const juce::String& message) {
    PhonemeButtonPressed(message);
}

void NoteLabelSequence::PhonemeButtonPressed(const juce::String& message) {
    const int index = editors.PhonemeEditIndex();
    if (message.isEmpty() || index < 0 || index >= static_cast<int>(noteEntries.size())) return;
    editors.AddPhonemeText(message, LanguageOfNote(noteEntries[static_cast<size_t>(index)].note));
}
