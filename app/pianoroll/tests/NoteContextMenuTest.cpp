/*
 * Builds the note area's context menu from a hit position, a selection and a set of edits, then
 * checks its items and runs their actions. MenuFixture ties the pieces together: entries are
 * derived from the track, the selection and the context point at those entries, and an item's
 * action writes back to the track. Choose rebuilds the entries after running an action. A menu
 * shows the state at the time it was built, so the tests call MenuAt again before choosing from
 * the changed state.
 */
#include "app/pianoroll/NoteContextMenu.h"

#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/pianoroll/tests/SelectionNoteEdits.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/widgets/TriStatePopupMenuComponent.h"

namespace cantelo {

namespace {

using NoteContextMenu::HitPart;
// The note property carries a prefix that the menu text and the supported list lack: choosing
// "Breathy" sets this property.
const juce::Identifier kBreathy("SpecialSymbolBreathy");
const juce::Identifier kFalsetto("SpecialSymbolFalsetto");

// Walks the top level only, because the iterator does not enter submenus unless asked to.
// Separators are kept, so they count in the positions that the tests index by.
std::vector<juce::PopupMenu::Item> ContextItemsOf(const juce::PopupMenu& menu) {
    std::vector<juce::PopupMenu::Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) items.push_back(it.getItem());
    return items;
}

// The command ids of the top level, with 0 for a submenu and -1 for a separator.
std::vector<int> Outline(const juce::PopupMenu& menu) {
    std::vector<int> ids;
    for (const auto& item : ContextItemsOf(menu))
        ids.push_back(item.isSeparator ? -1 : item.subMenu != nullptr ? 0 : item.itemID);
    return ids;
}

// The result refers into the given menu, so that menu must outlive it. Either keep the menu in a
// variable or finish using the result within the expression that calls MenuAt.
const juce::PopupMenu& SubMenu(const juce::PopupMenu& menu, const juce::String& text) {
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu != nullptr) return *it.getItem().subMenu;
    ADD_FAILURE() << "no submenu " << text;
    // ADD_FAILURE does not stop the test, so something must still be returned; being static, this
    // empty menu outlives the call.
    static const juce::PopupMenu none;
    return none;
}

// The pointer leads into the menu and has the same lifetime limit as the result of SubMenu. A
// missing text gives null, which Choose reports as a failure.
const juce::PopupMenu::Item* Find(const juce::PopupMenu& menu, const juce::String& text) {
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == text) return &it.getItem();
    return nullptr;
}

juce::StringArray Texts(const juce::PopupMenu& menu) {
    juce::StringArray texts;
    for (const auto& item : ContextItemsOf(menu)) texts.add(item.text);
    return texts;
}

// Gives -1 for an item that has no tri-state component, such as one with a plain tick.
int StateOf(const juce::PopupMenu::Item& item) {
    auto* tri = dynamic_cast<TriStatePopupMenuComponent*>(item.customComponent.get());
    return tri != nullptr ? tri->GetState() : -1;
}

// A song track with notes, the roll's entries and selection over them, and the menu's
// edits written through the track.
struct MenuFixture {
    // The entries are filled before the edits and the context receive them. The context then holds
    // pointers to this object's own members, so a fixture has to stay where it was constructed.
    explicit MenuFixture(std::vector<juce::ValueTree> notes) {
        for (auto& note : notes) EXPECT_TRUE(track.GetScore().noteTrack.Add(note, nullptr));
        Rebuild();
        edits = MakeSelectionNoteEdits(track, entries, selection);
        context.entries = &entries;
        context.selection = &selection;
        context.supportedExpressions = {"Breathy", "Soft"};
        context.supportedLanguages = {1, 2};
        context.voiceLanguage = SingerConstants::ja_JP;
    }

