/*
 * Publishes notes of several tracks into a shared map and checks what the panel of one track draws
 * of the others. PanelFixture makes three ids, gives the middle one to the panel and registers the
 * panel as a listener of the map. The tests then read the pixels of a snapshot taken on a
 * transparent background, where any alpha means something was drawn. Other tracks' notes are
 * placed through the panel track's own tempo, so most tests publish an entry for that track as
 * well.
 */
#include "app/pianoroll/OtherTrackNotesPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

#include "app/common/ScoreIds.h"
#include "app/document/TempoTrack.h"
#include "app/look/tests/ImageProbe.h"
#include "app/pianoroll/PitchAxis.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 700;

juce::ValueTree TempoTree(double bpm) {
    juce::ValueTree tempo(ScoreIds::Tempo);
    tempo.appendChild(TempoTrack::MakeEvent(0, bpm), nullptr);
    return tempo;
}

// Splits the number into step and octave after taking off 12: 67 becomes 55, which is step 7 in
// octave 4. Numbers below 12 would give negative parts.
juce::ValueTree NoteTree(int clock, int duration, int midiNote) {
    const int noteNumber = midiNote - 12;
    return juce::ValueTree(ScoreIds::Note)
        .setProperty(ScoreIds::Clock, clock, nullptr)
        .setProperty(ScoreIds::Duration, duration, nullptr)
        .setProperty(ScoreIds::PitchStep, noteNumber % 12, nullptr)
        .setProperty(ScoreIds::PitchOctave, noteNumber / 12, nullptr);
}

// Builds an entry with a score and, unless withTempo is false, a tempo. A ValueTree node can have
// only one parent, so each entry needs freshly made notes.
juce::ValueTree Published(double bpm, std::initializer_list<juce::ValueTree> notes, bool withTempo = true) {
    juce::ValueTree entry("OtherNotes");
    juce::ValueTree score(ScoreIds::Score);
    for (const juce::ValueTree& note : notes) score.appendChild(note, nullptr);
    entry.appendChild(score, nullptr);
    if (withTempo) entry.appendChild(TempoTree(bpm), nullptr);
    return entry;
}

struct PanelFixture {
    explicit PanelFixture(bool dark = true) : window(kWidth + 20, kHeight + 20, dark) {
        // Random ids are sorted so that the index in this array is also the track's position in
        // the map, which picks its colour.
        for (auto& id : ids) id = juce::Uuid();
        std::sort(ids.begin(), ids.end());
        view.visibleStartClock = 0;
        view.visibleEndClock = 7680;
        view.visibleTop = -0.1;
        view.visibleBottom = 0.25;
    }

    // The panel of the middle track, made once the map holds what the test needs.
    OtherTrackNotesPanel& MakePanel() {
        // Call this once per fixture, because the destructor unregisters only the panel held at
        // the end. The panel gets the address of the shared pointer and of the view, so both must
        // outlive it; being declared last, it is destroyed first.
        panel = std::make_unique<OtherTrackNotesPanel>(&map, &view, ids[1]);
        panel->setBounds(10, 10, kWidth, kHeight);
        window.addAndMakeVisible(*panel);
        map->AddListener(panel.get());
        return *panel;
    }
    ~PanelFixture() {
        if (panel != nullptr) map->RemoveListener(panel.get());
    }

    juce::Image Snapshot() { return ImageProbe::Snapshot(*panel, juce::Colours::transparentBlack); }
    // Uses the same visible range and height as the panel, so the result is a y within its
    // snapshot.
    int RowCentre(int midiNote) const {
        const PitchAxis axis(view.visibleTop, view.visibleBottom, kHeight);
        return static_cast<int>(axis.RowTop(midiNote) + axis.RowHeight() / 2);
    }
    juce::Colour Colour(int id) const { return window.look.findColour(id); }

    TestWindow window;
    std::shared_ptr<AllTrackNotesMap> map = std::make_shared<AllTrackNotesMap>();
    std::array<juce::Uuid, 3> ids;
    MainPanelStatus view;
    std::unique_ptr<OtherTrackNotesPanel> panel;
};

// Samples every second pixel both ways, which is fine enough for note bars but could miss a mark
// one pixel wide.
bool IsBlank(const juce::Image& image) {
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (image.getPixelAt(x, y).getAlpha() != 0) return false;
    return true;
}

}  // namespace

// The first tempo is the note's, the second the panel's. At 60 a tick lasts twice as long as at
// 120, so 960 ticks become 1920; the other way, 1920 to 2880 becomes 960 to 1440. The result holds
// start and end, not start and length.
TEST(OtherTrackNotesPanel, PlacesNotesByRealTime) {
    const juce::ValueTree slow = TempoTree(60.0);
    const juce::ValueTree fast = TempoTree(120.0);
    EXPECT_EQ(OtherTrackNotesPanel::ClocksInOwnTempo(0, 960, slow, fast), juce::Range<int>(0, 1920));
    EXPECT_EQ(OtherTrackNotesPanel::ClocksInOwnTempo(960, 960, slow, fast), juce::Range<int>(1920, 3840));
    EXPECT_EQ(OtherTrackNotesPanel::ClocksInOwnTempo(1920, 960, fast, slow), juce::Range<int>(960, 1440));
}

