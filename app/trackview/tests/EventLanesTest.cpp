// The lanes of the event display under the mouse: audio events selected, dragged with
// snapping, deleted, and audio files dropped.
#include "app/hostaudio/AudioFileProcessor.h"
#include "app/trackview/AudioEventPanel.h"
#include "app/trackview/PluginEventPanel.h"
#include "app/trackview/tests/TrackViewFixture.h"

namespace cantelo {

namespace {

// Tolerance for event offsets, in seconds. It is far below the tenth-of-a-second grid, so an
// unsnapped 1.537 s cannot pass for 1.5 s.
constexpr double kMillisecond = 0.001;

// A song track, then two audio tracks: the first with events at 0.537 s and 3 s, the
// second empty but for one event at 6 s.
class EventLanes : public TrackViewFixture {
protected:
    // Tracks are numbered in the order they are added, so the song track has to come first for the
    // audio tracks to be 1 and 2. Adding a track with a path already gives it event 0, which is
    // then moved into place. A failed ASSERT here makes the test framework skip the test body, so
    // no test runs on a half-built song.
    void SetUp() override {
        TrackViewFixture::SetUp();
        // Sets the snapping the tests count on: at 100 pixels per second this grid has steps of a
        // tenth of a second.
        area->SetGridMode(GridMode::Seconds);
        engine.AddStandInSongTrack({SongTrackTesting::JapaneseNote(0, 1920, SongTrackTesting::kSa)});
        take = MakeAudioFile(1.0);
        ASSERT_TRUE(engine.controller.AddTrack(ITrackControl::AudioTrack, -1, take.getFullPathName()));
        ASSERT_TRUE(engine.controller.MoveEvents(1, {0}, 1, 0.537));
        ASSERT_TRUE(engine.controller.AddEvent(1, take.getFullPathName(), 3.0));
        ASSERT_TRUE(engine.controller.AddTrack(ITrackControl::AudioTrack, -1, take.getFullPathName()));
        ASSERT_TRUE(engine.controller.MoveEvents(2, {0}, 2, 6.0));
        // The lanes and their events are read from the tracks here; the helpers below look them up
        // only afterwards.
        Refresh();
    }
    // Valid only for an audio track. For the song lane 0 the cast gives null, and dereferencing it
    // would crash the test.
    AudioEventPanel& Lane(int track) { return *dynamic_cast<AudioEventPanel*>(Content().GetLane(track)); }
    AudioEventContent& Event(int track, int event) { return *Lane(track).GetEvent(event); }
    // Reads the offset from the controller and not from the lane, so the drag tests check what was
    // stored and not just what is drawn. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    double OffsetOf(int track, int event) {
        AudioEventInfo info;
        EXPECT_TRUE(engine.controller.GetEventInfo(track, event, info));
        return info.offset;
    }
    // One flag for each event, in the lane's order, read from the components themselves.
    std::vector<bool> Selection(int track) {
        std::vector<bool> selected;
        for (int i = 0; i < Lane(track).GetEventCount(); ++i) selected.push_back(Event(track, i).IsSelected());
        return selected;
    }

