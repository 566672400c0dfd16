/*
 * Drives the property content for a selection of notes through its widgets and checks what reaches
 * the score. A helper puts two differing notes on the fixture's track, builds the content for
 * chosen note indices and hands it to the fixture to be shown. Tests then click, type or pick
 * values, and read the result back from the track's events, the widgets, the status bar and the
 * undo count. The undo count is noted just before an edit, so the checks do not depend on how many
 * steps the setup took.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/marks/MultipleNotePropertyContent.h"
#include "app/marks/tests/PropertyPanelFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// A note carries an expression as a property named by this prefix plus the display name, so the
// endings must match the names given to VoiceExpressions and shown on the buttons.
const juce::Identifier kWhisper("SpecialSymbolWhisper");
const juce::Identifier kBreathy("SpecialSymbolBreathy");

// Fills in the display name alone; the other fields keep their defaults.
std::vector<SpecialSymbolInformation> VoiceExpressions(std::initializer_list<const char*> names) {
    std::vector<SpecialSymbolInformation> expressions;
    for (const auto* name : names) {
        SpecialSymbolInformation info;
        info.displayName = name;
        expressions.push_back(info);
    }
    return expressions;
}

// The fixture's track with two Japanese notes: "ka" at 60 with Accent, "sa" at 62.
struct NoteSelection {
    explicit NoteSelection(PropertyPanelFixture& fixture) : fixture(fixture) {
        auto& notes = fixture.track.GetScore().noteTrack;
        auto first = NoteTrack::MakeEvent(0, 480, "ka", 60, 0, 3, true, false, false, 1, false);
        auto second = NoteTrack::MakeEvent(480, 480, "sa", 62, 0, 3, false, false, false, 1, false);
        // Set before the notes join the track, and with no undo manager, so this leaves no undo
        // step.
        for (auto* note : {&first, &second}) note->setProperty(ScoreIds::AnalyzedNoteLanguage, 1, nullptr);
        notes.Add(first, nullptr);
        notes.Add(second, nullptr);
        // Differs from the notes' analysed language, 1, so a test can tell the track's default
        // from the notes' own language.
        fixture.track.SetDefaultNoteLanguage(2);
    }
    // Looks the event up anew on each call, so a check made after an edit reads what the track
    // holds by then.
    juce::ValueTree Note(int i) { return fixture.track.GetScore().noteTrack.GetEvent(i); }
    // Ownership of the content moves into the fixture and callers get a reference. Tests stop
    // using an earlier reference once they call Show again.
    MultipleNotePropertyContent& Show(std::vector<int> indices,
                                      const std::vector<SpecialSymbolInformation>& expressions = {}) {
        std::vector<juce::ValueTree> trees;
        // Only the tree lookup is clamped; the index itself is passed on as given. Index 9 thus
        // yields the tree of note 1 paired with index 9, which builds normally but makes a later
        // edit fail.
        for (int i : indices) trees.push_back(Note(juce::jlimit(0, 1, i)));
        return fixture.Show(std::make_unique<MultipleNotePropertyContent>(fixture.track, trees, indices, expressions));
    }
    // Selecting all first makes the typed text replace the old text, and the return key at the end
    // commits it.
    void Type(juce::TextEditor& editor, const juce::String& text) {
        fixture.Click(editor);
        editor.grabKeyboardFocus();
        editor.selectAll();
        for (const auto c : text) fixture.Key(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
        fixture.Key(juce::KeyPress(juce::KeyPress::returnKey));
    }
    // Held by reference, so the fixture must be declared before the selection and outlive it.
    PropertyPanelFixture& fixture;
};

}  // namespace

TEST(MultipleNotePropertyContent, PitchNamesCountOctavesFromTheSetting) {
    struct Case {
        int note;
        int middleC;
        const char* name;
    };
    // The octave is the note number divided by 12, less the middle C setting: 70 is 5 * 12 + 10,
    // so setting 1 gives Bb4, while 61 with setting -1 gives C#6.
    for (const Case c : {Case{103, 0, "G8"}, Case{60, 0, "C5"}, Case{4, 0, "E0"}, Case{76, 0, "E6"}, Case{70, 1, "Bb4"},
                         Case{61, -1, "C#6"}})
        EXPECT_EQ(MultipleNotePropertyContent::MakePitchName(c.note, c.middleC), c.name) << c.note;
}

TEST(MultipleNotePropertyContent, APitchChoiceMovesEveryNoteInOneEdit) {
    PropertyPanelFixture fixture;
    NoteSelection selection(fixture);
    auto& content = selection.Show({0, 1});
    auto& box = content.GetPitchBox();
    // The notes are at 60 and 62, so there is no common pitch to select; 0 is the combo box's id
    // for no selection.
    EXPECT_EQ(box.getSelectedId(), 0);
    EXPECT_EQ(box.getText(), "");
    EXPECT_EQ(box.getNumItems(), 100);
    const int steps = fixture.UndoSteps();
    // The item id is the note number: 76 is 6 * 12 + 4, hence step 4 and octave 6 below. The
    // synchronous notification makes the edit happen before the checks run.
    box.setSelectedId(76, juce::sendNotificationSync);
    for (int i : {0, 1}) {
        EXPECT_EQ(static_cast<int>(selection.Note(i)[ScoreIds::PitchStep]), 4);
        EXPECT_EQ(static_cast<int>(selection.Note(i)[ScoreIds::PitchOctave]), 6);
    }
    EXPECT_EQ(fixture.UndoSteps(), steps + 1);
    EXPECT_EQ(selection.Show({1}).GetPitchBox().getText(), "E6");
}

TEST(MultipleNotePropertyContent, TypedLyricsLoseTheirBlanks) {
    struct Case {
        const char* typed;
        const char* stored;  // of both notes
        const char* shown;
        int edits;
    };
    // Blanks alone leave nothing to store, so no edit is made and the editor ends up empty. "ka"
    // still counts as one edit although the first note already has that lyric, because the second
    // has "sa".
    for (const Case c : {Case{"a b", "ab", "ab", 1}, Case{"   ", nullptr, "", 0}, Case{"ka", "ka", "ka", 1}}) {
        SCOPED_TRACE(c.typed);
        PropertyPanelFixture fixture;
        NoteSelection selection(fixture);
        auto& content = selection.Show({0, 1});
        EXPECT_EQ(content.GetLyricEditor().getText(), "");
        const int steps = fixture.UndoSteps();
        selection.Type(content.GetLyricEditor(), c.typed);
        EXPECT_EQ(content.GetLyricEditor().getText(), c.shown);
        if (c.stored != nullptr)
            for (int i : {0, 1}) EXPECT_EQ(selection.Note(i)[ScoreIds::Lyric].toString(), c.stored);
        EXPECT_EQ(fixture.UndoSteps(), steps + c.edits);
    }
}

TEST(MultipleNotePropertyContent, AMixedAttributeClickedClearsItThenSetsItOnEveryNote) {
    PropertyPanelFixture fixture;
    NoteSelection selection(fixture);
    auto& content = selection.Show({0, 1});
    auto& accent = content.GetAttributeButton(0);
    // Only the first note was created with Accent, hence Mixed; neither has the attribute behind
    // button 1.
    EXPECT_EQ(accent.GetState(), TriStateToggleButton::Mixed);
    EXPECT_EQ(content.GetAttributeButton(1).GetState(), TriStateToggleButton::Off);
    const int steps = fixture.UndoSteps();
    fixture.Click(accent, {8, accent.getHeight() / 2});
    // Clearing removes the property altogether instead of storing false, so its presence is what
    // counts.
    for (int i : {0, 1}) EXPECT_FALSE(selection.Note(i).hasProperty(ScoreIds::Accent));
    fixture.Click(accent, {8, accent.getHeight() / 2});
    for (int i : {0, 1}) EXPECT_TRUE(selection.Note(i).hasProperty(ScoreIds::Accent));
    EXPECT_EQ(fixture.UndoSteps(), steps + 2);
}

TEST(MultipleNotePropertyContent, ExpressionButtonsFollowTheVoiceAndTheNotes) {
    PropertyPanelFixture fixture;
    NoteSelection selection(fixture);
    const auto voice = VoiceExpressions({"Breathy", "Soft", "Falsetto"});
    auto& plain = selection.Show({0, 1}, {});
    EXPECT_EQ(plain.GetNumExpressionButtons(), 0);
    EXPECT_EQ(plain.getHeight(), 287);
    EXPECT_FALSE(plain.GetExpressionHeading().isVisible());

    // The change is made on a copy and handed to ChangeNotes, leaving the live event untouched
    // until the track takes the edit.
    auto whispered = selection.Note(1).createCopy();
    whispered.setProperty(kWhisper, true, nullptr);
    ASSERT_TRUE(fixture.track.ChangeNotes({1}, {whispered}));
    auto& content = selection.Show({0, 1}, voice);
    // Three buttons come from the voice, and a fourth is appended for Whisper, which a note
    // carries but the voice does not offer.
    ASSERT_EQ(content.GetNumExpressionButtons(), 4);
    EXPECT_EQ(content.getHeight(), 337);
    // Built without being shown, to prove that the constructor alone sets the full size.
    const MultipleNotePropertyContent unshown(fixture.track, {selection.Note(0), selection.Note(1)}, {0, 1}, voice);
    EXPECT_EQ(unshown.getBounds(), juce::Rectangle<int>(0, 0, 270, 337));
    EXPECT_TRUE(content.GetExpressionHeading().isVisible());
    auto& whisper = content.GetExpressionButton(3);
    EXPECT_EQ(whisper.getName(), "Whisper");
    EXPECT_EQ(whisper.GetState(), TriStateToggleButton::Mixed);
    EXPECT_EQ(whisper.findColour(juce::ToggleButton::textColourId), juce::Colours::red);
    EXPECT_EQ(whisper.getTooltip(), "This singing expression is invalid for the currently selected voice library.");
    EXPECT_NE(content.GetExpressionButton(0).findColour(juce::ToggleButton::textColourId), juce::Colours::red);
    // Breathy on: every note gets it, the mixed Whisper stays as each note has it.
    fixture.Click(content.GetExpressionButton(0), {8, 10});
    EXPECT_TRUE(selection.Note(0).hasProperty(kBreathy) && selection.Note(1).hasProperty(kBreathy));
    EXPECT_FALSE(selection.Note(0).hasProperty(kWhisper));
    EXPECT_TRUE(selection.Note(1).hasProperty(kWhisper));
}

TEST(MultipleNotePropertyContent, PhonemesAreCheckedInEachNotesLanguage) {
    struct Case {
        const char* typed;
        const char* lyric;  // of note 0 afterwards
        const char* shown;
    };
    // Accepted phonemes are stored in brackets after the lyric, so "k,a" turns "ka" into
    // "ka[k,a]". Rejected ones leave the lyric as it was and empty the editor.
    for (const Case c : {Case{"k,a", "ka[k,a]", "k,a"}, Case{"xyz", "ka", ""}, Case{"k|a", "ka[k|a]", "k|a"}}) {
        SCOPED_TRACE(c.typed);
        PropertyPanelFixture fixture;
        NoteSelection selection(fixture);
        auto& content = selection.Show({0});
        selection.Type(content.GetPhonemeEditor(), c.typed);
        EXPECT_EQ(selection.Note(0)[ScoreIds::Lyric].toString(), c.lyric);
        EXPECT_EQ(content.GetPhonemeEditor().getText(), c.shown);
    }
}

TEST(MultipleNotePropertyContent, LanguageChoices) {
    PropertyPanelFixture fixture;
    NoteSelection selection(fixture);
    auto& content = selection.Show({0, 1});
    ASSERT_NE(content.GetLanguageBox(), nullptr);
    EXPECT_EQ(content.GetWritingSystemLabel().getText(), "Hiragana, Katakana");
    // The tests call the callback directly, with no popup menu opened.
    auto& choose = content.GetLanguageBox()->onLanguageChosen;
    const int steps = fixture.UndoSteps();
    // Mixed is not a choice to apply, so it must not add an undo step.
    choose(5, TriStatePopupMenuComponent::Mixed);
    EXPECT_EQ(fixture.UndoSteps(), steps);
    choose(5, TriStatePopupMenuComponent::On);
    for (int i : {0, 1}) EXPECT_EQ(static_cast<int>(selection.Note(i)[ScoreIds::NoteLanguage]), 5);
    // Switched off: the track's default language (English, code 2).
    choose(5, TriStatePopupMenuComponent::Off);
    for (int i : {0, 1}) EXPECT_EQ(static_cast<int>(selection.Note(i)[ScoreIds::NoteLanguage]), 2);
    EXPECT_EQ(fixture.UndoSteps(), steps + 2);
}

TEST(MultipleNotePropertyContent, ARefusedEditShowsItsFailureAndNoSelectionBuildsNothing) {
    PropertyPanelFixture fixture;
    NoteSelection selection(fixture);
    // Index 9 does not exist on the track, so the whole edit is refused and note 0 keeps octave 5,
    // from 60 / 12.
    auto& content = selection.Show({0, 9});
    content.GetPitchBox().setSelectedId(76, juce::sendNotificationSync);
    EXPECT_EQ(fixture.statusBar.GetKind(), StatusBar::Kind::Failure);
    EXPECT_EQ(fixture.statusBar.GetText(), "Failed to change notes.");
    EXPECT_EQ(static_cast<int>(selection.Note(0)[ScoreIds::PitchOctave]), 5);

    // With no notes the constructor adds no children and leaves the width at zero.
    MultipleNotePropertyContent empty(fixture.track, {}, {}, {});
    EXPECT_EQ(empty.getNumChildComponents(), 0);
    EXPECT_EQ(empty.getWidth(), 0);
}

TEST(MultipleNotePropertyContent, Screenshots) {
    for (const bool dark : {true, false}) {
        PropertyPanelFixture fixture(dark);
        NoteSelection selection(fixture);
        // Whisper on one note only brings the mixed state and the red invalid button into the
        // picture.
        auto whispered = selection.Note(1).createCopy();
        whispered.setProperty(kWhisper, true, nullptr);
        ASSERT_TRUE(fixture.track.ChangeNotes({1}, {whispered}));
        selection.Show({0, 1}, VoiceExpressions({"Breathy", "Soft", "Falsetto"}));
        EXPECT_TRUE(SaveScreenshot(fixture.SnapshotOf(fixture.panel),
                                   juce::String("property-notes-mixed-") + (dark ? "dark" : "light")));
    }
}

}  // namespace cantelo
