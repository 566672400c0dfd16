/*
 * Drives the vibrato view that shows each run of vibrato as a block over the pitch curve, and
 * checks the edits that its gestures commit. The fixture feeds three analysed runs to a fake
 * engine, fixes the view so that pixels convert to frames and pitch by round numbers, and loads
 * the curves, from which the panel lays out its blocks. Tests find blocks by index, send pointer
 * events at places taken from their bounds, and read back the user values of curves 9 (depth) and
 * 10 (rate) with the undo descriptions. A changed view or a changed track needs a fresh load
 * before the blocks are used again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/common/Config.h"
#include "app/curves/CurveValues.h"
#include "app/curves/SimplifiedVibratoPanel.h"
#include "app/curves/VibratoValues.h"
#include "app/curves/tests/LagrangeReference.h"
#include "app/curves/tests/SongTrackPanelFixture.h"
#include "app/document/Clipboard.h"

namespace cantelo {

using namespace curvevalue;
using namespace SongTrackTesting;

namespace {
// The button state of the simulated pen while it presses.
constexpr int kButtonHeld = juce::ModifierKeys::leftButtonModifier;
constexpr double kSungPitch = 5.5;
// Pitches are natural logarithms of frequency, so a semitone is ln 2 / 12 = 0.0578 and the vibrato
// of 0.05 about the sung pitch is some 87 cents deep.
const double kSemitone = std::log(2.0) / 12.0;

// The engine's analysed curves: vibrato over frames 100-199 (its depth rising from 50
// cents, its rate from 5 Hz), 300-399 and 450-519, the pitch with vibrato 0.05 about
// the pitch there; no pitch over 260-264.
void TwoRunsAndOneMore(FakeSingerEngine& engine) {
    constexpr size_t n = 2000;
    // The rate is given for all frames while the depth is NoneValue outside the runs, so it is the
    // depth that tells where a run begins and ends.
    std::vector<double> amplitude(n, NoneValue), frequency(n, 6.0), pitch(n, kSungPitch), withVibrato(n, kSungPitch);
    // Fills the frames from the first up to but not including the last. Only the run from 100 is
    // sloped: its depth climbs from 50 to 149 cents and its rate from 5 to 6.98 Hz, so a value
    // taken from the wrong frame shows up in the checks.
    auto run = [&](int from, int to) {
        for (int f = from; f < to; ++f) {
            const auto k = static_cast<size_t>(f);
            amplitude[k] = from == 100 ? 50.0 + (f - 100) : 100.0;
            if (from == 100) frequency[k] = 5.0 + 0.02 * (f - 100);
            withVibrato[k] = kSungPitch + 0.05 * std::sin((f - from) * 0.3);
        }
    };
    run(100, 200);
    run(300, 400);
    run(450, 520);
    // The gap lies between the first two runs, where the pencil test draws across it.
    for (size_t k = 260; k < 265; ++k) pitch[k] = NoneValue;
    engine.analysedCurves[vibrato::kAmplitude] = amplitude;
    engine.analysedCurves[vibrato::kFrequency] = frequency;
    engine.analysedCurves[vibrato::kPitch] = pitch;
    engine.analysedCurves[vibrato::kPitchWithVibrato] = withVibrato;
}

// The view of a 1000 x 200 panel over frames 0-499 (two pixels a frame) and pitch
// 5.3 to 5.7 (500 pixels a unit).
struct SimplifiedOnTrack : PanelsOnTrack {
    SimplifiedOnTrack() : PanelsOnTrack(TwoRunsAndOneMore) {
        main.visibleEndClock = 5000;
        const double span = 8.77271977008 - 2.9957;
        // The vertical view position falls from 0.5 at the lowest pitch to -0.5 at the highest, so
        // the bottom is the larger number: 5.3 gives about 0.101 and 5.7 about 0.032. The sung
        // pitch of 5.5 then lies at half height, y 100.
        main.visibleBottom = 0.5 - (5.3 - 2.9957) / span;
        main.visibleTop = main.visibleBottom - 0.4 / span;
        panel = std::make_unique<SimplifiedVibratoPanel>(track.wrapper, track.wrapper.GetScore(), true, 0.0, control,
                                                         main, 2.9957, 8.77271977008);
        Add(*panel);
        Load();
    }
    // Loads in three passes; the first test checks that the panel's timer is idle after them.
    void Load() {
        for (int i = 0; i < 3; ++i) panel->LoadVisibleCurves();
    }
    // Shows frames 0-599 and lays the blocks out again.
    void Widen() {
        // The run over frames 450 to 519 is now wholly in view and becomes the third block. A
        // frame is then 1000 / 600 = 1.67 pixels wide, so pixel positions worked out for two
        // pixels a frame no longer hold.
        main.visibleEndClock = 6000;
        Load();
    }
    // The index is not checked, and the reference points into the panel's own list, so a test that
    // changes the blocks copies the bounds it still needs.
    const VibratoBlock& Block(size_t i) { return panel->GetBlocks()[i]; }
    juce::Point<int> Centre(size_t i) { return Block(i).layoutBounds.getCentre().roundToInt(); }
    double User(int kind, int frame) { return track.wrapper.GetFrameParameterAt(kind, false, frame); }
    juce::StringArray Undo() { return track.wrapper.GetUndoManager().getUndoDescriptions(); }
    // Hovers over the first point, presses there, drags through the rest and releases at the last.
    // A single point makes a plain click; an empty list is not allowed.
    void Drag(std::initializer_list<juce::Point<int>> points, int extra = 0) {
        auto p = points.begin();
        Send(*panel, *p, false, extra);
        Send(*panel, *p, true, extra);
        for (++p; p != points.end(); ++p) Send(*panel, *p, true, extra);
        Send(*panel, *(points.end() - 1), false, extra);
    }
    std::unique_ptr<SimplifiedVibratoPanel> panel;
};

// The depth or rate of the run from frame 100, as the floats that LagrangeReference takes. The
// formulas repeat those in TwoRunsAndOneMore and have to change together with them.
std::vector<float> FirstRun(bool rate) {
    std::vector<float> values;
    for (int f = 100; f < 200; ++f) values.push_back(static_cast<float>(rate ? 5.0 + 0.02 * (f - 100) : 50.0 + (f - 100)));
    return values;
}
}  // namespace

TEST(SimplifiedVibratoView, RunsWhollyInViewBecomeBlocksOverThePitchWithVibrato) {
    SimplifiedOnTrack t;
    ASSERT_FALSE(t.panel->IsTimerRunning());
    // The run from 450 goes on past the last visible frame, 499, and so gets no block yet.
    ASSERT_EQ(t.panel->GetBlocks().size(), 2u);
    EXPECT_EQ(std::make_pair(t.Block(0).startFrame, t.Block(0).frameCount), std::make_pair(100, 100));
    EXPECT_EQ(std::make_pair(t.Block(1).startFrame, t.Block(1).frameCount), std::make_pair(300, 100));
    // The tolerance allows for the sine being sampled once a frame, which can miss its peak by up
    // to about 0.0006.
    EXPECT_NEAR(t.Block(0).maxValue, kSungPitch + 0.05, 1e-3);
    EXPECT_NEAR(t.Block(0).minValue, kSungPitch - 0.05, 1e-3);
    const auto& b = t.Block(0).layoutBounds;
    // The block reaches 4 pixels beyond its run on each side: 100 * 2 - 4 = 196, and 100 * 2 + 8 =
    // 208 wide. The same margin applies above and below.
    EXPECT_NEAR(b.getX(), 196.0, 1e-9);
    EXPECT_NEAR(b.getWidth(), 208.0, 1e-9);
    EXPECT_NEAR(b.getY(), t.panel->ValueToY(t.Block(0).maxValue) - 4.0, 1e-9);
    EXPECT_NEAR(b.getBottom(), t.panel->ValueToY(t.Block(0).minValue) + 4.0, 1e-9);
    t.Widen();
    ASSERT_EQ(t.panel->GetBlocks().size(), 3u);
    EXPECT_EQ(t.Block(2).startFrame, 450);
    EXPECT_EQ(t.panel->FindBlockAt(t.Centre(1).toDouble(), true), 1);
}

TEST(SimplifiedVibratoView, ReshapingCommitsTheScaledOrResampledCurves) {
    // One gesture on the first block: the zone to grab, the whole movement in pixels, and a check
    // that runs after the release.
    struct Case {
        const char* what;
        int zone;
        int dx, dy;
        std::function<void(SimplifiedOnTrack&)> check;
    };
    const Case cases[] = {
        {"the top edge up by 10 scales the depth by (78 - 8) / (58 - 8)", VibratoBlock::Top, 0, -10,
         [](SimplifiedOnTrack& t) {
             // The margins of 8 pixels do not count as depth. The opposite edge mirrors the drag,
             // so 10 pixels add 20 to a height of about 50, a factor of 1.4 that takes 50 cents to
             // about 70.
             const double h0 = t.Block(0).layoutBounds.getHeight() - 8.0;
             EXPECT_NEAR(t.Block(0).dragBounds.getHeight() - 8.0, h0 + 20.0, 1e-9);
             for (int f : {100, 150, 199}) EXPECT_NEAR(t.User(9, f), (50.0 + (f - 100)) * (h0 + 20.0) / h0, 1e-9) << f;
             EXPECT_EQ(t.Undo(), juce::StringArray("Change Vibrato Amplitude"));
         }},
        {"the bottom edge far down stops the depth at 400", VibratoBlock::Bottom, 0, 150,
         [](SimplifiedOnTrack& t) { EXPECT_NEAR(t.User(9, 199), 400.0, 1e-9); }},
        {"a drag inside 50 pixels to the right doubles the rate up to 10 Hz", VibratoBlock::Inside, 50, 3,
         [](SimplifiedOnTrack& t) {
             // The factor is (50 + 50) / 50 = 2. Frame 100 goes from 5 to exactly 10 Hz, while
             // frame 120 would reach 10.8 and is held at 10.
             EXPECT_NEAR(t.User(10, 100), 10.0, 1e-9);
             EXPECT_NEAR(t.User(10, 120), 10.0, 1e-9);
             EXPECT_NEAR(t.User(10, 199), 10.0, 1e-9);
             EXPECT_EQ(t.Undo(), juce::StringArray("Change Vibrato Frequency"));
         }},
        {"a drag inside 25 pixels to the left slows the rate by 50 / 75", VibratoBlock::Inside, -25, 0,
         [](SimplifiedOnTrack& t) {
             // Going left divides instead: 5 Hz becomes 3.33 and the 6 Hz of frame 150 becomes 4.
             // The lower limit of 2 Hz is not reached here.
             for (int f : {100, 150}) EXPECT_NEAR(t.User(10, f), std::max(2.0, (5.0 + 0.02 * (f - 100)) * 50.0 / 75.0), 1e-6) << f;
         }},
        {"a block squeezed to 8 pixels commits nothing and springs back", VibratoBlock::Top, 0, 40,
         [](SimplifiedOnTrack& t) {
             // Eight pixels are the margins alone, which leave no height to scale the depth by.
             EXPECT_TRUE(t.Undo().isEmpty());
             EXPECT_EQ(t.Block(0).dragBounds, t.Block(0).layoutBounds);
         }},
        {"shortening from the right leaves the last frames without vibrato", VibratoBlock::Right, -100, 0,
         [](SimplifiedOnTrack& t) {
             EXPECT_EQ(t.Undo(), juce::StringArray("Change Vibrato"));
             // 100 pixels are 50 frames, so the run of 100 is resampled to 50 values at a ratio of
             // 0.5.
             const std::vector<double> amplitude = LagrangeReference(FirstRun(false), 50, 0.5);
             const std::vector<double> rate = LagrangeReference(FirstRun(true), 50, 0.5);
             for (int f = 100; f < 150; ++f) {
                 EXPECT_NEAR(t.User(9, f), amplitude[static_cast<size_t>(f - 100)], 1e-9) << f;
                 EXPECT_NEAR(t.User(10, f), rate[static_cast<size_t>(f - 100)], 1e-9) << f;
             }
             // The frames given up need an explicit NoneValue; without an edit they would still
             // have the analysed vibrato. Frame 200, past the old end, stays untouched.
             for (int f = 150; f < 200; ++f) EXPECT_EQ(t.User(9, f), NoneValue) << f;
             EXPECT_EQ(t.User(9, 200), NoEditValue);
         }},
        {"lengthening from the left keeps the end", VibratoBlock::Left, -50, 0,
         [](SimplifiedOnTrack& t) {
             // 50 pixels are 25 frames, so 125 values start at frame 75 and still end at 199.
             const std::vector<double> amplitude = LagrangeReference(FirstRun(false), 125, 1.25);
             EXPECT_EQ(t.User(9, 74), NoEditValue);
             for (int f = 75; f < 200; ++f) EXPECT_NEAR(t.User(9, f), amplitude[static_cast<size_t>(f - 75)], 1e-9) << f;
             EXPECT_EQ(t.User(9, 200), NoEditValue);
         }},
    };
    for (const auto& c : cases) {
        // Each case gets its own track, so no edit or undo step carries over from the one before.
        SimplifiedOnTrack t;
        const auto& b = t.Block(0).layoutBounds;
        // Edges are grabbed 2 pixels inside the block, at the middle of the other axis: x 300 is
        // frame 150 and y 100 the sung pitch.
        const juce::Point<int> grab = c.zone == VibratoBlock::Top      ? juce::Point<int>(300, static_cast<int>(b.getY()) + 2)
                                      : c.zone == VibratoBlock::Bottom ? juce::Point<int>(300, static_cast<int>(b.getBottom()) - 2)
                                      : c.zone == VibratoBlock::Left   ? juce::Point<int>(static_cast<int>(b.getX()) + 2, 100)
                                      : c.zone == VibratoBlock::Right  ? juce::Point<int>(static_cast<int>(b.getRight()) - 2, 100)
                                                                       : t.Centre(0);
        t.Send(*t.panel, grab, false);
        t.Send(*t.panel, grab, true);
        // Checked before the drag, since a grab in the wrong zone would make the later checks
        // meaningless.
        ASSERT_EQ(t.Block(0).zone, c.zone) << c.what;
        t.Send(*t.panel, grab + juce::Point<int>(c.dx / 2, c.dy / 2), true);
        t.Send(*t.panel, grab + juce::Point<int>(c.dx, c.dy), true);
        t.Send(*t.panel, grab + juce::Point<int>(c.dx, c.dy), false);
        SCOPED_TRACE(c.what);
        c.check(t);
    }
}

TEST(SimplifiedVibratoView, APencilStrokeIsTheDepthFromThePitchAtThreeHertz) {
    SimplifiedOnTrack t;
    t.control.editTool = ControlPanelStatus::Draw;
    // Alt: the stroke starts where the press is, not on the quantize grid.
    t.Drag({{500, 60}, {520, 70}, {540, 80}}, juce::ModifierKeys::altModifier);
    // The gap in the pitch splits the drawn frames in two, yet they go in as one change.
    EXPECT_EQ(t.Undo(), juce::StringArray("Change Vibrato"));
    for (int f = 250; f <= 270; ++f) {
        // Without a pitch there is nothing to measure the depth from, so these frames get no edit
        // in either curve.
        if (f >= 260 && f < 265) {
            EXPECT_EQ(t.User(9, f), NoEditValue) << f;
            EXPECT_EQ(t.User(10, f), NoEditValue) << f;
            continue;
        }
        // The stroke falls one pixel a frame. At y 60 the pitch is about 5.58, which is 0.08 or
        // some 138 cents from the sung one; at y 80 it is 0.04, some 69 cents.
        const double drawn = t.panel->YToValue(60.0 + (f - 250) * 20.0 / 20.0);
        EXPECT_NEAR(t.User(9, f), std::min(400.0, std::abs(drawn - kSungPitch) / kSemitone * 100.0), 1e-6) << f;
        EXPECT_NEAR(t.User(10, f), 3.0, 1e-9) << f;
    }
}

TEST(SimplifiedVibratoView, ErasingTwoBlocksLeavesTheOneBetween) {
    SimplifiedOnTrack t;
    t.Widen();
    // Gives the middle block values that differ from the analysed ones, so the checks can tell
    // that its edits were kept.
    ASSERT_TRUE(t.track.wrapper.ChangeVibrato(9, std::vector<double>(100, 150.0), 300, 10,
                                              std::vector<double>(100, 7.0), 300));
    // The curves were loaded before the edit, so the caches are dropped and filled again.
    t.panel->ResetCurveCaches();
    t.Load();
    ASSERT_EQ(t.panel->GetBlocks().size(), 3u);
    t.control.editTool = ControlPanelStatus::Eraser;
    // Copies, because they are used to build a path that changes the blocks.
    const auto first = t.Block(0).layoutBounds, last = t.Block(2).layoutBounds;
    const int y = static_cast<int>(first.getCentreY()), below = static_cast<int>(first.getBottom()) + 30;
    // Through the first block, under the second and up into the third.
    t.Drag({{static_cast<int>(first.getX()) - 10, y}, {static_cast<int>(first.getRight()) + 5, y},
            {static_cast<int>(first.getRight()) + 5, below}, {static_cast<int>(last.getCentreX()), below},
            {static_cast<int>(last.getCentreX()), y}});
    // The first entry is the setup; erasing both blocks adds only one more.
    EXPECT_EQ(t.Undo(), juce::StringArray({"Change Vibrato", "Change Vibrato"}));
    for (int f : {100, 199, 450, 519}) {
        EXPECT_EQ(t.User(9, f), NoneValue) << f;
        EXPECT_EQ(t.User(10, f), NoneValue) << f;
    }
    for (int f : {300, 399}) {
        EXPECT_EQ(t.User(9, f), 150.0) << f;
        EXPECT_EQ(t.User(10, f), 7.0) << f;
    }
    EXPECT_EQ(t.User(9, 250), NoEditValue);
}

TEST(SimplifiedVibratoView, ASecondPointerCancelsAndDestroyingThePanelCommitsAPendingStroke) {
    {
        SimplifiedOnTrack t;
        t.control.editTool = ControlPanelStatus::Draw;
        t.Send(*t.panel, {500, 60}, true);
        t.Send(*t.panel, {540, 80}, true);
        // A pen comes over the panel and presses while the mouse still draws.
        const juce::Point<float> pen = t.window.getLocalPoint(t.panel.get(), juce::Point<int>(700, 100)).toFloat();
        // The pen hovers, presses and lifts, each event 20 later than the last.
        for (const int mods : {0, kButtonHeld, 0}) {
            t.time += 20;
            t.window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::pen, pen,
                                                 juce::ModifierKeys(mods), juce::MouseInputSource::defaultPressure,
                                                 juce::MouseInputSource::defaultOrientation, t.time);
        }
        // The mouse goes on and releases, but the stroke was cancelled by the pen's press, so
        // nothing is committed.
        t.Send(*t.panel, {560, 80}, true);
        t.Send(*t.panel, {560, 80}, false);
        EXPECT_TRUE(t.Undo().isEmpty()) << t.Undo().joinIntoString("|");
    }
    SimplifiedOnTrack t;
    t.control.editTool = ControlPanelStatus::Draw;
    t.Send(*t.panel, {500, 60}, true);
    t.Send(*t.panel, {540, 80}, true);
    // Destroys the panel with the button down. The release then goes to the window and must not
    // add a second change.
    t.panel.reset();
    t.Send(t.window, {560, 80}, false);
    EXPECT_EQ(t.Undo(), juce::StringArray("Change Vibrato"));
}

TEST(SimplifiedVibratoView, ClipboardCarriesTheSelectedBlocksOnly) {
    SimplifiedOnTrack t;
    t.Send(*t.panel, t.Centre(0), true);
    t.Send(*t.panel, t.Centre(0), false);
    EXPECT_TRUE(t.Block(0).selected);
    Clipboard clipboard;
    t.panel->Copy(clipboard);
    EXPECT_TRUE(clipboard.IsClippedSource(SimplifiedVibratoPanel::kClipboardKind));
    // Clock 2200 is frame 220, so the block's frames 100 to 199 land on 220 to 319, over the start
    // of the second run as well.
    t.panel->Paste(clipboard, t.track.wrapper.GetScore().tempoTrack->ClockToSeconds(2200));
    EXPECT_EQ(t.User(9, 220), 50.0);
    EXPECT_EQ(t.User(9, 319), 149.0);
    // The first block is still selected. Deleting it writes NoneValue, since clearing edits would
    // leave its analysed vibrato in place.
    t.panel->Delete();
    EXPECT_EQ(t.User(9, 150), NoneValue);
    Clipboard detailed;
    detailed.Set(8, juce::ValueTree("ClipboardValue"), {{4, {300.0}}, {5, {9.0}}});
    // A clip of another kind is ignored, which shows as an unchanged number of undo steps.
    const int steps = t.Undo().size();
    t.panel->Paste(detailed, 0.5);
    EXPECT_EQ(t.Undo().size(), steps);
}

TEST(SimplifiedVibratoView, ClicksRubberBandAndBulkRangeSelectBlocks) {
    SimplifiedOnTrack t;
    t.Widen();
    t.control.editTool = ControlPanelStatus::Selection;
    ASSERT_EQ(t.panel->GetBlocks().size(), 3u);
    // One digit a block in list order, 1 for selected, so "101" is the first and the third.
    auto selected = [&t] {
        std::string s;
        for (const auto& b : t.panel->GetBlocks()) s += b.selected ? '1' : '0';
        return s;
    };
    auto click = [&t](size_t block, int mods) {
        t.Send(*t.panel, t.Centre(block), true, mods);
        t.Send(*t.panel, t.Centre(block), false, mods);
    };
    // The steps build on each other: each click starts from the selection the previous one left.
    // Shift extends from block 0 through 2 and so takes in block 1, which ctrl then toggles off.
    struct Step {
        size_t block;
        int mods;
        const char* after;
    } const steps[] = {
        {0, 0, "100"},
        {2, juce::ModifierKeys::shiftModifier, "111"},
        {1, juce::ModifierKeys::ctrlModifier, "101"},
        {2, 0, "101"},  // a selected block keeps the selection, so several can be dragged
        {1, 0, "010"},
    };
    for (const auto& s : steps) {
        click(s.block, s.mods);
        EXPECT_EQ(selected(), s.after) << s.block << " " << s.mods;
    }
    // A rubber band from above the first block to below the middle of the second.
    const auto first = t.Block(0).layoutBounds, second = t.Block(1).layoutBounds;
    // The band ends at the middle of the second block, so touching a block is enough to select it.
    t.Drag({{static_cast<int>(first.getX()) - 5, static_cast<int>(first.getY()) - 10},
            {static_cast<int>(second.getCentreX()), static_cast<int>(second.getBottom()) + 10}},
           juce::ModifierKeys::altModifier);
    EXPECT_EQ(selected(), "110");
    // A click beside the blocks clears the selection; a bulk range over the third selects it.
    t.Drag({{5, 190}});
    EXPECT_EQ(selected(), "000");
    // Clocks 4600 to 5000 are frames 460 to 499, only a part of the run from 450 to 519, and that
    // is enough too.
    t.main.SetCollectiveSelectedRange(4600, 5000);
    EXPECT_EQ(selected(), "001");
    EXPECT_TRUE(t.panel->IsTimerRunning());
    t.main.ClearCollectiveSelectedRange();
}

TEST(SimplifiedVibratoView, TheValueTextsAtThePlayPosition) {
    SimplifiedOnTrack t;
    ASSERT_TRUE(t.track.wrapper.ChangeVibrato(9, std::vector<double>(10, 150.0), 140, 10,
                                              std::vector<double>(10, 7.5), 140));
    const double seconds = t.track.wrapper.GetScore().tempoTrack->ClockToSeconds(1450);
    // Clock 1450 is frame 145, inside the edited frames 140 to 149. The analysed values there are
    // 95 cents and 5.9 Hz, hence the differences of +55.00 and +1.60 in the text.
    t.panel->SetPosition(seconds);
    // The configuration is shared by the whole process, so the old mode is kept and put back at
    // the end. The checks between are EXPECT, which do not return early and skip that.
    const int before = Config::GetInstance().GetDisplayModeOfNumericalValues();
    Config::GetInstance().SetDisplayModeOfNumericalValues(2);
    t.panel->lookAndFeelChanged();
    EXPECT_EQ(t.panel->GetValueTextAtPosition(), "(+55.00)150.00Cent, (+1.60)7.50Hz");
    // The accessible text adds the block's time span: frames 100 to 200 at 5 ms each.
    EXPECT_EQ(t.panel->GetAccessibleValueText(), "(+55.00)150.00Cent, (+1.60)7.50Hz, 0.50sec - 1.00sec");
    Config::GetInstance().SetDisplayModeOfNumericalValues(before);
    t.panel->lookAndFeelChanged();
}

}  // namespace cantelo