    // What the roll does when its score changes: new entries, the selection kept.
    void Rebuild() {
        // The indices are copied out before the selection is cleared and the entries are replaced.
        // Selecting by index finds the same notes again only while an edit keeps their number and
        // order, as flag and language changes do.
        const std::vector<int> selected = selection.GetSelectedIndices();
        selection.ClearSelection();
        entries = BuildNoteEntries(track.GetScore().noteTrack, SingerConstants::ja_JP);
        for (const int index : selected) selection.SelectNotes(index, true);
    }
    void Select(std::initializer_list<int> indices) {
        selection.ClearSelection();
        for (const int index : indices) selection.SelectNotes(index, true);
    }
    juce::PopupMenu MenuAt(int index, HitPart part = HitPart::Body) {
        // Only the hit changes here; the other context fields keep what the constructor or the
        // test put in them, such as a command manager.
        context.hitIndex = index;
        context.hitPart = part;
        return NoteContextMenu::Build(context, edits);
    }
    // Chooses the item and lets the roll catch up with the change.
    void Choose(const juce::PopupMenu::Item* item) {
        // A failed ASSERT leaves only this function, and the test goes on. Items taken from a
        // temporary menu or vector are still alive here, since temporaries last until the whole
        // calling expression ends.
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->action);
        item->action();
        Rebuild();
    }
    juce::ValueTree Note(int index) { return track.GetScore().noteTrack.GetEvent(index); }

    NWSingerWrapper track{false, nullptr, nullptr, nullptr, nullptr};
    std::vector<NoteEntry> entries;
    // Has to be declared after the entries whose address it takes. Rebuild assigns into that same
    // vector, so the address stays valid.
    SelectedNoteInfo selection{&entries};
    NoteContextMenu::Edits edits;
    NoteContextMenu::Context context;
};

// A flag that is not listed is absent from the note, not false, which is also the state the tests
// expect after clearing one.
juce::ValueTree MakeNote(int clock, int language, std::initializer_list<juce::Identifier> flags = {}) {
    juce::ValueTree note = NoteTrack::MakeEvent(clock, 480, "a", 60, 0, 3, false, false, false, language, false);
    for (const auto& flag : flags) note.setProperty(flag, true, nullptr);
    return note;
}

}  // namespace

// The hit part decides, not the index: a click on a lyric or a badge carries a note index and
// still gets the general menu. This menu has no PasteOnlyLyrics or Property, which the note menus
// do have.
TEST(NoteContextMenu, GeneralMenuOffEveryNoteBody) {
    MenuFixture fixture({MakeNote(0, 1), MakeNote(480, 1)});
    using namespace NoteContextMenu;
    using namespace SongEditorCommandIDs;
    const std::vector<int> expected{SelectionTool, BulkSelectionTool, DrawTool, LineTool, EraserTool, SplitAndJoinTool,
                                    -1,            0,                 -1,       0,        -1,         Cut,
                                    Copy,          Paste,             Delete,   SelectAll, -1,        BatchLyricEntry};
    for (const auto& [index, part] : {std::pair{-1, HitPart::None}, std::pair{0, HitPart::LyricArea},
                                      std::pair{1, HitPart::Badge}}) {
        const juce::PopupMenu menu = fixture.MenuAt(index, part);
        EXPECT_EQ(Outline(menu), expected) << index;
        EXPECT_EQ(Outline(SubMenu(menu, "Edit Mode")),
                  (std::vector<int>{EditScore, EditTiming, EditVolume, EditPitch, EditVibrato, EditAlphaDetails,
                                    EditHuskiness}));
        EXPECT_EQ(Outline(SubMenu(menu, "Measure")),
                  (std::vector<int>{InsertMeasure, InsertMeasures, DeleteMeasure, DeleteMeasures}));
        EXPECT_EQ(Texts(menu)[0], "Selection Tool");
    }
}

TEST(NoteContextMenu, CommandItemsFollowTheCommandManager) {
    struct Target : juce::ApplicationCommandTarget {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands(juce::Array<juce::CommandID>& ids) override { ids.add(SongEditorCommandIDs::DrawTool); }
        void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override {
            info.setInfo("Pencil", "", "Tools", 0);
            info.setTicked(id == SongEditorCommandIDs::DrawTool);
        }
        bool perform(const InvocationInfo&) override { return true; }
    } target;
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget(&target);
    // The tick and the enabled state come from a command target, and this is where the manager
    // starts looking for one.
    manager.setFirstCommandTarget(&target);
    MenuFixture fixture({MakeNote(0, 1)});
    fixture.context.commandManager = &manager;
    const juce::PopupMenu menu = fixture.MenuAt(-1);
    const auto items = ContextItemsOf(menu);
    // Position 2 is DrawTool, the one command registered here; its registered name replaces the
    // menu's own text.
    EXPECT_EQ(items[2].text, "Pencil");
    EXPECT_TRUE(items[2].isTicked);
    EXPECT_TRUE(items[2].isEnabled);
    EXPECT_EQ(items[2].commandManager, &manager);
    EXPECT_EQ(items[0].text, "Selection Tool") << "a command the manager lacks keeps its short name";
}

