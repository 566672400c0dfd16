/*
 * Tests the mark strip as a user works it: painting, play position requests, menus, selecting,
 * dragging, erasing, adding and pasting marks, cursors and accessibility. Most tests build a
 * MarkStripFixture, send mouse events to the panel or one of its lanes, let posted change messages
 * arrive with Settle, and then read the score, the selection and the undo history. Settling
 * matters because the lanes learn of score changes through those messages, so entries and indices
 * read earlier may be out of date. Expected ticks come from the fixture's song, with 3840 ticks to
 * a 4/4 measure, 2880 to a 3/4 measure and 240 to a grid step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/editorbase/StatusBar.h"
#include "app/look/DirectPixelFill.h"
#include "app/marks/tests/MarkStripFixture.h"

namespace cantelo {

namespace {

using Lanes = MarkStripLayout::Lane;

constexpr juce::ModifierKeys kNoModifiers{};
const juce::ModifierKeys kShiftKey(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kCtrlKey(juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys kAltKey(juce::ModifierKeys::altModifier);

bool CloseMenus() {
    // Runs the message loop first, so that a menu still about to open is caught too. The result
    // tells whether a menu was open, and tests use it as their check.
    TestWindow::Pump(60);
    return juce::PopupMenu::dismissAllActiveMenus();
}

juce::Image StripNoise(int width, int height, juce::Random& random) {
    // The image is not cleared, since the loop sets each pixel. The random values cover the alpha
    // channel as well.
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt())));
    return image;
}

// The strip painted at a scale and an offset onto a copy of the noise: through the
// renderer itself, or through a context that passes every call on one at a time (where
// no fast fill of the renderer's pixels is taken).
juce::Image PaintedStrip(MusicalSymbolPanel& panel, const juce::Image& noise, float scale, juce::Point<float> offset,
                         bool passedOn) {
    // A juce::Image shares its pixels when it is copied, so createCopy is needed to leave the
    // caller's noise untouched.
    juce::Image image = noise.createCopy();
    juce::Graphics target(image);
    // Both Graphics objects end in the same image; they differ only in whether the calls pass
    // through the wrapper.
    DirectFillContext wrapper(target.getInternalContext());
    juce::Graphics passing(wrapper);
    juce::Graphics& g = passedOn ? passing : target;
    // Scales first and then moves, so the offset is counted in pixels of the target and not
    // multiplied by the scale.
    g.addTransform(juce::AffineTransform::scale(scale).translated(offset));
    panel.paintEntireComponent(g, false);
    return image;
}

}  // namespace

// The panel fills every pixel of itself (it says it is opaque, so its parent paints
// nothing beneath it) with the pixels of its background, ruler and lanes painted one
// over the other, whatever lay beneath and at whole and fractional scales.
TEST(MusicalSymbolPanel, PaintsAllOfItselfWithThePixelsOfItsLayersPaintedInTurn) {
    MarkStripFixture strip;
    MusicalSymbolPanel& panel = *strip.panel;
    EXPECT_TRUE(panel.isOpaque());
    // The constant seed gives the same noise on each run, so a failure can be repeated.
    juce::Random random(98);
    for (const float scale : {1.0f, 1.5f, 2.0f})
        for (const juce::Point<float> offset : {juce::Point<float>(), juce::Point<float>(3.0f, 1.0f)}) {
            SCOPED_TRACE(juce::String(scale) + "x at " + offset.toString());
            const auto bounds = panel.getLocalBounds().toFloat() * scale + offset;
            // Rounds the near edges up and the far edges down, which leaves only pixels that the
            // panel covers entirely; those on a fractional edge would rightly let the noise
            // through. At scale 1.5 with an offset of 3 the 1600 px panel reaches from x 3 to
            // 2403.
            const juce::Rectangle<int> onTarget(static_cast<int>(std::ceil(bounds.getX())),
                                                static_cast<int>(std::ceil(bounds.getY())),
                                                static_cast<int>(std::floor(bounds.getRight()) - std::ceil(bounds.getX())),
                                                static_cast<int>(std::floor(bounds.getBottom()) - std::ceil(bounds.getY())));
            const int width = onTarget.getRight() + 4, height = onTarget.getBottom() + 4;
            // Each of the two pictures starts from different noise, because the generator has
            // moved on. A pixel that either painting left unpainted or translucent would therefore
            // differ between them.
            const juce::Image layered =
                PaintedStrip(panel, StripNoise(width, height, random), scale, offset, true);
            const juce::Image painted =
                PaintedStrip(panel, StripNoise(width, height, random), scale, offset, false);
            int unequal = 0;
            for (int y = onTarget.getY(); y < onTarget.getBottom(); ++y)
                for (int x = onTarget.getX(); x < onTarget.getRight(); ++x)
                    unequal += painted.getPixelAt(x, y) != layered.getPixelAt(x, y) ? 1 : 0;
            EXPECT_EQ(unequal, 0);
        }
}

TEST(MusicalSymbolPanel, AClickWithoutDragAsksForTheSecondsOfTheSnappedTick) {
    MarkStripFixture strip;
    MusicalSymbolPanel& panel = *strip.panel;
    // 100 px into the lanes is tick 2018, which the 1/16 grid snaps to 1920: one second at 120 BPM.
    strip.Click(panel, {MarkStripLayout::kTitleWidth + 100, 5});
    ASSERT_EQ(strip.positions.size(), 1u);
    EXPECT_DOUBLE_EQ(strip.positions[0], 1.0);
    // On a lane, away from its marks: the same request.
    strip.Click(strip.Lane(Lanes::Dynamics), {100 + 400, 12});
    ASSERT_EQ(strip.positions.size(), 2u);
    // The lane's x of 500 is 578 in the panel, since the lanes begin after the 78 px title column.
    EXPECT_DOUBLE_EQ(strip.positions[1], strip.GetScore().tempoTrack->ClockToSeconds(panel.XToTick(78 + 500)));
    // A click that ends a drag asks for nothing.
    strip.Pause();
    strip.Press(panel, {300, 5});
    strip.Drag(panel, {340, 5});
    strip.Drag(panel, {400, 5});
    strip.Release(panel, {400, 5});
    EXPECT_EQ(strip.positions.size(), 2u);
}

TEST(MusicalSymbolPanel, ARightClickOnTheRulerOpensTheEditMenuButNotInTheTitleColumn) {
    MarkStripFixture strip;
    strip.Click(*strip.panel, {300, 5}, kNoModifiers, true);
    EXPECT_TRUE(CloseMenus());
    // An x of 40 lies within the 78 px title column.
    strip.Click(*strip.panel, {40, 5}, kNoModifiers, true);
    EXPECT_FALSE(CloseMenus());
    EXPECT_TRUE(strip.positions.empty());

    std::vector<int> top, measure;
    juce::String subMenuName;
    const juce::PopupMenu menu = strip.panel->BuildEditMenu();
    // The iterator does not enter submenus by itself, so the ids of the submenu are gathered
    // separately. Order counts in both comparisons.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr) {
            subMenuName = item.text;
            for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();)
                measure.push_back(sub.getItem().itemID);
        } else if (!item.isSeparator) {
            top.push_back(item.itemID);
            EXPECT_TRUE(item.text.isNotEmpty()) << item.itemID;
        }
    }
    EXPECT_EQ(top, (std::vector<int>{4099, 4100, 4101, 4098, 4102}));
    EXPECT_EQ(subMenuName, "Measure");
    EXPECT_EQ(measure, (std::vector<int>{25, 26, 97, 98}));
}

TEST(MusicalSymbolPanel, HiddenLanesTakeNoRoom) {
    MarkStripFixture strip;
    strip.panel->SetLaneVisible(Lanes::Tempo, false);
    strip.panel->SetLaneVisible(Lanes::Key, false);
    // There is no lane 7; the call must change nothing, as the positions below confirm.
    strip.panel->SetLaneVisible(7, false);
    EXPECT_EQ(strip.Lane(Lanes::Beat).getY(), 24);
    EXPECT_EQ(strip.Lane(Lanes::Dynamics).getY(), 48);
    // The ruler and two lanes of 24 px each.
    EXPECT_EQ(strip.panel->GetPreferredHeight(), 72);
    EXPECT_FALSE(strip.panel->GetTempoSyncButton().isVisible());
}

TEST(MusicalSymbolPanel, TempoSyncLocksOnlyTheTempoLaneInThePlugins) {
    // The arguments are dark mode, tempo sync offered and tempo sync switched on.
    MarkStripFixture strip(true, true, true);
    EXPECT_TRUE(strip.panel->GetTempoSyncButton().isVisible());
    // The tempo lane begins at y 24 and is 24 px high, so a 20 px button at 26 has 2 px free above
    // and below.
    EXPECT_EQ(strip.panel->GetTempoSyncButton().getBounds(), juce::Rectangle<int>(2, 26, 20, 20));
    EXPECT_FALSE(strip.Lane(Lanes::Tempo).IsEditable());
    EXPECT_TRUE(strip.Lane(Lanes::Key).IsEditable());
    strip.panel->SetTempoSync(false);
    EXPECT_TRUE(strip.Lane(Lanes::Tempo).IsEditable());
    strip.panel->SetTempoSyncAvailable(false);
    EXPECT_FALSE(strip.panel->GetTempoSyncButton().isVisible());
}

TEST(MarkLanes, DraggedTempoMarksMoveByTheGridAndAltCopiesThem) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        MarkStripFixture strip;
        SubMusicalSymbolPanel& tempo = strip.Lane(Lanes::Tempo);
        strip.Click(tempo, strip.OnMark(Lanes::Tempo, 0));
        strip.Click(tempo, strip.OnMark(Lanes::Tempo, 1), kShiftKey);
        ASSERT_EQ(strip.Selected(Lanes::Tempo), (std::vector<int>{0, 1}));
        const int steps = strip.Undo().getUndoDescriptions().size();
        const size_t requests = strip.positions.size();
        const juce::Point<int> from = strip.OnMark(Lanes::Tempo, 1);
        // The distance of 960 ticks to the left, measured in pixels.
        const juce::Point<int> to = from.translated(strip.LaneX(960) - strip.LaneX(1920), 0);
        strip.Pause();
        strip.Press(tempo, from);
        // A first small move gets the drag going before the mouse jumps to its goal.
        strip.Drag(tempo, from.translated(8, 0));
        strip.Drag(tempo, to);
        EXPECT_TRUE(tempo.IsDragging());
        // Alt is held only at the release, so that is the moment that decides between moving and
        // copying.
        strip.Release(tempo, to, copy ? kAltKey : kNoModifiers);
        MarkStripFixture::Settle();
        // The mark at 1920 goes to 960. The one at tick 0 has no room to its left and stays there,
        // so the copy adds a single new mark.
        const std::vector<int> expected = copy ? std::vector<int>{0, 960, 1920} : std::vector<int>{0, 960};
        EXPECT_EQ(strip.Clocks(*strip.GetScore().tempoTrack), expected);
        EXPECT_EQ(strip.Undo().getUndoDescriptions().size(), steps + 1);
        EXPECT_FALSE(tempo.IsDragging());
        // Ending a drag must not ask for a play position, as a plain click would.
        EXPECT_EQ(strip.positions.size(), requests);
    }
}

TEST(MarkLanes, ATimeSignatureMovesByWholeMeasures) {
    MarkStripFixture strip;
    SubMusicalSymbolPanel& beat = strip.Lane(Lanes::Beat);
    const TimeSignatureTrack& signatures = *strip.GetScore().timeSignatureTrack;
    // The 3/4 mark starts measure 3; the mouse moves about two of its measures right.
    const juce::Point<int> from = strip.OnMark(Lanes::Beat, 1);
    // The extra 300 ticks put the mouse past a measure start, so the move has to be rounded to
    // whole measures.
    const juce::Point<int> to = from.translated(strip.LaneX(7680 + 2 * 2880 + 300) - strip.LaneX(7680), 0);
    strip.Pause();
    strip.Press(beat, from);
    strip.Drag(beat, from.translated(20, 0));
    strip.Drag(beat, to);
    strip.Release(beat, to);
    MarkStripFixture::Settle();
    ASSERT_EQ(signatures.GetNumEvents(), 2);
    const juce::ValueTree moved = signatures.GetEvent(1);
    EXPECT_EQ(static_cast<int>(moved[ScoreIds::Beats]), 3);
    // The place is checked in measures, counted from 0, and not in ticks. Moving the 3/4 mark away
    // lets 4/4 run on before it, so measure position 4.0 is now tick 4 * 3840 = 15360 and no
    // longer 13440.
    EXPECT_DOUBLE_EQ(signatures.GetMeasurePosition(static_cast<int>(moved[ScoreIds::Clock])), 4.0);
}

TEST(MarkLanes, ShiftClickSelectsARunAndAPlainClickKeepsIt) {
    MarkStripFixture strip;
    // The song already has dynamics at 0 and 3840, and i = 4 falls on 3840 again. That leaves ten
    // marks, at 0, 960 and so on to 8640, so index and tick match: mark i sits at 960 * i.
    for (int i = 1; i <= 9; ++i) strip.GetScore().dynamicsTrack.Add(DynamicsTrack::MakeEvent(960 * i, i % 11), nullptr);
    MarkStripFixture::Settle();
    SubMusicalSymbolPanel& dynamics = strip.Lane(Lanes::Dynamics);
    ASSERT_EQ(dynamics.GetEntries().size(), 10u);
    strip.Click(dynamics, strip.OnMark(Lanes::Dynamics, 2), kCtrlKey);
    strip.Click(dynamics, strip.OnMark(Lanes::Dynamics, 8), kCtrlKey);
    ASSERT_EQ(strip.Selected(Lanes::Dynamics), (std::vector<int>{2, 8}));
    // The clicked mark lies between the two selected ones, and the run still reaches from 2 to 8
    // instead of stopping at 5.
    strip.Click(dynamics, strip.OnMark(Lanes::Dynamics, 5), kShiftKey);
    EXPECT_EQ(strip.Selected(Lanes::Dynamics), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    // Keeping the selection on a plain press is what allows several marks to be dragged together.
    strip.Click(dynamics, strip.OnMark(Lanes::Dynamics, 5));
    EXPECT_EQ(strip.Selected(Lanes::Dynamics).size(), 7u);
    // A plain click on an unselected mark selects it alone.
    strip.Click(dynamics, strip.OnMark(Lanes::Dynamics, 9));
    EXPECT_EQ(strip.Selected(Lanes::Dynamics), (std::vector<int>{9}));
}

TEST(MarkLanes, AnEraserPressHidesTheSelectedMarksAndTheReleaseDeletesThemInOneStep) {
    MarkStripFixture strip;
    // Adds marks at 4800, 9600 and 14400, which get indices 2, 3 and 4 after those at 0 and 1920.
    for (int i = 1; i <= 3; ++i) strip.GetScore().tempoTrack->Add(TempoTrack::MakeEvent(4800 * i, 90.0 + i), nullptr);
    MarkStripFixture::Settle();
    SubMusicalSymbolPanel& tempo = strip.Lane(Lanes::Tempo);
    strip.Click(tempo, strip.OnMark(Lanes::Tempo, 2), kCtrlKey);
    strip.Click(tempo, strip.OnMark(Lanes::Tempo, 4), kCtrlKey);
    // Changed only after the selecting clicks, because with the eraser those same clicks would
    // erase.
    strip.controlStatus.editTool = ControlPanelStatus::Eraser;
    const int steps = strip.Undo().getUndoDescriptions().size();
    strip.Pause();
    strip.Press(tempo, strip.OnMark(Lanes::Tempo, 4));
    // Pressing one selected mark takes the whole selection along. The score still has all five
    // marks, since nothing is deleted before the release.
    EXPECT_EQ(tempo.GetPendingErasure(), (std::vector<int>{2, 4}));
    EXPECT_EQ(strip.GetScore().tempoTrack->GetNumEvents(), 5);
    strip.Release(tempo, strip.OnMark(Lanes::Tempo, 4));
    MarkStripFixture::Settle();
    EXPECT_EQ(strip.Clocks(*strip.GetScore().tempoTrack), (std::vector<int>{0, 1920, 9600}));
    EXPECT_EQ(strip.Undo().getUndoDescriptions().size(), steps + 1);
    EXPECT_TRUE(tempo.GetPendingErasure().empty());
    // Ctrl turns the draw tool into the eraser too; an unselected mark goes alone.
    strip.controlStatus.editTool = ControlPanelStatus::Draw;
    strip.Click(tempo, strip.OnMark(Lanes::Tempo, 1), kCtrlKey);
    MarkStripFixture::Settle();
    EXPECT_EQ(strip.Clocks(*strip.GetScore().tempoTrack), (std::vector<int>{0, 9600}));
}

TEST(MarkLanes, ADoubleClickAddsATempoMarkOnTheGridWithTheTempoInForce) {
    MarkStripFixture strip;
    const int steps = strip.Undo().getUndoDescriptions().size();
    // 5040 is 21 grid steps of 240. The extra pixel makes up for LaneX returning a whole pixel
    // that may lie slightly before the tick.
    strip.DoubleClick(strip.Lane(Lanes::Tempo), {strip.LaneX(5040) + 1, 12});
    MarkStripFixture::Settle();
    const TempoTrack& tempo = *strip.GetScore().tempoTrack;
    ASSERT_EQ(strip.Clocks(tempo), (std::vector<int>{0, 1920, 5040}));
    // The mark at 1920 sets 100 BPM, which still holds at 5040, so the new mark changes nothing
    // audible until it is edited.
    EXPECT_EQ(static_cast<double>(tempo.GetEvent(2)[ScoreIds::Tempo]), 100.0);
    EXPECT_EQ(strip.Undo().getUndoDescriptions().size(), steps + 1);
    EXPECT_EQ(strip.Selected(Lanes::Tempo), (std::vector<int>{2}));
}

TEST(MarkLanes, ADoubleClickInsideAKeysMeasureTargetsThatKey) {
    MarkStripFixture strip;
    const int steps = strip.Undo().getUndoDescriptions().size();
    // The D major mark starts measure 3 (ticks 7680 to 10560).
    strip.DoubleClick(strip.Lane(Lanes::Key), {strip.LaneX(9600), 12});
    MarkStripFixture::Settle();
    EXPECT_EQ(strip.Clocks(*strip.GetScore().keyTrack), (std::vector<int>{0, 7680}));
    // The double click only selected the key that is there; it must not add an undo step.
    EXPECT_EQ(strip.Undo().getUndoDescriptions().size(), steps);
    EXPECT_EQ(strip.Selected(Lanes::Key), (std::vector<int>{1}));
    // Closes a menu if the double click has opened one, so that it cannot catch the next mouse
    // events.
    CloseMenus();
    // In measure 4 there is none: a key is added at its start.
    strip.DoubleClick(strip.Lane(Lanes::Key), {strip.LaneX(11000), 12});
    MarkStripFixture::Settle();
    EXPECT_EQ(strip.Clocks(*strip.GetScore().keyTrack), (std::vector<int>{0, 7680, 10560}));
}

TEST(MarkLanes, KeyMarksPasteOntoMeasureStarts) {
    MarkStripFixture strip;
    strip.Click(strip.Lane(Lanes::Key), strip.OnMark(Lanes::Key, 1));
    MarkStripFixture::Settle();
    strip.panel->Copy(*strip.clipboard);
    EXPECT_TRUE(strip.clipboard->IsClippedSource(Clipboard::kKeyMarks));
    // Pasted inside measure 2: the key lands on its start, as it sat on the start of measure 3.
    strip.panel->Paste(*strip.clipboard, strip.GetScore().tempoTrack->ClockToSeconds(4000));
    MarkStripFixture::Settle();
    EXPECT_EQ(strip.Clocks(*strip.GetScore().keyTrack), (std::vector<int>{0, 3840, 7680}));
    // A tempo clip pastes into the tempo lane only, on the grid.
    strip.Click(strip.Lane(Lanes::Tempo), strip.OnMark(Lanes::Tempo, 1));
    MarkStripFixture::Settle();
    strip.panel->Cut(*strip.clipboard);
    MarkStripFixture::Settle();
    EXPECT_EQ(strip.Clocks(*strip.GetScore().tempoTrack), (std::vector<int>{0}));
    // The seconds are worked out after the cut, when only the 120 BPM mark is left, so they lead
    // back to tick 4000. That is 16.67 grid steps and snaps to 17 * 240 = 4080.
    strip.panel->Paste(*strip.clipboard, strip.GetScore().tempoTrack->ClockToSeconds(4000));
    MarkStripFixture::Settle();
    EXPECT_EQ(strip.Clocks(*strip.GetScore().tempoTrack), (std::vector<int>{0, 4080}));
    EXPECT_EQ(strip.Clocks(*strip.GetScore().keyTrack), (std::vector<int>{0, 3840, 7680}));
}

TEST(MarkLanes, OnlyTheKeyLaneAsksForTheLyricsToFollow) {
    // Config is a single shared instance, so the setting would outlast this test if it were not
    // set back at the end.
    Config::GetInstance().SetAdjustLyrics(true);
    MarkStripFixture strip;
    for (const int lane : {Lanes::Tempo, Lanes::Beat, Lanes::Key, Lanes::Dynamics}) {
        // Mark 1 is the later of the two marks in each lane, so a mark at tick 0 always stays
        // behind.
        strip.Click(strip.Lane(lane), strip.OnMark(lane, 1));
        MarkStripFixture::Settle();
        strip.panel->Delete();
        MarkStripFixture::Settle();
    }
    // One recorded call for each lane shows that every deletion went through the track with its
    // own flag.
    ASSERT_EQ(strip.track.calls.size(), 4u);
    for (const auto& call : strip.track.calls)
        EXPECT_EQ(call.rederive, call.type == ScoreIds::Key) << call.type.toString();
    Config::GetInstance().SetAdjustLyrics(false);
}

TEST(MarkLanes, ASelectionInOneLaneClearsTheOthersAndIsReported) {
    MarkStripFixture strip;
    strip.Click(strip.Lane(Lanes::Tempo), strip.OnMark(Lanes::Tempo, 0));
    MarkStripFixture::Settle();
    ASSERT_EQ(strip.Selected(Lanes::Tempo), (std::vector<int>{0}));
    strip.Click(strip.Lane(Lanes::Key), strip.OnMark(Lanes::Key, 1));
    MarkStripFixture::Settle();
    EXPECT_TRUE(strip.Selected(Lanes::Tempo).empty());
    ASSERT_FALSE(strip.reportedIndices.empty());
    EXPECT_EQ(strip.reportedIndices.back(), (std::vector<int>{1}));
    ASSERT_EQ(strip.reportedMarks.back().size(), 1u);
    EXPECT_TRUE(strip.reportedMarks.back()[0].hasType(ScoreIds::Key));
    EXPECT_TRUE(strip.panel->HasSelection());
    // The bulk range selects tempo, key and dynamics marks inside it; time signatures keep theirs.
    strip.mainStatus.addListener(strip.panel.get());
    // The range holds the tempo marks at 0 and 1920 and the dynamics at 0 and 3840. The key at
    // 7680 lies outside, so only key 0 is selected.
    strip.mainStatus.SetCollectiveSelectedRange(0, 4000);
    EXPECT_EQ(strip.Selected(Lanes::Tempo), (std::vector<int>{0, 1}));
    EXPECT_EQ(strip.Selected(Lanes::Dynamics), (std::vector<int>{0, 1}));
    EXPECT_EQ(strip.Selected(Lanes::Key), (std::vector<int>{0}));
    EXPECT_TRUE(strip.Selected(Lanes::Beat).empty());
    strip.mainStatus.removeListener(strip.panel.get());
    strip.panel->ClearSelection();
    EXPECT_FALSE(strip.panel->HasSelection());
    // Clearing is reported too, as an empty selection, so that a listener can drop what it was
    // showing.
    EXPECT_TRUE(strip.reportedIndices.back().empty());
}

namespace {

// Stands in for the host's main component that shows the status bar.
class StatusRecorder : public juce::Component, public StatusBarContainer {
public:
    // Keeps each message in order instead of showing it, which lets a test check both how many
    // came and what they said.
    void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int) override {
        shown.push_back({kind, text});
    }
    void ClearStatusMessage(int) override {}
    std::vector<std::pair<StatusBar::Kind, juce::String>> shown;
};

}  // namespace

TEST(MusicalSymbolPanel, AnEditedTempoOutsideTheVoicesRangeIsAdvised) {
    MarkStripFixture strip;
    StatusRecorder status;
    strip.window.removeChildComponent(strip.panel.get());
    // The panel becomes a child of the recorder, so that its messages reach this container.
    status.addAndMakeVisible(*strip.panel);
    strip.window.addAndMakeVisible(status);
    const auto edited = [&](double tempo) {
        // Calls the lane's callback directly, which tests the advice without changing the score.
        strip.Lane(Lanes::Tempo).onMarksEdited({TempoTrack::MakeEvent(0, tempo)});
    };
    edited(300.0);
    EXPECT_TRUE(status.shown.empty()) << "no range known yet";
    strip.panel->SetRecommendedTempo(60, 180);
    // Tempos are rounded to whole numbers before the comparison, and a half goes to the even
    // neighbour. 181 is therefore the first tempo above the range to bring advice.
    for (const double tempo : {180.5, 59.5, 120.0}) edited(tempo);
    EXPECT_TRUE(status.shown.empty()) << "180.5 counts as 180, 59.5 as 60";
    edited(181.0);
    ASSERT_EQ(status.shown.size(), 1u);
    EXPECT_EQ(status.shown[0].first, StatusBar::Kind::Advice);
    EXPECT_EQ(status.shown[0].second, "This voice library sings most naturally between 60 and 180 BPM.");
    // The recorder is destroyed before the fixture, so the panel is first given back to the
    // window, where the fixture's destructor expects it.
    status.removeChildComponent(strip.panel.get());
    strip.window.removeChildComponent(&status);
    strip.window.addAndMakeVisible(*strip.panel);
}

TEST(MusicalSymbolPanel, TheCursorFollowsTheToolAndCtrl) {
    MarkStripFixture strip;
    MusicalSymbolPanel& panel = *strip.panel;
    using Kind = CustomMouseCursor::Kind;
    struct Case {
        int tool;
        std::optional<Kind> plain, withCtrl;  // nothing: the normal cursor
    };
    // Ctrl gives a selecting tool the pencil and a drawing tool the eraser, and it takes the
    // eraser back to the normal cursor.
    const std::vector<Case> cases{
        {ControlPanelStatus::Selection, std::nullopt, CustomMouseCursor::Pencil},
        {ControlPanelStatus::BulkSelection, std::nullopt, CustomMouseCursor::Pencil},
        {ControlPanelStatus::Draw, CustomMouseCursor::Pencil, CustomMouseCursor::Eraser},
        {ControlPanelStatus::Line, CustomMouseCursor::Pencil, CustomMouseCursor::Eraser},
        {ControlPanelStatus::Eraser, CustomMouseCursor::Eraser, std::nullopt},
        {ControlPanelStatus::SplitAndJoin, std::nullopt, CustomMouseCursor::Pencil},
    };
    const auto expected = [&](std::optional<Kind> kind) { return kind ? panel.GetCursor(*kind) : juce::MouseCursor(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        strip.controlStatus.editTool = c.tool;
        // Writing the tool field directly tells the panel nothing, so this call makes it choose
        // its cursor again.
        panel.modifierKeysChanged(juce::ModifierKeys());
        EXPECT_TRUE(panel.getMouseCursor() == expected(c.plain));
        panel.modifierKeysChanged(kCtrlKey);
        EXPECT_TRUE(panel.getMouseCursor() == expected(c.withCtrl));
        // The lanes cover most of the panel, so they have to show the same cursor as the panel
        // itself.
        EXPECT_TRUE(strip.Lane(Lanes::Key).getMouseCursor() == expected(c.withCtrl));
    }
}

TEST(MusicalSymbolPanel, AccessibilityClientsReadTheMeasureAndTheMarksInForce) {
    MarkStripFixture strip;
    // Tick 8000 lies in measure 3 (the first in 3/4), after the 100 BPM tempo and the D major key.
    strip.panel->SetPosition(strip.GetScore().tempoTrack->ClockToSeconds(8000));
    EXPECT_EQ(strip.panel->getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(), "3");
    const auto valueOf = [&](int lane) {
        return strip.Lane(lane).getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString();
    };
    EXPECT_EQ(valueOf(Lanes::Tempo), "100.0");
    EXPECT_EQ(valueOf(Lanes::Beat), "3/4");
    EXPECT_EQ(valueOf(Lanes::Key), "D");
    EXPECT_EQ(strip.Lane(Lanes::Key).getTitle(), "Key signature Panel");
    EXPECT_EQ(strip.panel->getTitle(), "Measure Number");
}

TEST(MusicalSymbolPanel, ALockedStripDropsItsSelectionAndTakesNoEdits) {
    MarkStripFixture strip;
    strip.Click(strip.Lane(Lanes::Dynamics), strip.OnMark(Lanes::Dynamics, 1));
    MarkStripFixture::Settle();
    ASSERT_TRUE(strip.panel->HasSelection());
    // Locking has to clear the selection and report it as empty, or a listener would go on
    // offering marks that can no longer be edited.
    strip.panel->SetEditable(false);
    EXPECT_FALSE(strip.panel->HasSelection());
    EXPECT_TRUE(strip.reportedIndices.back().empty());
    const int steps = strip.Undo().getUndoDescriptions().size();
    // The same double click adds a tempo mark when the strip is editable.
    strip.DoubleClick(strip.Lane(Lanes::Tempo), {strip.LaneX(5040) + 1, 12});
    MarkStripFixture::Settle();
    EXPECT_EQ(strip.Undo().getUndoDescriptions().size(), steps);
    EXPECT_FALSE(CloseMenus());
}

TEST(MarkLanes, ADropBackOnTheMarksPlaceEditsNothing) {
    MarkStripFixture strip;
    SubMusicalSymbolPanel& tempo = strip.Lane(Lanes::Tempo);
    const juce::Point<int> from = strip.OnMark(Lanes::Tempo, 1);
    strip.Pause();
    strip.Press(tempo, from);
    // Leaves the spot and comes back, so that a real drag is under way although its distance ends
    // at zero.
    strip.Drag(tempo, from.translated(8, 0));
    strip.Drag(tempo, from);
    ASSERT_TRUE(tempo.IsDragging());
    strip.Release(tempo, from);
    MarkStripFixture::Settle();
    EXPECT_FALSE(tempo.IsDragging());
    // The count can be compared with 0 because the fixture fills its song without an undo manager.
    EXPECT_EQ(strip.Undo().getUndoDescriptions().size(), 0);
    EXPECT_EQ(strip.Clocks(*strip.GetScore().tempoTrack), (std::vector<int>{0, 1920}));
}

TEST(MusicalSymbolPanel, AHoveringMouseDrawsALineAtTheSnappedTick) {
    MarkStripFixture strip;
    MusicalSymbolPanel& panel = *strip.panel;
    // The pictures below show the whole window, so the panel's own y is added. The panel starts at
    // x 0, so its x needs no change.
    const int y = panel.getY() + 2;
    const int x = panel.TickToX(1920);
    // 100 px into the lanes snaps to tick 1920; the line straddles x - 0.5 in the line colour.
    strip.Pause();
    // No button is down, so this only moves the mouse over the lane.
    strip.Release(strip.Lane(Lanes::Dynamics), {100, 12});
    TestWindow::Pump();
    const juce::Image hovered = strip.window.Snapshot();
    // Moves the mouse to the window's bottom corner, off the panel, to get a picture without the
    // line for comparison.
    strip.Release(strip.window, {5, strip.window.getHeight() - 5});
    TestWindow::Pump();
    const juce::Image away = strip.window.Snapshot();
    const juce::Colour line = strip.window.look.findColour(LookAndFeel_NW::Yellow);
    const juce::Colour under = away.getPixelAt(x, y);
    // The line covers half of this pixel, so its colour lies midway between the background and the
    // line colour. The tolerance of 2 leaves room for rounding in the blend.
    const juce::Colour half = under.interpolatedWith(line, 0.5f);
    const juce::Colour seen = hovered.getPixelAt(x, y);
    EXPECT_NEAR(seen.getRed(), half.getRed(), 2);
    EXPECT_NEAR(seen.getGreen(), half.getGreen(), 2);
    EXPECT_NEAR(seen.getBlue(), half.getBlue(), 2);
    // Three pixels further on nothing may have changed, which shows that the line stays narrow.
    EXPECT_EQ(hovered.getPixelAt(x + 3, y), away.getPixelAt(x + 3, y));
}

}  // namespace cantelo
