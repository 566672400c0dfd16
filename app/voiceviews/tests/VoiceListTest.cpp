/*
 * Works the opened voice list as a user would, clicking rows, version menus and their buttons.
 * OpenVoiceList shows a box, clicks it open and finds rows and menu entries. What is chosen in the
 * list reaches the rig's owner, whose record of calls many tests compare, after pumping messages
 * where the effect comes later. Rows and entries are fetched again after the list is rebuilt or a
 * menu reopened, because the old ones may be gone.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/SpeakerItemListComponent.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/voiceviews/VoiceItemComponent.h"
#include "app/voiceviews/VoiceLinks.h"
#include "app/voiceviews/tests/VoiceViewsTestSupport.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

using namespace voiceviews_test;

namespace {

// The list opened from a box that shows Anna 1.2.0, in a window of realistic size.
struct OpenVoiceList {
    // Without a voice the box falls back to Anna 1.2.0. The list is already open when the
    // constructor returns, so speakers and sort settings have to be prepared before it.
    explicit OpenVoiceList(VoiceLibraryRig& rig, std::optional<VoiceInformation_V2> voice = {})
        : owner(*rig.owner),
          window(1280, 800),
          box(*rig.owner, rig.seven.speakers, voice ? voice : rig.seven.anna12, juce::Font(16.0f)) {
        box.setBounds(40, 40, 200, 58);
        window.addAndMakeVisible(box);
        rig.owner->box = &box;
        TestWindow::Pump();
        Open();
    }
    // The order matters: the menu opened from a row goes first, then the list, then the owner's
    // pointer to the box that is about to be destroyed. The last pump handles what these steps
    // have queued while the window and the box still exist.
    ~OpenVoiceList() {
        juce::PopupMenu::dismissAllActiveMenus();
        box.CloseVoiceList();
        owner.box = nullptr;
        TestWindow::Pump();
    }
    void Open() {
        window.Click(box);
        // Content() dereferences the list, so opening waits until it is there.
        TestWindow::PumpUntil([this] { return OpenList(box) != nullptr; });
    }
    // Needs an open list, as OpenList gives null without one. It looks the list up on each call,
    // so it also works after the list was closed and opened again.
    SpeakerItemListContent& Content() { return OpenList(box)->GetContent(); }
    // Finds a row by name because its position changes with the sort order. The reference is good
    // only until the rows are rebuilt. A missing row throws, which fails the test instead of
    // dereferencing nothing.
    SpeakerItemComponent& Row(const juce::String& name) {
        for (const auto& item : Content().GetItems())
            if (item->GetSpeaker().speakerName == name) return *item;
        throw std::logic_error("no row");
    }
    std::vector<juce::String> RowNames() {
        std::vector<juce::String> names;
        for (const auto& item : Content().GetItems()) names.push_back(item->GetSpeaker().speakerName);
        return names;
    }
    // Opens the row's version menu and waits for its entries, newest first.
    std::vector<VoiceItemComponent*> ShowVersions(const juce::String& name) {
        // FindShown searches by type, not by row, so a menu still open from another row would add
        // its entries to the count below.
        juce::PopupMenu::dismissAllActiveMenus();
        TestWindow::Pump();
        SpeakerItemComponent& row = Row(name);
        window.Click(row.GetVersionButton());
        const size_t count = row.GetSpeaker().voices.size();
        // One entry is expected for each voice of the speaker. A wait that runs out is not
        // reported here, which is why callers assert the number of entries before indexing them.
        TestWindow::PumpUntil([count] { return FindShown<VoiceItemComponent>().size() == count; });
        auto entries = FindShown<VoiceItemComponent>();
        // Sorts by position on screen, top first, so the result does not depend on the order in
        // which FindShown meets the components.
        std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) {
            return a->getScreenY() < b->getScreenY();
        });
        return entries;
    }

    TestSpeakerOwner& owner;
    // Declared before the box, so that the box is destroyed first and never outlives its window.
    TestWindow window;
    SpeakerSelectionBox box;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(VoiceList, PutsItsRowsThreeToALineUnderTheHeader) {
    VoiceLibraryRig rig;
    OpenVoiceList list(rig);
    SpeakerItemListContent& content = list.Content();
    // Speakers whose newest voice is installed come first. Bruno has only his older version, so he
    // stands behind Greta.
    EXPECT_EQ(list.RowNames(),
              (std::vector<juce::String>{"Anna", "Dmitri", "Greta", "Bruno", "Chiara", "Emi", "Farid"}));
    int maxW = 0, maxH = 0;
    // All cells have one size, the largest ideal width and the largest ideal height among the
    // rows.
    for (const auto& item : content.GetItems()) {
        int w = 0, h = 0;
        item->GetIdealSize(w, h);
        maxW = std::max(maxW, w);
        maxH = std::max(maxH, h);
    }
    EXPECT_EQ(maxH, 58);
    EXPECT_GE(maxW, 192);
    EXPECT_EQ(content.getWidth(), 3 * maxW);
    // Seven rows at three to a line need three lines. Of the two bands of 38 pixels one is the
    // header, and the other lies below the rows, as the bounds checked next start after a single
    // band.
    EXPECT_EQ(content.getHeight(), 2 * 38 + 3 * maxH);
    EXPECT_EQ(content.GetItems()[4]->getBounds(), juce::Rectangle<int>(maxW, 38 + maxH, maxW, maxH));
    // The button is 40 wide and starts 42 before the right edge, leaving 2 pixels. With 4 above
    // and 4 below, its height of 30 fills the 38 of the header.
    EXPECT_EQ(content.GetSortDirectionButton().getBounds(), juce::Rectangle<int>(content.getWidth() - 42, 4, 40, 30));
    EXPECT_EQ(list.Row("Dmitri").GetLanguagesText(), "ja,en");
    EXPECT_EQ(list.Row("Anna").GetLanguagesText(), "ja,en");
    EXPECT_EQ(list.Row("Bruno").GetLanguagesText(), "ja");
    EXPECT_TRUE(list.Row("Anna").IsCurrentSpeaker());
    EXPECT_FALSE(list.Row("Bruno").IsCurrentSpeaker());
}

TEST(VoiceList, ARowClickSelectsTheNewestInstalledVersion) {
    VoiceLibraryRig rig;
    OpenVoiceList list(rig);
    // A point near the row's left edge hits the row itself and not one of its buttons.
    list.window.Click(list.Row("Anna"), {30, 20});
    list.window.Click(list.Row("Bruno"), {30, 20});
    // Chiara has no installed version, so this click adds no call to the record below.
    list.window.Click(list.Row("Chiara"), {30, 20});
    EXPECT_EQ(rig.owner->calls, (Calls{"select Anna 1.2.0", "select Bruno 1.0"}));
    // Bruno's newest version is not installed: his row offers it.
    EXPECT_TRUE(list.Row("Bruno").GetDownloadButton().isVisible());
    EXPECT_FALSE(list.Row("Anna").GetDownloadButton().isVisible());
}

TEST(VoiceList, AVersionEntrySelectsThatVersionWhichIsTickedWhenTheMenuOpensAgain) {
    VoiceLibraryRig rig;
    OpenVoiceList list(rig);
    auto entries = list.ShowVersions("Anna");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->GetVoice().version, "1.2.0");
    EXPECT_EQ(entries[1]->GetVoice().version, "1.0.0");
    ASSERT_NE(entries[0]->getItem(), nullptr);
    // The tick follows the voice the box shows, here 1.2.0.
    EXPECT_TRUE(entries[0]->getItem()->isTicked);
    EXPECT_FALSE(entries[1]->getItem()->isTicked);
    ClickInMenu(*entries[1], {10, entries[1]->getHeight() / 2});
    // The choice reaches the owner only after the menu has handled the click, so it is waited for.
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !rig.owner->calls.empty(); }));
    EXPECT_EQ(rig.owner->calls, (Calls{"select Anna 1.0.0"}));

    // The owner loads it and shows it; the list opened again ticks it.
    list.box.SetSelectedVoice(rig.seven.anna10);
    list.Open();
    // The earlier entries belonged to the menu that the click closed, so they are fetched anew.
    entries = list.ShowVersions("Anna");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0]->getItem()->isTicked);
    EXPECT_TRUE(entries[1]->getItem()->isTicked);
}

TEST(VoiceList, TheDownloadButtonStartsARealDownloadWhoseProgressTheRowPaints) {
    VoiceLibraryRig rig(10);
    OpenVoiceList list(rig);
    SpeakerItemComponent& row = list.Row("Chiara");
    ASSERT_TRUE(row.GetDownloadButton().isVisible());
    list.window.Click(row.GetDownloadButton());
    EXPECT_EQ(rig.owner->calls, (Calls{"download Chiara 1.0"}));
    EXPECT_TRUE(row.IsDownloading());
    EXPECT_FALSE(row.GetDownloadButton().isVisible());
    // Waits for a value strictly between 0 and 100, so a download that showed only its start and
    // its end would fail.
    ASSERT_TRUE(TestWindow::PumpUntil([&] {
        for (const int percent : rig.owner->percentsShown)
            if (percent > 0 && percent < 100) return true;
        return false;
    }, 10000));
    // The finished download makes the owner rebuild the list: Chiara is installed.
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return rig.owner->downloadsFinished == 1; }, 20000));
    EXPECT_TRUE(IsVoiceInstalled(rig.seven.chiara, 1));
    // The row clicked above belongs to the list before it was rebuilt, so Chiara is looked up
    // again.
    SpeakerItemComponent& rebuilt = list.Row("Chiara");
    EXPECT_FALSE(rebuilt.IsDownloading());
    EXPECT_TRUE(rebuilt.HasInstalledVoice());
    EXPECT_FALSE(rebuilt.GetDownloadButton().isVisible());
    // Among the installed speakers the original order holds: Chiara comes after Anna and before
    // Dmitri and Greta.
    EXPECT_EQ(list.RowNames()[1], "Chiara") << "installed speakers come first";
}

TEST(VoiceList, AVersionEntryDownloadsDeletesOrPointsToTheDownloadPage) {
    VoiceLibraryRig rig(20);
    // The path is stored in capitals, which an exact comparison with the file's own path would
    // miss. It is added before the list opens, so the entries are built knowing it.
    rig.owner->loaded.add(VoiceLinks::InstalledVoiceFile(rig.seven.anna12, VoicesFolder()).getFullPathName().toUpperCase());
    OpenVoiceList list(rig);

    auto anna = list.ShowVersions("Anna");
    ASSERT_EQ(anna.size(), 2u);
    // The loaded version (its path compared ignoring case) cannot be deleted.
    EXPECT_TRUE(anna[0]->GetDeleteButton().isVisible());
    EXPECT_FALSE(anna[0]->GetDeleteButton().isEnabled());
    EXPECT_EQ(anna[0]->GetDeleteButton().getTooltip(), "Selected voice cannot be deleted");
    EXPECT_TRUE(anna[1]->GetDeleteButton().isEnabled());
    EXPECT_EQ(anna[1]->GetDeleteButton().getTooltip(), "Delete Voice");
    EXPECT_FALSE(anna[1]->GetDownloadButton().isVisible());
    ClickInMenu(anna[1]->GetDeleteButton());
    TestWindow::PumpUntil([] { return FindShown<VoiceItemComponent>().empty(); });
    // Keeps pumping after the menu has gone, so that a selection arriving late would still be
    // recorded and break the check below.
    TestWindow::Pump(300);
    EXPECT_EQ(rig.owner->calls, (Calls{"delete 1.0.0"})) << "deleting selects nothing";

    // Cleared so that the next comparison sees only what is done with Bruno.
    rig.owner->calls.clear();
    auto bruno = list.ShowVersions("Bruno");
    ASSERT_EQ(bruno.size(), 2u);
    // The entry itself cannot be chosen, yet the download button inside it still takes clicks.
    EXPECT_FALSE(bruno[0]->getItem()->isEnabled) << "not installed";
    ASSERT_TRUE(bruno[0]->GetDownloadButton().isVisible());
    ClickInMenu(bruno[0]->GetDownloadButton());
    EXPECT_EQ(rig.owner->calls, (Calls{"download Bruno 2.0"}));
    // Unlike deleting, downloading leaves the menu open, so the entry is still there to be
    // examined.
    EXPECT_TRUE(bruno[0]->IsDownloading());
    EXPECT_FALSE(bruno[0]->GetDownloadButton().isVisible());
    EXPECT_TRUE(list.Row("Bruno").IsDownloading()) << "the row follows its newest version's download";
}

TEST(VoiceList, AVoiceNeedingANewerProgramOffersTheDownloadPageInstead) {
    VoiceLibraryRig rig;
    OpenVoiceList list(rig);
    SpeakerItemComponent& emi = list.Row("Emi");
    // The web button takes the place of the download button, in the row and in its version entry
    // alike.
    EXPECT_TRUE(emi.GetWebButton().isVisible());
    EXPECT_FALSE(emi.GetDownloadButton().isVisible());
    const juce::String update = "To use this voice, click on the button to go to the download page and update your "
                                "editor to version 2.0.0 or higher.";
    EXPECT_EQ(emi.GetWebButton().getTooltip(), update);
    // A row whose voices need no newer program has no tooltip on this button.
    EXPECT_EQ(list.Row("Anna").GetWebButton().getTooltip(), "");
    auto entries = list.ShowVersions("Emi");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0]->getItem()->isEnabled);
    EXPECT_TRUE(entries[0]->GetWebButton().isVisible());
    EXPECT_FALSE(entries[0]->GetDownloadButton().isVisible());
    EXPECT_EQ(entries[0]->GetWebButton().getTooltip(), update);
}

TEST(VoiceList, TheSortSettingsAreKeptAndTogglingTwiceRestoresThem) {
    VoiceLibraryRig rig;
    Config& config = Config::GetInstance();
    // The settings belong to one shared object, so another test may have changed them. They are
    // set before the list opens, because it reads them when it is built.
    config.SetVoiceListSortOrder(1);
    config.SetVoiceListSortAscending(true);
    OpenVoiceList list(rig);
    SpeakerItemListContent& content = list.Content();
    const juce::Image ascendingIcon = content.GetSortDirectionButton().createComponentSnapshot(
        content.GetSortDirectionButton().getLocalBounds());

    // The synchronous notification runs the change handler before this call returns, so the new
    // order can be checked without pumping.
    content.GetSortOrderBox().setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(config.GetVoiceListSortOrder(), 3);
    // Sorting by name ignores what is installed: Bruno and Chiara now stand before Dmitri.
    EXPECT_EQ(list.RowNames(),
              (std::vector<juce::String>{"Anna", "Bruno", "Chiara", "Dmitri", "Emi", "Farid", "Greta"}));
    list.window.Click(content.GetSortDirectionButton());
    EXPECT_FALSE(config.GetVoiceListSortAscending());
    EXPECT_EQ(list.RowNames().front(), "Greta");
    list.window.Click(content.GetSortDirectionButton());
    EXPECT_TRUE(config.GetVoiceListSortAscending());
    EXPECT_EQ(list.RowNames().front(), "Anna");
    const juce::Image again = content.GetSortDirectionButton().createComponentSnapshot(
        content.GetSortDirectionButton().getLocalBounds());
    // The pixels are compared one by one because == on two juce::Image objects asks whether they
    // share the same data, not whether they look alike.
    bool same = true;
    for (int y = 0; y < again.getHeight(); ++y)
        for (int x = 0; x < again.getWidth(); ++x) same = same && again.getPixelAt(x, y) == ascendingIcon.getPixelAt(x, y);
    EXPECT_TRUE(same) << "the ascending icon again";

    // A list opened later uses the stored settings.
    list.box.CloseVoiceList();
    // Opening again builds new content, so the check below goes through list.Content() and not
    // through the reference taken earlier.
    list.Open();
    EXPECT_EQ(list.Content().GetSortOrderBox().getSelectedId(), 3);
    // Puts the default mode back for later tests. The direction is ascending again after the two
    // clicks.
    config.SetVoiceListSortOrder(1);
}

TEST(VoiceList, ASpeakerWithoutVoicesOffersNothingButAnEmptyVersionMenu) {
    VoiceLibraryRig rig;
    // Added before the list opens, because the box is given the speakers when it is made.
    rig.seven.speakers.push_back(MakeSpeaker("Hana", {}, "hana.png"));
    OpenVoiceList list(rig);
    SpeakerItemComponent& hana = list.Row("Hana");
    EXPECT_EQ(list.RowNames().back(), "Hana");
    EXPECT_TRUE(hana.GetVersionButton().isVisible());
    EXPECT_FALSE(hana.GetDownloadButton().isVisible());
    EXPECT_FALSE(hana.GetWebButton().isVisible());
    EXPECT_FALSE(hana.HasInstalledVoice());
    list.window.Click(hana, {30, 20});
    list.window.Click(hana.GetVersionButton());
    // Gives a menu with entries the time to appear. ShowVersions would not wait here: for a
    // speaker without voices it expects 0 entries, which is true at once.
    TestWindow::Pump(200);
    EXPECT_TRUE(FindShown<VoiceItemComponent>().empty());
    EXPECT_TRUE(rig.owner->calls.empty());
}

TEST(VoiceList, ARefusedSelectionLeavesTheListAsItWas) {
    VoiceLibraryRig rig;
    // Makes the owner answer a selection with a refusal.
    rig.owner->selectResult = false;
    OpenVoiceList list(rig);
    auto entries = list.ShowVersions("Bruno");
    ASSERT_EQ(entries.size(), 2u);
    // The second entry is version 1.0, the one Bruno has installed; the entry for 2.0 is disabled
    // and could not be chosen.
    ClickInMenu(*entries[1], {10, entries[1]->getHeight() / 2});
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !rig.owner->calls.empty(); }));
    EXPECT_EQ(rig.owner->calls, (Calls{"select Bruno 1.0"}));
    EXPECT_TRUE(list.box.IsVoiceListOpen());
    // The request was recorded, but the box still shows the voice it had.
    EXPECT_EQ(list.box.GetSelectedVoiceText(), "Anna 1.2.0");
}

}  // namespace cantelo
