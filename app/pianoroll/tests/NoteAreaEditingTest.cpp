/*
 * Exercises the editing side of the note area: the lyric and phoneme fields opened over a note,
 * the phoneme button panel, the clipboard and the note flag commands. Each case drives a
 * NoteAreaWindow with the 32-note song through events or direct calls, lets the message loop run
 * where the score changed, and then compares the stored notes, the fields and the undo
 * description. An edit starts at a note index, stays open while text is typed or buttons are
 * clicked, and reaches the score only when it is finished. The undo history is empty when a window
 * is built, so canUndo tells whether something was stored.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/Clipboard.h"
#include "app/lyrics/PhonemeInventories.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"

namespace cantelo {

namespace {

// Reads the lyric from the score itself and not from the note area's entries, so it shows what was
// really stored. The index follows the order of the notes in the score.
juce::String LyricOf(NoteAreaWindow& window, int index) {
    return window.Notes().GetEvent(index)[ScoreIds::Lyric].toString();
}

}  // namespace

TEST(NoteAreaEditing, DoubleClickEditsTheLyricAndReturnAppliesIt) {
    NoteAreaWindow window;
    window.DoubleClick(window.NoteCentre(2));
    // The index names the note whose lyric is being edited; -1 means that no edit is open.
    ASSERT_EQ(window.area->GetLyricEditIndex(), 2);
    EXPECT_EQ(window.area->GetLyricEditor().getText(), juce::String::fromUTF8("ら"));
    window.area->GetLyricEditor().setText(juce::String::fromUTF8("か"), false);
    window.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(window.area->GetLyricEditIndex(), -1);
    EXPECT_EQ(LyricOf(window, 2), juce::String::fromUTF8("か"));
    EXPECT_EQ(window.Undo().getUndoDescription(), "Change Note");
    // The entry is read after Key has run the message loop, so it already carries the phonemes
    // derived from the new lyric.
    EXPECT_EQ(window.area->GetNoteEntries()[2].phonemes, "k,a");
}

TEST(NoteAreaEditing, TabMovesTheLyricEditorAndWrapsAround) {
    NoteAreaWindow window;
    // Note 31 is the last of the song, so Tab must continue at note 0 and Shift+Tab from there
    // must return to 31.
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
    // The doubled space yields no empty word, so the second word goes to note 30 and not to a
    // later one.
    window.area->GetLyricEditor().setText(juce::String::fromUTF8("あ  い\xe3\x80\x80う え"), false);
    window.Key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(LyricOf(window, 29), juce::String::fromUTF8("あ"));
    EXPECT_EQ(LyricOf(window, 30), juce::String::fromUTF8("い"));
    EXPECT_EQ(LyricOf(window, 31), juce::String::fromUTF8("う"));  // the fourth word has no note
    EXPECT_EQ(window.Undo().getUndoDescription(), "Change Note");
    // One undo must restore all three lyrics, which leaves the history empty again.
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
    // The result tells whether something was stored: true here, false below for unknown phonemes
    // and for unchanged text.
    EXPECT_TRUE(window.area->FinishTextEdit(false));
    window.Settle();
    // The typed phonemes are kept inside the lyric, in brackets behind the original text.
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
        // A comma is added only between two phonemes: an empty field gets none, and a field that
        // already ends in a comma gets no second one.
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
    // Each case builds its own window, so the pasted notes of the first do not shift the indices
    // of the second.
    for (const auto& c : cases) {
        NoteAreaWindow window;
        juce::SharedResourcePointer<Clipboard> clipboard;
        for (const int index : c.selected) window.area->SetNoteSelected(index, true);
        window.area->Copy(*clipboard);
        // Releases whatever selecting and copying may have sounded, so the key check below sees
        // only what the paste plays.
        window.keyboard.allNotesOff(0);
        window.area->Paste(*clipboard, 8.01);
        window.Settle();
        const int pasted = static_cast<int>(c.pastedClocks.size());
        // A wrong count ends the test here, because the event indices below would then point at
        // other notes or past the end.
        ASSERT_EQ(window.Notes().GetNumEvents(), 32 + pasted) << c.what;
        // The pasted notes start at or after the song's end, so they follow the 32 old ones. The
        // copied clocks 0 and 480 become 15360 and 15840, keeping their distance although they
        // were selected in reverse.
        for (int i = 0; i < pasted; ++i)
            EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(32 + i)[ScoreIds::Clock]), c.pastedClocks[size_t(i)])
                << c.what;
        EXPECT_EQ(LyricOf(window, 31 + pasted), juce::String::fromUTF8(c.lastLyric)) << c.what;
        EXPECT_EQ(window.Undo().getUndoDescription(), "Add Note") << c.what;
        // The paste leaves exactly the new notes selected.
        EXPECT_EQ(window.area->GetSelection().GetSelectedIndices().size(), size_t(pasted)) << c.what;
        // The mask 0xffff covers all 16 channels. With previewKey -1 no key matches, so every key
        // must be silent.
        for (int key = 0; key < 128; ++key)
            EXPECT_EQ(window.keyboard.isNoteOnForChannels(0xffff, key), key == c.previewKey)
                << c.what << " key " << key;

        // The paste's own selection has to go first, or Cut would take those notes as well and not
        // just the last one.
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
    // Both notes are still selected from the accent command, so the slur spans them: it starts on
    // the first and stops on the last.
    juce::ApplicationCommandTarget::InvocationInfo setSlur(1);
    window.area->applicationCommandInvoked(setSlur);
    window.Settle();
    EXPECT_TRUE(static_cast<bool>(window.Notes().GetEvent(4)[ScoreIds::SlurStart]));
    EXPECT_TRUE(static_cast<bool>(window.Notes().GetEvent(5)[ScoreIds::SlurStop]));
}

TEST(NoteAreaEditing, ThePhonemeRowOpensTheButtonsOfTheNotesLanguageAndAClickTypesIntoTheField) {
    using namespace SingerConstants;
    const struct {
        const char* what;
        int note;
        int analysedLanguage;  // a note-language code, 0: as analysed
        int language;
        const char* startText;
        const char* button;
        const char* typed;
    } cases[] = {
        {"a Japanese note", 0, 0, ja_JP, "s,a", "k", "s,a,k"},
        {"a note sung in English", 3, 2, en_US, "", "ch", "ch"},
        {"an English suffix mark", 3, 2, en_US, "aa", "~", "aa~"},
        {"a Mandarin tone replaces the tone", 5, 3, zh_CN, "a1", "3", "a3"},
    };
    for (const auto& c : cases) {
        for (const bool dark : {true, false}) {
            if (!dark && c.note != 0) continue;  // the light pictures of the first case only
            NoteAreaWindow window(dark);
            auto& panel = window.area->GetPhonemePanel();
            EXPECT_FALSE(panel.isVisible()) << c.what;
            // A nonzero code must be in the score and settled before the double-click, because the
            // language decides which buttons the panel offers.
            if (c.analysedLanguage != 0) {
                // As the analysis of a note sung in another language leaves it.
                window.Notes().SetAnalyzedNoteLanguage(c.note, c.analysedLanguage);
                window.Settle();
                ASSERT_EQ(int(window.area->GetNoteEntries()[size_t(c.note)].note[ScoreIds::AnalyzedNoteLanguage]),
                          c.analysedLanguage);
            }
            window.DoubleClick(window.PhonemeRow(c.note));
            ASSERT_EQ(window.area->GetPhonemeEditIndex(), c.note) << c.what;
            ASSERT_TRUE(panel.isShowing()) << c.what;
            // The panel shows the phonemes of the language first and its suffixes behind them, so
            // a position in this list is also the button's index.
            juce::StringArray expected = GetPhonemeTable(static_cast<VoiceLanguageID>(c.language));
            expected.addArray(GetPhonemeSuffixes(static_cast<VoiceLanguageID>(c.language)));
            ASSERT_EQ(panel.GetNumButtons(), expected.size()) << c.what;
            for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(panel.GetButton(i)->getButtonText(), expected[i]);
            // The panel takes the full width at the bottom edge, and its height depends only on
            // the number of buttons.
            const int height = PhonemePanel::RequiredHeight(expected.size());
            EXPECT_EQ(panel.getBounds(),
                      juce::Rectangle<int>(0, NoteAreaWindow::kHeight - height, NoteAreaWindow::kWidth, height))
                << c.what;

            auto& field = window.area->GetPhonemeEditor();
            // Where the field already shows the start text, as for the Japanese note, the text
            // derived from the lyric is used untouched.
            if (juce::String(c.startText) != field.getText()) field.setText(c.startText, false);
            auto* button = panel.GetButton(expected.indexOf(c.button));
            ASSERT_NE(button, nullptr) << c.what;
            // Click expects note-area pixels, so the button's centre is converted from the
            // button's own coordinates.
            const auto centre = window.area->getLocalPoint(button, button->getLocalBounds().getCentre()).toFloat();
            window.Click(centre);
            window.Settle();
            EXPECT_EQ(field.getText(), c.typed) << c.what;
            EXPECT_EQ(window.area->GetPhonemeEditIndex(), c.note) << c.what << ": the click keeps the edit open";
            EXPECT_TRUE(field.hasKeyboardFocus(true)) << c.what;
            EXPECT_FALSE(window.Undo().canUndo()) << c.what << ": nothing is stored before Return";
            if (c.note == 0) {
                // Takes the pointer off the clicked button, so the picture does not show it
                // highlighted.
                window.Move({5.0f, 5.0f});
                NoteAreaWindow::SaveScreenshot(window.Snapshot(),
                                               dark ? "note_area_phoneme_panel_dark" : "note_area_phoneme_panel_light");
            }

            window.Key(juce::KeyPress(juce::KeyPress::escapeKey));
            EXPECT_FALSE(panel.isVisible()) << c.what;
            // A closed panel also gives up its height, so it takes no space from the notes.
            EXPECT_EQ(panel.getHeight(), 0) << c.what;
        }
    }
}

TEST(NoteAreaEditing, APhonemeRowUnderTheButtonsScrollsToTheMiddleOfTheSpaceAbove) {
    NoteAreaWindow window;
    std::vector<double> scrolls;
    // The callback records the request without moving the view, so the layout measured afterwards
    // is still the one the request was computed from.
    window.area->onScrollRequest = [&](double ticks, double vertical) {
        EXPECT_EQ(ticks, 0.0);
        scrolls.push_back(vertical);
    };
    // Move the view until the lowest note's phoneme row sits under the button grid.
    const int lowest = 18;  // note number 60
    const int panelHeight = PhonemePanel::RequiredHeight(
        SingerConstants::GetPhonemeTable(SingerConstants::ja_JP).size());
    // The phoneme row lies directly above the note's bar and is as high as the bar.
    auto rowTop = [&] {
        const auto& r = window.area->GetNoteEntries()[size_t(lowest)].bounds;
        return juce::roundToInt(r.getY() - r.getHeight());
    };
    const double span = window.main.visibleBottom - window.main.visibleTop;
    // The view spans 0.24 over 800 pixels, so each step of 0.005 moves the notes down by about
    // 16.7 pixels, half a row. The limit of 40 steps ends the loop if the row never gets there,
    // and the assertion after it then fails.
    for (int i = 0; i < 40 && rowTop() < NoteAreaWindow::kHeight - panelHeight + 5; ++i) {
        window.main.visibleTop -= 0.005;
        window.main.visibleBottom -= 0.005;
        window.area->UpdateLayout();
    }
    ASSERT_GE(rowTop(), NoteAreaWindow::kHeight - panelHeight + 5);

    window.area->StartPhonemeEdit(0);  // a note far above the buttons
    EXPECT_TRUE(scrolls.empty());
    window.area->FinishTextEdit(true);

    // Unlike note 0, this row is covered by the panel, so exactly one scroll is requested.
    window.area->StartPhonemeEdit(lowest);
    ASSERT_EQ(scrolls.size(), 1u);
    const auto& r = window.area->GetNoteEntries()[size_t(lowest)].bounds;
    const int top = rowTop();
    // A row that reaches below the window counts only with its visible part.
    const int bottom = std::min(juce::roundToInt(r.getY()), NoteAreaWindow::kHeight);
    // The distance from the middle of the space above the panel to the middle of the row. The line
    // below turns it into view units: 100 pixels would be 100 * 0.24 / 800 = 0.03.
    const int pixels = top + (bottom - top) / 2 - (NoteAreaWindow::kHeight - panelHeight) / 2;
    EXPECT_NEAR(scrolls[0], pixels * span / NoteAreaWindow::kHeight, 1e-9);
    EXPECT_GT(scrolls[0], 0.0);
}

}  // namespace cantelo
