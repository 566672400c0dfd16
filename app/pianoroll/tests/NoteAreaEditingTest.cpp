#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/Clipboard.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"

namespace {

juce::String LyricOf(NoteAreaWindow& window, int index) {
    return window.Notes().GetEvent(index)[ScoreIds::Lyric].toString();
}

}  // namespace

TEST(NoteAreaEditing, DoubleClickEditsTheLyricAndReturnAppliesIt) {
    NoteAreaWindow window;
    window.DoubleClick(window.NoteCentre(2));
    ASSERT_EQ(window.area->GetLyricEditIndex(), 2);
    EXPECT_EQ(window.area->GetLyricEditor().getText(), juce::String::fromUTF8("ら"));
    window.area->GetLyricEditor().setText(juce::String::fromUTF8("か"), false);
    window.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(window.area->GetLyricEditIndex(), -1);
    EXPECT_EQ(LyricOf(window, 2), juce::String::fromUTF8("か"));
    EXPECT_EQ(window.Undo().getUndoDescription(), "Change Note");
    EXPECT_EQ(window.area->GetNoteEntries()[2].phonemes, "k,a");
}

TEST(NoteAreaEditing, TabMovesTheLyricEditorAndWrapsAround) {
    NoteAreaWindow window;
    window.area->StartLyricEdit(31);
    window.Key(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_EQ(window.area->GetLyricEditIndex(), 0);
    window.Key(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(window.area->GetLyricEditIndex(), 31);
    EXPECT_FALSE(window.Undo().canUndo());  // unchanged lyrics submit nothing
}

TEST(NoteAreaEditing, ATypedPhraseSpreadsOverTheNotesAsOneStep) {
    NoteAreaWindow window;
    window.area->StartLyricEdit(29);
    window.area->GetLyricEditor().setText(juce::String::fromUTF8("あ  い\xe3\x80\x80う え"), false);
    window.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(LyricOf(window, 29), juce::String::fromUTF8("あ"));
    EXPECT_EQ(LyricOf(window, 30), juce::String::fromUTF8("い"));
    EXPECT_EQ(LyricOf(window, 31), juce::String::fromUTF8("う"));  // the fourth word has no note
    EXPECT_EQ(window.Undo().getUndoDescription(), "Change Note");
    ASSERT_TRUE(window.Undo().undo());
    EXPECT_FALSE(window.Undo().canUndo());
    EXPECT_EQ(LyricOf(window, 30), juce::String::fromUTF8("に"));
}

TEST(NoteAreaEditing, PhonemesTypedOnThePhonemeRowAreCheckedAndStored) {
    NoteAreaWindow window;
    window.DoubleClick(window.PhonemeRow(0));
    ASSERT_EQ(window.area->GetPhonemeEditIndex(), 0);
    EXPECT_EQ(window.area->GetPhonemeEditor().getText(), "s,a");
    window.area->GetPhonemeEditor().setText("sh,a", false);
    EXPECT_TRUE(window.area->FinishTextEdit(false));
    window.Settle();
    EXPECT_EQ(LyricOf(window, 0), juce::String::fromUTF8("さ[sh,a]"));
    EXPECT_EQ(window.Undo().getUndoDescription(), "Change Note");

    window.area->StartPhonemeEdit(1);
    window.area->GetPhonemeEditor().setText("qq", false);
    EXPECT_FALSE(window.area->FinishTextEdit(false));  // not phonemes of the language
    window.area->StartPhonemeEdit(1);
    EXPECT_FALSE(window.area->FinishTextEdit(false));  // the same text as shown
    EXPECT_EQ(LyricOf(window, 1), juce::String::fromUTF8("く"));
}

TEST(NoteAreaEditing, PhonemeButtonsAppendWithCommas) {
    NoteAreaWindow window;
    window.area->StartPhonemeEdit(0);
    auto& editor = window.area->GetPhonemeEditor();
    struct Case {
        const char* text;
        const char* button;
        const char* result;
    } cases[] = {{"", "b", "b"}, {"a", "b", "a,b"}, {"a,", "b", "a,b"}};
    for (const auto& c : cases) {
        editor.setText(c.text, false);
        window.area->PhonemeButtonPressed(c.button);
        EXPECT_EQ(editor.getText(), c.result) << c.text << " + " << c.button;
    }
}

TEST(NoteAreaEditing, CopyPasteAndCutThroughTheSharedClipboard) {
    // 15360 ticks at 120 BPM is 8 s; 8.01 s snaps back to the 40-tick grid line. The
    // earliest copied note lands there, wherever it was copied from.
    const struct {
        const char* what;
        std::vector<int> selected;  // in the order of selection
        std::vector<int> pastedClocks;
        const char* lastLyric;
        int previewKey;  // -1: nothing sounds
    } cases[] = {
        {"two notes selected right to left", {1, 0}, {15360, 15840}, "く", -1},
        {"one note from clock 1440 sounds an octave above its note number", {3}, {15360}, "さ", 69 + 12},
    };
    for (const auto& c : cases) {
        NoteAreaWindow window;
        juce::SharedResourcePointer<Clipboard> clipboard;
        for (const int index : c.selected) window.area->SetNoteSelected(index, true);
        window.area->Copy(*clipboard);
        window.keyboard.allNotesOff(0);
        window.area->Paste(*clipboard, 8.01);
        window.Settle();
        const int pasted = static_cast<int>(c.pastedClocks.size());
        ASSERT_EQ(window.Notes().GetNumEvents(), 32 + pasted) << c.what;
        for (int i = 0; i < pasted; ++i)
            EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(32 + i)[ScoreIds::Clock]), c.pastedClocks[size_t(i)])
                << c.what;
        EXPECT_EQ(LyricOf(window, 31 + pasted), juce::String::fromUTF8(c.lastLyric)) << c.what;
        EXPECT_EQ(window.Undo().getUndoDescription(), "Add Note") << c.what;
        EXPECT_EQ(window.area->GetSelection().GetSelectedIndices().size(), size_t(pasted)) << c.what;
        for (int key = 0; key < 128; ++key)
            EXPECT_EQ(window.keyboard.isNoteOnForChannels(0xffff, key), key == c.previewKey)
                << c.what << " key " << key;

        window.area->DeselectAll();
        window.area->SetNoteSelected(31 + pasted, true);
        window.area->Cut(*clipboard);
        window.Settle();
        EXPECT_EQ(window.Notes().GetNumEvents(), 31 + pasted) << c.what;
        EXPECT_EQ(window.Undo().getUndoDescription(), "Delete Note") << c.what;
        int kind = -1;
        juce::ValueTree clip;
        Clipboard::CurveMap curves;
        clipboard->Get(kind, clip, curves);
        EXPECT_EQ(clip.getNumChildren(), 1) << c.what;
    }
}

TEST(NoteAreaEditing, SelectAllAndNoteFlagCommands) {
    NoteAreaWindow window;
    window.area->SelectAll();
    EXPECT_EQ(window.area->GetSelection().GetSelectedIndices().size(), 32u);
    window.area->DeselectAll();
    window.area->SetNoteSelected(4, true);
    window.area->SetNoteSelected(5, true);
    juce::ApplicationCommandTarget::InvocationInfo setAccent(2);
    window.area->applicationCommandInvoked(setAccent);
    window.Settle();
    EXPECT_TRUE(static_cast<bool>(window.Notes().GetEvent(4)[ScoreIds::Accent]));
    EXPECT_TRUE(static_cast<bool>(window.Notes().GetEvent(5)[ScoreIds::Accent]));
    EXPECT_EQ(window.Undo().getUndoDescription(), "Change Note");
    juce::ApplicationCommandTarget::InvocationInfo setSlur(1);
    window.area->applicationCommandInvoked(setSlur);
    window.Settle();
    EXPECT_TRUE(static_cast<bool>(window.Notes().GetEvent(4)[ScoreIds::SlurStart]));
    EXPECT_TRUE(static_cast<bool>(window.Notes().GetEvent(5)[ScoreIds::SlurStop]));
}