// The view shows 7680 ticks on 1200 pixels, 6.4 ticks a pixel, so the third track's note from 3840
// to 5760 covers x 600 to 900. The panel's own track still takes up a position, which is why that
// track has colour 2 and not 1.
TEST(OtherTrackNotesPanel, DrawsOtherTracksInThePositionsColours) {
    for (const bool dark : {true, false}) {
        PanelFixture fixture(dark);
        fixture.map->SetNotes(fixture.ids[0], Published(60.0, {NoteTree(960, 960, 60)}));
        fixture.map->SetNotes(fixture.ids[1], Published(120.0, {NoteTree(0, 960, 64)}));
        fixture.map->SetNotes(fixture.ids[2], Published(120.0, {NoteTree(3840, 1920, 67), NoteTree(0, 480, 200)}));
        fixture.MakePanel();
        const juce::Image image = fixture.Snapshot();

        // The first track at tempo 60: 960 ticks from 960 become 1920 to 3840 here, x 300 to 600.
        const juce::Colour first = fixture.Colour(LookAndFeel_NW::GetOtherTrackColourId(0));
        const ImageProbe::Span firstBar = ImageProbe::ColumnsInRow(image, fixture.RowCentre(60), first, 2);
        EXPECT_NEAR(firstBar.first, 300, 2);
        EXPECT_NEAR(firstBar.last, 600, 2);
        // The third track keeps its clocks and takes the colour of position 2.
        const juce::Colour third = fixture.Colour(LookAndFeel_NW::GetOtherTrackColourId(2));
        const ImageProbe::Span thirdBar = ImageProbe::ColumnsInRow(image, fixture.RowCentre(67), third, 2);
        EXPECT_NEAR(thirdBar.first, 600, 2);
        EXPECT_NEAR(thirdBar.last, 900, 2);
        // The own track's note is not drawn, nor a note above the roll.
        EXPECT_EQ(image.getPixelAt(75, fixture.RowCentre(64)).getAlpha(), 0);
        SaveScreenshot(image, dark ? "other_track_notes_dark" : "other_track_notes_light");
    }
}

// The own entry comes first because its tempo is needed to draw anything. Changes made on this
// thread show at once, without pumping messages.
TEST(OtherTrackNotesPanel, FollowsTheMapWhenItChanges) {
    PanelFixture fixture;
    fixture.map->SetNotes(fixture.ids[1], Published(120.0, {}));
    fixture.MakePanel();
    EXPECT_TRUE(IsBlank(fixture.Snapshot()));
    fixture.map->SetNotes(fixture.ids[2], Published(120.0, {NoteTree(0, 960, 60)}));
    EXPECT_FALSE(IsBlank(fixture.Snapshot()));
    fixture.map->RemoveNotes(fixture.ids[2]);
    EXPECT_TRUE(IsBlank(fixture.Snapshot()));
}

TEST(OtherTrackNotesPanel, ShowsNothingWithoutItsOwnTempoOrWhenZoomedOut) {
    {
        PanelFixture fixture;
        fixture.map->SetNotes(fixture.ids[0], Published(120.0, {NoteTree(0, 960, 60)}));
        fixture.MakePanel();
        EXPECT_TRUE(IsBlank(fixture.Snapshot())) << "no own entry";
    }
    {
        PanelFixture fixture;
        fixture.map->SetNotes(fixture.ids[0], Published(120.0, {NoteTree(0, 960, 60)}));
        fixture.map->SetNotes(fixture.ids[1], Published(120.0, {}, false));
        fixture.MakePanel();
        EXPECT_TRUE(IsBlank(fixture.Snapshot())) << "no own tempo";
    }
    {
        PanelFixture fixture;
        fixture.map->SetNotes(fixture.ids[0], Published(120.0, {NoteTree(0, 960, 60)}));
        fixture.map->SetNotes(fixture.ids[1], Published(120.0, {}));
        // The limit itself still draws: 48000 ticks on 1200 pixels is exactly 40 a pixel, and one
        // tick more blanks the panel. Changing the view after the panel exists also shows that it
        // reads the view afresh.
        fixture.view.visibleEndClock = kWidth * 40;
        fixture.MakePanel();
        EXPECT_FALSE(IsBlank(fixture.Snapshot())) << "40 ticks a pixel";
        fixture.view.visibleEndClock = kWidth * 40 + 1;
        EXPECT_TRUE(IsBlank(fixture.Snapshot())) << "beyond 40 ticks a pixel";
    }
}

// The panel gets a valid pointer to an empty shared pointer, and both a direct notification and
// painting must cope with it.
TEST(OtherTrackNotesPanel, WorksWithoutAMap) {
    TestWindow window(300, 200);
    std::shared_ptr<AllTrackNotesMap> none;
    MainPanelStatus view;
    view.visibleEndClock = 3840;
    view.visibleTop = -0.5;
    view.visibleBottom = 0.5;
    OtherTrackNotesPanel panel(&none, &view, juce::Uuid());
    panel.setBounds(0, 0, 300, 200);
    panel.NotesChanged(juce::Uuid());
    EXPECT_TRUE(IsBlank(ImageProbe::Snapshot(panel, juce::Colours::transparentBlack)));
}

TEST(OtherTrackNotesPanel, ChangesFromAnotherThreadReachThePanelOnTheMessageThread) {
    PanelFixture fixture;
    fixture.map->SetNotes(fixture.ids[1], Published(120.0, {}));
    fixture.MakePanel();
    std::thread publisher([&] { fixture.map->SetNotes(fixture.ids[0], Published(120.0, {NoteTree(0, 960, 60)})); });
    publisher.join();
    // The thread has been joined, so the map already holds the note; a blank panel here means the
    // change is waiting for the message loop, which Pump then runs.
    EXPECT_TRUE(IsBlank(fixture.Snapshot())) << "not before the message thread takes it";
    TestWindow::Pump(50);
    EXPECT_FALSE(IsBlank(fixture.Snapshot()));
}

}  // namespace cantelo