// The three rounds cover no selection, the clicked note alone, and a selection that leaves the
// clicked note out. Only the tail is compared, because the items before it depend on the
// selection.
TEST(NoteContextMenu, NoteMenusEndWithTheNoteCommands) {
    MenuFixture fixture({MakeNote(0, 1), MakeNote(480, 1), MakeNote(960, 1)});
    using namespace NoteContextMenu;
    using namespace SongEditorCommandIDs;
    const std::vector<int> tail{-1, 0, -1, Quantize, -1, ResetPhoneme, -1, Cut, Copy, Paste, PasteOnlyLyrics,
                                Delete, SelectAll, -1, BatchLyricEntry, -1, Property};
    for (const auto& selected : {std::vector<int>{}, std::vector<int>{1}, std::vector<int>{0, 2}}) {
        fixture.selection.ClearSelection();
        for (const int index : selected) fixture.selection.SelectNotes(index, true);
        const std::vector<int> outline = Outline(fixture.MenuAt(1));
        // Must stop the test here: with a shorter outline the iterator arithmetic below would
        // start before the beginning.
        ASSERT_GE(outline.size(), tail.size());
        EXPECT_EQ(std::vector<int>(outline.end() - static_cast<long>(tail.size()), outline.end()), tail);
    }
}

// The first item becomes UnsetSlur only if the earliest selected note has the start flag and the
// last one the stop flag. Selecting 2 before 0 shows that the order of selecting does not matter.
TEST(NoteContextMenu, SlurCommandNeedsBothEndsOfTheSelection) {
    MenuFixture fixture({MakeNote(0, 1, {ScoreIds::SlurStart}), MakeNote(480, 1), MakeNote(960, 1, {ScoreIds::SlurStop})});
    fixture.Select({2, 0});
    EXPECT_EQ(Outline(fixture.MenuAt(0))[0], SongEditorCommandIDs::UnsetSlur);
    fixture.Select({0, 1});
    EXPECT_EQ(Outline(fixture.MenuAt(0))[0], SongEditorCommandIDs::SetSlur);
}

