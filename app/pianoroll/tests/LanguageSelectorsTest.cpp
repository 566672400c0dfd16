/*
 * Tests two ways of choosing a lyric language: a box that shows and changes the language of given
 * notes, and a selector for a track's default language. The box is fed by NotesIn and reports
 * choices through a callback, while the selector reads a LanguageTrack, writes the default back to
 * it and follows its listeners. Tests that need a display put the control in a TestWindow and pump
 * messages before they look for a menu or take a picture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/common/ScoreIds.h"
#include "app/look/tests/ImageProbe.h"
#include "app/pianoroll/InitialLanguageSelector.h"
#include "app/pianoroll/NoteLanguageComboBox.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

using State = TriStatePopupMenuComponent::State;
// These codes are stored on notes and also serve as combo box item ids. The voice language ids of
// SingerConstants are a separate numbering: below, voice language 2 yields code 3.
constexpr std::int64_t kJapanese = 1;
constexpr std::int64_t kEnglish = 2;
constexpr std::int64_t kMandarin = 3;

// A 0 leaves the property off altogether, which gives a note with no language of its own rather
// than one holding code 0.
std::vector<juce::ValueTree> NotesIn(std::initializer_list<int> languages) {
    std::vector<juce::ValueTree> notes;
    for (const int language : languages) {
        juce::ValueTree note(ScoreIds::Note);
        if (language != 0) note.setProperty(ScoreIds::NoteLanguage, language, nullptr);
        notes.push_back(note);
    }
    return notes;
}

// The iterator starts before the first item, so next() has to run before getItem(). The items are
// copied, so their actions can still be called after a temporary menu is gone.
std::vector<juce::PopupMenu::Item> ItemsOf(const juce::PopupMenu& menu) {
    std::vector<juce::PopupMenu::Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) items.push_back(it.getItem());
    return items;
}

// The menu windows open on the display; true when one was open (and is now closed).
bool CloseOpenMenus() {
    // Pumping first lets a menu whose opening is still queued appear. Otherwise it would be missed
    // here and could open during a later check.
    TestWindow::Pump(60);
    return juce::PopupMenu::dismissAllActiveMenus();
}

// A picture of the first popup-menu window on the display, if one is open.
juce::Image SnapshotOfOpenMenu(juce::Component& except) {
    // Popup menus are top-level desktop components, so the first one showing besides the test's
    // own window is taken to be the menu.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        juce::Component* c = desktop.getComponent(i);
        if (c != &except && c->isShowing()) return c->createComponentSnapshot(c->getLocalBounds());
    }
    // A null image tells the caller that no menu was found; it has to test isValid() before
    // saving.
    return {};
}

// A track whose voice languages a test sets as a loaded voice would.
class LanguageTrack : public NWSingerWrapper {
public:
    LanguageTrack() : NWSingerWrapper(false, nullptr, nullptr, nullptr, nullptr) {}
    // Sets the fields without telling anyone, so a selector that already exists keeps its old
    // items until AnnounceVoice or another trigger makes it refill.
    void SetVoiceLanguages(int voiceLanguageId, std::vector<int64_t> codes) {
        voiceLanguage = voiceLanguageId;
        voiceLanguages = std::move(codes);
    }
    // Calls the listeners directly, so their reaction is complete when this returns.
    void AnnounceVoice() { voiceListeners.call([](VoiceListener& l) { l.VoiceChanged({}, {}); }); }
};

struct DefaultLanguageCounter : NWSingerWrapper::DefaultNoteLanguageListener {
    int count = 0;
    void DefaultNoteLanguageChanged() override { ++count; }
};

}  // namespace

TEST(NoteLanguageComboBox, ItemsShowWhichNotesHaveEachLanguage) {
    struct Case {
        const char* what;
        std::vector<juce::ValueTree> notes;
        std::vector<std::int64_t> supported;
        std::vector<NoteLanguageComboBox::LanguageItem> items;
        const char* shown;
    };
    // A language is On when all the notes have it, Mixed when some do and Off when none does. One
    // that the notes use but the voice lacks is still listed, as unsupported. The closed box shows
    // the On language, and nothing when there is none: languages 1 and 2 together give two Mixed
    // items and an empty text.
    const Case cases[] = {
        {"all Japanese on a Japanese voice", NotesIn({1, 1}), {kJapanese}, {{"Japanese", State::On, 1, true}},
         "Japanese"},
        {"Japanese and English on a Japanese voice",
         NotesIn({1, 2}),
         {kJapanese},
         {{"Japanese", State::Mixed, 1, true}, {"English", State::Mixed, 2, false}},
         ""},
        {"all English on a Japanese voice", NotesIn({2, 2}), {kJapanese},
         {{"Japanese", State::Off, 1, true}, {"English", State::On, 2, false}}, "English"},
        {"no list: the voice's own language", NotesIn({0}), {}, {{"English", State::Off, 2, true}}, ""},
        {"two languages offered", NotesIn({3}), {kEnglish, kMandarin},
         {{"English", State::Off, 2, true}, {"Mandarin", State::On, 3, true}}, "Mandarin"},
    };
    for (const Case& c : cases) {
        // The voice's own language is English in every case, yet it is added only when the
        // supported list is empty: the first case expects Japanese alone.
        NoteLanguageComboBox box(c.notes, c.supported, SingerConstants::en_US);
        const auto& items = box.GetLanguageItems();
        ASSERT_EQ(items.size(), c.items.size()) << c.what;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].text, c.items[i].text) << c.what;
            EXPECT_EQ(items[i].state, c.items[i].state) << c.what << " " << items[i].text;
            EXPECT_EQ(items[i].languageCode, c.items[i].languageCode) << c.what;
            EXPECT_EQ(items[i].supported, c.items[i].supported) << c.what;
        }
        EXPECT_EQ(box.GetSelectedText(), c.shown) << c.what;
    }
}

TEST(NoteLanguageComboBox, MenuEnablesColoursAndDeliversStates) {
    // One note in each language makes both items Mixed, and only Japanese is supported, so the
    // English item must be disabled and red.
    NoteLanguageComboBox box(NotesIn({1, 2}), {kJapanese}, SingerConstants::ja_JP);
    std::vector<std::pair<std::uint64_t, State>> chosen;
    box.onLanguageChosen = [&](std::uint64_t code, State state) { chosen.emplace_back(code, state); };
    const auto items = ItemsOf(box.BuildMenu());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].isEnabled);
    EXPECT_FALSE(items[1].isEnabled);
    EXPECT_EQ(items[1].colour, juce::Colours::red);
    // Choosing a Mixed item asks for On, which gives the language to all the notes.
    items[0].action();
    EXPECT_EQ(chosen, (std::vector<std::pair<std::uint64_t, State>>{{1, State::On}}));

    NoteLanguageComboBox allOn(NotesIn({2}), {kJapanese, kEnglish}, SingerConstants::ja_JP);
    // Both boxes share the callback, so the second box's choice is appended to the same vector and
    // is read with back().
    allOn.onLanguageChosen = box.onLanguageChosen;
    const auto onItems = ItemsOf(allOn.BuildMenu());
    ASSERT_EQ(onItems.size(), 2u);
    // Choosing an item that is already On asks for Off, so the same menu entry also removes a
    // language.
    onItems[1].action();
    EXPECT_EQ(chosen.back(), (std::pair<std::uint64_t, State>{2, State::Off}));
}

TEST(NoteLanguageComboBox, OpensOnlyOnALeftPressWhileEnabled) {
    for (const bool dark : {true, false}) {
        TestWindow window(400, 300, dark);
        NoteLanguageComboBox box(NotesIn({2, 2}), {kJapanese}, SingerConstants::ja_JP);
        box.setBounds(20, 20, 220, 26);
        window.addAndMakeVisible(box);
        TestWindow::Pump();
        SaveScreenshot(window.Snapshot(), dark ? "note_language_box_dark" : "note_language_box_light");
        // "English" is drawn in red: the voice does not sing it.
        const juce::Image image = ImageProbe::Snapshot(box, juce::Colours::transparentBlack);
        EXPECT_GE(ImageProbe::ColumnsWith(image, juce::Colours::red, 60).first, 5);

        window.Click(box);
        TestWindow::Pump(100);
        // The picture has to be taken before CloseOpenMenus, which dismisses the menu. It is saved
        // only if a menu window was found; the check that the box opened is the one that follows.
        const juce::Image menu = SnapshotOfOpenMenu(window);
        if (menu.isValid()) SaveScreenshot(menu, dark ? "note_language_menu_dark" : "note_language_menu_light");
        EXPECT_TRUE(CloseOpenMenus());

        // JUCE keeps the current modifiers in a global. It is set to agree with the event built
        // below, and must be cleared afterwards or the next Click would run with the right button
        // still held.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
        box.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f},
                                       juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, &box, &box, juce::Time::getCurrentTime(), {10.0f, 10.0f},
                                       juce::Time::getCurrentTime(), 1, false));
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        EXPECT_FALSE(CloseOpenMenus()) << "right button";

        // Disabling comes last because nothing enables the box again; the next theme builds a new
        // one.
        box.setEnabled(false);
        window.Click(box);
        EXPECT_FALSE(CloseOpenMenus()) << "disabled";
    }
}

TEST(InitialLanguageSelector, OffersTheVoicesLanguages) {
    struct Case {
        const char* what;
        int voiceLanguage;
        std::vector<int64_t> codes;
        std::vector<int> ids;
    };
    // Expected ids are language codes. A JUCE combo box uses id 0 for "nothing selected", so code
    // 0 cannot be an item. The voice's own language counts only when the list is empty, and an
    // unknown one such as 9 leaves the box empty.
    const Case cases[] = {
        {"a Japanese and English voice", 0, {1, 2}, {1, 2}},
        {"an empty list: the voice's own language", 2, {}, {3}},
        {"code 0 is skipped", 0, {0, 1}, {1}},
        {"an unknown voice language adds nothing", 9, {}, {}},
    };
    for (const Case& c : cases) {
        LanguageTrack track;
        track.SetVoiceLanguages(c.voiceLanguage, c.codes);
        // The languages are set before this line because the selector fills its box on
        // construction; no voice change is announced here.
        InitialLanguageSelector selector(track);
        std::vector<int> ids;
        for (int i = 0; i < selector.GetComboBox().getNumItems(); ++i) ids.push_back(selector.GetComboBox().getItemId(i));
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}

TEST(InitialLanguageSelector, SetsAndFollowsTheDefaultLanguage) {
    for (const bool dark : {true, false}) {
        TestWindow window(400, 200, dark);
        LanguageTrack track;
        track.SetVoiceLanguages(0, {1, 2, 3});
        // Set before the selector exists, to test its initial selection, and before the counter is
        // attached, so this change is not counted.
        track.SetDefaultNoteLanguage(1);
        InitialLanguageSelector selector(track);
        selector.setBounds(20, 20, 240, 60);
        window.addAndMakeVisible(selector);
        DefaultLanguageCounter counter;
        track.defaultNoteLanguageListeners.add(&counter);
        EXPECT_EQ(selector.GetComboBox().getSelectedId(), 1);

        selector.GetComboBox().setSelectedId(1, juce::sendNotificationSync);
        EXPECT_EQ(counter.count, 0) << "choosing the default again does nothing";

        // The synchronous notification makes the track take the new default before the next line
        // reads it.
        selector.GetComboBox().setSelectedId(2, juce::sendNotificationSync);
        EXPECT_EQ(track.GetDefaultNoteLanguage(), 2);
        EXPECT_EQ(counter.count, 1);

        // Now the change comes from the track. The count goes from 1 to 2 for this single call.
        track.SetDefaultNoteLanguage(3);
        EXPECT_EQ(selector.GetComboBox().getSelectedId(), 3);
        EXPECT_EQ(counter.count, 2) << "following the track does not call back into it";
        TestWindow::Pump();
        SaveScreenshot(window.Snapshot(), dark ? "initial_language_dark" : "initial_language_light");
        // The counter is declared after the track and so is destroyed first; it must leave the
        // list before then or the track would keep a dangling pointer.
        track.defaultNoteLanguageListeners.remove(&counter);
        EXPECT_EQ(selector.GetComboBox().getTitle(), "Select lyric language");
    }
}

TEST(InitialLanguageSelector, RefillsOnVoiceChangesOnlyWhileVisible) {
    LanguageTrack track;
    track.SetVoiceLanguages(0, {1});
    InitialLanguageSelector selector(track);
    // The selector has no parent or window here, so it is its own visible flag that decides
    // whether it refills, not whether it is on screen.
    selector.setVisible(false);
    track.SetVoiceLanguages(1, {1, 2});
    track.AnnounceVoice();
    EXPECT_EQ(selector.GetComboBox().getNumItems(), 1);
    selector.setVisible(true);
    // Announced again once visible: the box goes from one item to the two that were set while it
    // was hidden.
    track.AnnounceVoice();
    EXPECT_EQ(selector.GetComboBox().getNumItems(), 2);
    track.SetVoiceLanguages(1, {1, 2, 5});
    // A look-and-feel change refills the box too, with no voice announcement: the added code 5
    // makes three items.
    selector.sendLookAndFeelChange();
    EXPECT_EQ(selector.GetComboBox().getNumItems(), 3);
}

TEST(InitialLanguageSelector, LayoutKeepsSizesAtLeastZero) {
    LanguageTrack track;
    InitialLanguageSelector selector(track);
    // With 6 pixels kept free on each side, a width of 10 would leave -2, which must become 0.
    selector.setBounds(0, 0, 10, 100);
    EXPECT_EQ(selector.GetCaption().getWidth(), 0);
    EXPECT_EQ(selector.GetComboBox().getWidth(), 0);
    // At height 20 the caption takes y 4 to 16 and nothing is left for the box. At height 60 the
    // box starts at 22 and is 34 high, which leaves 4 pixels below it.
    selector.setBounds(0, 0, 200, 20);
    EXPECT_EQ(selector.GetCaption().getBounds(), juce::Rectangle<int>(6, 4, 188, 12));
    EXPECT_EQ(selector.GetComboBox().getHeight(), 0);
    selector.setBounds(0, 0, 200, 60);
    EXPECT_EQ(selector.GetComboBox().getBounds(), juce::Rectangle<int>(6, 22, 188, 34));
}

}  // namespace cantelo