    // One second long, so its events are 100 pixels wide.
    juce::File take;
};

// Event bounds are relative to their lane, hence y 0, while the lane itself sits at y 60 below the
// song lane. The offset 0.537 s gives 53.7 pixels, cut to 53.
TEST_F(EventLanes, LanesFollowTheTracksAndPlaceEventsByOffsetAndLength) {
    ASSERT_EQ(Content().GetLaneCount(), 3);
    EXPECT_NE(dynamic_cast<PluginEventPanel*>(Content().GetLane(0)), nullptr);
    EXPECT_EQ(Lane(1).getBounds(), juce::Rectangle<int>(0, 60, kAreaWidth, 60));
    EXPECT_EQ(Event(1, 0).getBounds(), juce::Rectangle<int>(53, 0, 100, 60));
    EXPECT_EQ(Event(1, 1).getBounds(), juce::Rectangle<int>(300, 0, 100, 60));
    EXPECT_EQ(Event(1, 0).getTitle(), "1: " + take.getFileName());
    // An event that starts left of the view is cut at x 0 by its hidden part.
    area->GetScrollBar().setCurrentRangeStart(3.25, juce::sendNotificationSync);
    // The view starts at 3.25 s and the event at 3 s, so 25 of its 100 pixels are hidden and 75
    // remain.
    EXPECT_EQ(Event(1, 1).getBounds(), juce::Rectangle<int>(0, 0, 75, 60));
    area->SetScrollY(60.0);
    // Sixty pixels is the height of one lane, so track 1 moves up to the top.
    EXPECT_EQ(Lane(1).getY(), 0);
}

TEST_F(EventLanes, APressSelectsOneEventAndCtrlOrShiftKeepsTheOthers) {
    LeftClick(Event(1, 0), {10, 10});
    EXPECT_EQ(Selection(1), (std::vector<bool>{true, false}));
    // Pressing an event selects its track as well. The end of the test relies on this: selecting
    // track 0 takes the selection away from track 1.
    TrackInfo info;
    ASSERT_TRUE(engine.controller.GetTrackInfo(1, info));
    EXPECT_TRUE(info.selected);
    LeftClick(Event(1, 1), {10, 10}, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(Selection(1), (std::vector<bool>{true, true}));
    // The empty lane keeps the events' selection; a plain press selects one alone.
    LeftClick(Lane(1), {700, 10});
    EXPECT_EQ(Selection(1), (std::vector<bool>{true, true}));
    LeftClick(Event(1, 1), {10, 10});
    EXPECT_EQ(Selection(1), (std::vector<bool>{false, true}));
    LeftClick(Event(1, 0), {10, 10}, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(Selection(1), (std::vector<bool>{true, true}));
    // Another track selected: this lane's events are deselected when it reads its track.
    LeftClick(*Content().GetLane(0), {10, 10});
    // The deselection is checked after this refresh, in which the lane reads its track again.
    area->Refresh(false);
    EXPECT_EQ(Selection(1), (std::vector<bool>{false, false}));
}

// The pointer goes from x 20 to x 120, which is 100 pixels or one second. 0.537 + 1 = 1.537 s
// snaps to 1.5 s: the landing place is put on the grid, not the distance, which would have left
// 1.537.
TEST_F(EventLanes, AnEventDraggedOneSecondRightLandsOnATenthOfASecond) {
    Press(Event(1, 0), {20, 20});
    DragTo(Event(1, 0), {40, 20});
    DragTo(Event(1, 0), {80, 20});
    DragTo(Event(1, 0), {120, 20});
    TestWindow::Pump();
    Release(Event(1, 0), {120, 20});
    TestWindow::Pump();
    EXPECT_NEAR(OffsetOf(1, 0), 1.5, kMillisecond);
    EXPECT_NEAR(OffsetOf(1, 1), 3.0, kMillisecond);
    // One undo step puts it back.
    engine.controller.GetUndoManager().undo();
    EXPECT_NEAR(OffsetOf(1, 0), 0.537, kMillisecond);
}

// The first drag starts with Ctrl held, because a plain press would select the pressed event alone
// and leave the other behind. Both events then join the one already on track 2, which makes three.
TEST_F(EventLanes, SelectedEventsDraggedToAnotherAudioLaneMoveThereAndNotOntoASongLane) {
    LeftClick(Event(1, 0), {10, 10});
    LeftClick(Event(1, 1), {10, 10}, juce::ModifierKeys::ctrlModifier);
    // Down one lane and 50 pixels right: half a second, already on the grid.
    Press(Event(1, 1), {30, 30}, juce::ModifierKeys::ctrlModifier);
    DragTo(Event(1, 1), {50, 50});
    DragTo(Event(1, 1), {80, 90});
    TestWindow::Pump();
    Release(Event(1, 1), {80, 90});
    TestWindow::Pump();
    EXPECT_EQ(engine.controller.GetEventCount(1), 0);
    ASSERT_EQ(engine.controller.GetEventCount(2), 3);
    // Gives lane 2 its components for the moved events before one of them is pressed.
    Refresh();
    // Onto the song lane nothing moves.
    Press(Event(2, 0), {30, 30});
    // Lane 2 starts at y 120, so y -100 within the event is y 20 in the display, inside the song
    // lane.
    DragTo(Event(2, 0), {30, 0});
    DragTo(Event(2, 0), {30, -100});
    TestWindow::Pump();
    Release(Event(2, 0), {30, -100});
    TestWindow::Pump();
    EXPECT_EQ(engine.controller.GetEventCount(2), 3);
    // Event 0 is still the one at 6 s although the moved events start earlier: the numbers of
    // events do not follow their times.
    EXPECT_NEAR(OffsetOf(2, 0), 6.0, kMillisecond);
}

// Both events go in one call, and a single undo has to bring both back; two separate steps would
// restore only one.
TEST_F(EventLanes, DeletingTheSelectedEventsIsOneUndoStep) {
    LeftClick(Event(1, 0), {10, 10});
    LeftClick(Event(1, 1), {10, 10}, juce::ModifierKeys::ctrlModifier);
    EXPECT_TRUE(Content().HasSelectedEvents());
    Content().DeleteSelectedEvents();
    EXPECT_EQ(engine.controller.GetEventCount(1), 0);
    EXPECT_EQ(engine.controller.GetEventCount(2), 1);
    EXPECT_EQ(engine.controller.GetUndoManager().getUndoDescription(), "Delete Audio File");
    engine.controller.GetUndoManager().undo();
    EXPECT_EQ(engine.controller.GetEventCount(1), 2);
}

// Interest is decided by the first path's extension, in either case: a WAV followed by a text file
// is taken, the reverse is not. The file need not exist at this point, as "/x/TAKE.WAV" shows;
// that is checked on the drop.
TEST_F(EventLanes, ADroppedAudioFileBecomesANewAudioTrackAtTheEnd) {
    EXPECT_TRUE(Content().isInterestedInFileDrag({take.getFullPathName()}));
    EXPECT_TRUE(Content().isInterestedInFileDrag({"/x/TAKE.WAV", "/x/notes.txt"}));
    EXPECT_FALSE(Content().isInterestedInFileDrag({"/x/notes.txt", take.getFullPathName()}));
    EXPECT_FALSE(Content().isInterestedInFileDrag({}));
    Content().fileDragEnter({take.getFullPathName()}, 10, 10);
    Content().filesDropped({take.getFullPathName()}, 10, 10);
    ASSERT_EQ(engine.controller.GetTrackCount(), 4);
    TrackInfo info;
    ASSERT_TRUE(engine.controller.GetTrackInfo(3, info));
    EXPECT_EQ(info.type, ITrackControl::AudioTrack);
    EXPECT_EQ(engine.controller.GetEventCount(3), 1);
    // A folder, a missing file or a path that is not absolute adds nothing.
    Content().filesDropped({take.getParentDirectory().getFullPathName()}, 10, 10);
    Content().filesDropped({take.getFileName()}, 10, 10);
    Content().filesDropped({take.getSiblingFile("missing.wav").getFullPathName()}, 10, 10);
    EXPECT_EQ(engine.controller.GetTrackCount(), 4);
}

// Only the first of the two dropped files is added, so the count goes from one to two. The drop at
// x 250 means 2.5 s at 100 pixels per second. The new event gets number 1 even though it starts
// before the one at 6 s.
TEST_F(EventLanes, AFileDroppedOnAnAudioLaneIsAddedAtTheDropTime) {
    const juce::File second = MakeAudioFile(0.5, "second");
    EXPECT_TRUE(Lane(2).isInterestedInFileDrag({second.getFullPathName()}));
    EXPECT_FALSE(Lane(2).isInterestedInFileDrag({"/x/song.mid"}));
    Lane(2).filesDropped({second.getFullPathName(), take.getFullPathName()}, 250, 10);
    ASSERT_EQ(engine.controller.GetEventCount(2), 2);
    AudioEventInfo info;
    ASSERT_TRUE(engine.controller.GetEventInfo(2, 1, info));
    EXPECT_EQ(info.path, second.getFullPathName());
    EXPECT_NEAR(info.offset, 2.5, kMillisecond);
}

TEST_F(EventLanes, TheContextMenuOffersDeleteOnlyOnAnEvent) {
    // The host registers JUCE's delete command; the menu shows it as "Delete".
    juce::ApplicationCommandInfo del(juce::StandardApplicationCommandIDs::del);
    // A name unlike "Delete" shows that the menu's text does not come from the command's own name.
    del.shortName = "Remove";
    commands.registerCommand(del);
    LeftClick(Event(1, 0), {10, 10});
    RightClick(Event(1, 0), {10, 10});
    juce::Component* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(*menu).joinIntoString("|"), "Delete|Import Audio File");
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the first menu go away, so that the next OpenMenu finds the new one.
    TestWindow::Pump();
    // x 700 is 7 s, past the end of the last event at 4 s, so the click lands on the bare lane.
    RightClick(Lane(1), {700, 10});
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(*menu).joinIntoString("|"), "Import Audio File");
    juce::PopupMenu::dismissAllActiveMenus();
    TestWindow::Pump();
}

}  // namespace

}  // namespace cantelo