// Three selected notes that differ give each state a case: Accent is on one of them and so Mixed,
// Staccato is on none and so Off, and Japanese is on two of them.
TEST(NoteContextMenu, MultiNoteItemsAreTriState) {
    MenuFixture fixture({MakeNote(0, 1, {ScoreIds::Accent, kFalsetto}), MakeNote(480, 2), MakeNote(960, 1)});
    fixture.Select({0, 1, 2});
    const juce::PopupMenu menu = fixture.MenuAt(1);
    const juce::PopupMenu& articulation = SubMenu(menu, "Articulation");
    EXPECT_EQ(StateOf(*Find(articulation, "Accent")), TriStatePopupMenuComponent::Mixed);
    EXPECT_EQ(StateOf(*Find(articulation, "Staccato")), TriStatePopupMenuComponent::Off);

    // Supported expressions are offered; an unsupported one only while a note has it, in red.
    const juce::PopupMenu& expression = SubMenu(menu, "Singing Expression");
    EXPECT_EQ(Texts(expression), (juce::StringArray{"Breathy", "Falsetto", "Soft"}));
    EXPECT_EQ(Find(expression, "Falsetto")->colour, juce::Colours::red);
    EXPECT_EQ(Find(expression, "Breathy")->colour, juce::Colour());

    const juce::PopupMenu& language = SubMenu(menu, "Language");
    EXPECT_EQ(Texts(language), (juce::StringArray{"Japanese", "English"}));
    EXPECT_EQ(StateOf(*Find(language, "Japanese")), TriStatePopupMenuComponent::Mixed);

    // A mixed articulation clears; a mixed language sets.
    fixture.Choose(Find(articulation, "Accent"));
    // Clearing removes the property altogether, so hasProperty is the right question; a stored
    // false would fail here.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(fixture.Note(i).hasProperty(ScoreIds::Accent)) << i;
    fixture.Choose(Find(SubMenu(fixture.MenuAt(1), "Language"), "English"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<int>(fixture.Note(i)[ScoreIds::NoteLanguage]), 2) << i;

    // Unticking the language every note has gives them the voice's own.
    fixture.Choose(Find(SubMenu(fixture.MenuAt(1), "Language"), "English"));
    // The fallback is the context's voiceLanguage, ja_JP, which the notes store as 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<int>(fixture.Note(i)[ScoreIds::NoteLanguage]), 1) << i;

    // Setting an expression on all is one undo step.
    fixture.Choose(Find(SubMenu(fixture.MenuAt(1), "Singing Expression"), "Breathy"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(static_cast<bool>(fixture.Note(i)[kBreathy])) << i;
    // One undo must take the flag off three notes. It bypasses Choose, so the entries are not
    // rebuilt, and the check below reads the track directly.
    fixture.track.GetUndoManager().undo();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(fixture.Note(i).hasProperty(kBreathy)) << i;
}

// Language 5 is not in the supported list of 1 and 2, yet it is listed because a selected note
// uses it. It comes after the supported ones and cannot be chosen.
TEST(NoteContextMenu, UnsupportedLanguagesOfTheSelectionAreDisabledAndRed) {
    MenuFixture fixture({MakeNote(0, 5), MakeNote(480, 1)});
    fixture.Select({0, 1});
    const juce::PopupMenu menu = fixture.MenuAt(0);
    const juce::PopupMenu& language = SubMenu(menu, "Language");
    EXPECT_EQ(Texts(language), (juce::StringArray{"Japanese", "English", "Korean"}));
    const auto* korean = Find(language, "Korean");
    EXPECT_FALSE(korean->isEnabled);
    EXPECT_EQ(korean->colour, juce::Colours::red);
}

// With one note selected the items carry plain ticks instead of three states, and the two slur
// ends have separate items whose text follows the note's flags.
TEST(NoteContextMenu, SingleNoteMenuReadsTheClickedNote) {
    MenuFixture fixture({MakeNote(0, 2, {ScoreIds::SlurStart, ScoreIds::Staccato, kFalsetto}), MakeNote(480, 1)});
    fixture.Select({0});
    const juce::PopupMenu menu = fixture.MenuAt(0);
    const auto items = ContextItemsOf(menu);
    EXPECT_EQ(items[0].text, "Clear slur start");
    EXPECT_TRUE(items[0].isTicked);
    EXPECT_EQ(items[1].text, "Set slur end");
    EXPECT_FALSE(items[1].isTicked);
    EXPECT_TRUE(Find(SubMenu(menu, "Articulation"), "Staccato")->isTicked);
    EXPECT_EQ(Find(SubMenu(menu, "Singing Expression"), "Falsetto")->colour, juce::Colours::red);

    const juce::PopupMenu& language = SubMenu(menu, "Language");
    const auto* english = Find(language, "English");
    EXPECT_TRUE(english->isTicked);
    EXPECT_FALSE(english->isEnabled) << "the note's own language cannot be chosen";
    // Another supported language stays open to choice, so a single note changes language by
    // picking a new one, not by unticking the old one as a multiple selection does.
    EXPECT_TRUE(Find(language, "Japanese")->isEnabled);

    fixture.Choose(Find(SubMenu(fixture.MenuAt(0), "Articulation"), "Staccato"));
    EXPECT_FALSE(fixture.Note(0).hasProperty(ScoreIds::Staccato));
    fixture.Choose(Find(SubMenu(fixture.MenuAt(0), "Language"), "Japanese"));
    EXPECT_EQ(static_cast<int>(fixture.Note(0)[ScoreIds::NoteLanguage]), 1);
    fixture.Choose(&ContextItemsOf(fixture.MenuAt(0))[0]);
    EXPECT_FALSE(fixture.Note(0).hasProperty(ScoreIds::SlurStart));
}

// Articulation and language edits go through the selection, so with nothing selected their actions
// exist and run but change no note. The slur items write to the clicked note itself.
TEST(NoteContextMenu, WithoutSelectionOnlyTheSlurItemsAct) {
    MenuFixture fixture({MakeNote(0, 1), MakeNote(480, 1)});
    fixture.selection.ClearSelection();
    fixture.Choose(Find(SubMenu(fixture.MenuAt(1), "Articulation"), "Accent"));
    fixture.Choose(Find(SubMenu(fixture.MenuAt(1), "Language"), "English"));
    EXPECT_FALSE(fixture.Note(1).hasProperty(ScoreIds::Accent));
    EXPECT_EQ(static_cast<int>(fixture.Note(1)[ScoreIds::NoteLanguage]), 1);
    // Position 1 is the slur end item, as in the single-note menu.
    fixture.Choose(&ContextItemsOf(fixture.MenuAt(1))[1]);
    EXPECT_TRUE(static_cast<bool>(fixture.Note(1)[ScoreIds::SlurStop]));
}

}  // namespace cantelo
