/*
 * Checks the grid behind the notes: rows coloured by scale degree, beat and quantisation lines,
 * and the image the grid may be kept in. The first tests call static calculations with plain
 * numbers, the next paint a fixture's background and probe single pixels against the palettes. The
 * later ones compare whole pictures pixel by pixel, taking the paint with caching and shortcuts
 * off as the reference. Score, view and the global Config settings feed the painting; a setting
 * changed while a background exists is followed by sendLookAndFeelChange, and is put back for the
 * tests that come after.
 */
#include "app/pianoroll/PianoRollBackground.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/common/Config.h"
#include "app/document/Score.h"
#include "app/look/tests/ImageProbe.h"
#include "app/pianoroll/PitchAxis.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

// With the fixture's view of 15360 ticks, 1200 pixels make 12.8 ticks a pixel: a 4/4 measure is
// 300 pixels wide and a step of 480 ticks 37.5. The pixel positions probed below rest on this.
constexpr int kBackgroundWidth = 1200;
constexpr int kBackgroundHeight = 700;

struct BackgroundFixture {
    explicit BackgroundFixture(bool dark = true) : window(kBackgroundWidth + 20, kBackgroundHeight + 20, dark) {
        view.visibleStartClock = 0;
        view.visibleEndClock = 3840 * 4;  // 75 pixels a beat at 1200 pixels
        // A range of 0.35 over 700 pixels gives rows of 20 pixels for the notes 41 to 75. A note
        // probed outside these has no row in the picture.
        view.visibleTop = -0.1;
        view.visibleBottom = 0.25;
        // Built in the body rather than as a plain member, so that the view it gets a pointer to
        // already holds its range.
        background = std::make_unique<PianoRollBackground>(score, &view, 480);
        background->setBounds(10, 10, kBackgroundWidth, kBackgroundHeight);
        window.addAndMakeVisible(*background);
        TestWindow::Pump();
    }

    // Painted over transparent black, so a place the grid leaves unpainted does not pass for a row
    // colour.
    juce::Image Snapshot() { return ImageProbe::Snapshot(*background, juce::Colours::transparentBlack); }

    // A pixel inside the row of the note, away from lines, at the clock.
    juce::Colour RowColourAt(const juce::Image& image, int note, int clock) const {
        const PitchAxis axis(view.visibleTop, view.visibleBottom, kBackgroundHeight);
        // The product is taken as a double and cut to a whole pixel only at the end. Clock 2000
        // gives 156.25 and so x 156, between the quantisation lines at 150 and 187; a clock on a
        // multiple of 480 would hit a line instead of the row's colour.
        const int x = static_cast<int>(kBackgroundWidth * static_cast<double>(clock - view.visibleStartClock) /
                                       (view.visibleEndClock - view.visibleStartClock));
        return image.getPixelAt(x, static_cast<int>(axis.RowTop(note) + axis.RowHeight() / 2));
    }

    // The order matters on the way out: members are destroyed last to first, so the background
    // goes before the view and score it was built on, and leaves the window while that still
    // exists.
    TestWindow window;
    Score score{nullptr, nullptr, nullptr};
    MainPanelStatus view;
    std::unique_ptr<PianoRollBackground> background;
};

// Gives the score exactly these key changes. The first event takes the place at index 0 whatever
// its clock, which lets a caller move the first key away from clock 0, as the backdrop test does
// with 3840 * 3.
void SetKeys(Score& score, std::initializer_list<juce::ValueTree> events) {
    score.keyTrack->Clear(nullptr);
    int index = 0;
    for (const juce::ValueTree& event : events) {
        // The index goes up here whether or not the branch is taken, so the first event alone is a
        // replacement and later ones are added.
        if (index++ == 0)
            score.keyTrack->Replace(0, event, nullptr);
        else
            score.keyTrack->Add(event, nullptr);
    }
}

}  // namespace

// Finds the tonic offset of a key and checks which note then has degree 0. Equal pitch classes
// count as the same, so E major can be tested with note 16 and G major with 67.
TEST(PianoRollBackground, TonicFollowsTheKeySignature) {
    struct Case {
        const char* key;
        int mode;
        int fifths;
        bool follow;
        int degreeZeroNote;
    };
    // A minor has its degree 0 on C, not on A: minor keys count from the relative major's tonic,
    // which is why A's row is looked up as minorRow[9] further down. A key that is not followed,
    // or a mode that is not known, leaves C at 0 even with one sharp.
    const Case cases[] = {
        {"C major", 0, 0, true, 60},      {"G major", 0, 1, true, 67},   {"F major", 0, -1, true, 65},
        {"E major", 0, 4, true, 16},      {"A minor", 1, 0, true, 60},   {"G major, not followed", 0, 1, false, 60},
        {"unknown mode", 7, 1, true, 60},
    };
    for (const Case& c : cases) {
        const int tonic = PianoRollBackground::TonicOffset(c.mode, c.fifths, c.follow);
        EXPECT_EQ(PianoRollBackground::DegreeOf(c.degreeZeroNote, tonic), 0) << c.key;
    }
    // Four fifths up are 4 * 7 = 28 semitones, not brought down into one octave. Notes below the
    // offset must therefore still give a degree from 0 to 11: 17 - 28 = -11, which is 1 modulo 12.
    EXPECT_EQ(PianoRollBackground::TonicOffset(0, 4, true), 28);
    EXPECT_EQ(PianoRollBackground::DegreeOf(17, 28), 1);
}

// Both ends of the range count as inside, 72 included, although juce::Range itself treats its end
// as exclusive.
TEST(PianoRollBackground, RowsFadeOutsideTheRecommendedRange) {
    const juce::Range<int> range(48, 72);
    EXPECT_FLOAT_EQ(PianoRollBackground::FadeShare(60, range), 0.0f);
    EXPECT_FLOAT_EQ(PianoRollBackground::FadeShare(48, range), 0.0f);
    EXPECT_FLOAT_EQ(PianoRollBackground::FadeShare(72, range), 0.0f);
    // The share grows with the distance from the nearer end: 43 lies 5 below 48 and gives 5 / 15.
    // At 12 semitones it is 12 / 15 = 0.8, and 90, which is 18 above 72, stays at 0.8, so a far
    // row keeps part of its own colour.
    EXPECT_FLOAT_EQ(PianoRollBackground::FadeShare(43, range), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(PianoRollBackground::FadeShare(36, range), 0.8f);
    EXPECT_FLOAT_EQ(PianoRollBackground::FadeShare(90, range), 0.8f);
    // An empty range means no recommendation, so no row fades; without this case each note would
    // lie outside it.
    EXPECT_FLOAT_EQ(PianoRollBackground::FadeShare(30, juce::Range<int>()), 0.0f);
}

TEST(PianoRollBackground, BeatsFollowTheTimeSignature) {
    struct Case {
        int beats;
        int beatType;
        int step;
    };
    // The beat unit sets the step: a whole note has 3840 ticks, so a quarter is 960 and an eighth
    // 480.
    for (const Case c : {Case{3, 4, 960}, Case{6, 8, 480}, Case{4, 4, 960}}) {
        TimeSignatureTrack track;
        ASSERT_TRUE(track.Replace(0, TimeSignatureTrack::MakeEvent(0, c.beats, c.beatType), nullptr));
        // Three full measures and one tick more, so that the line opening the fourth measure is in
        // reach. For 3/4 that is 960 * 3 * 3 + 1 = 8641, giving ten lines from 0 to 8640.
        const auto lines = PianoRollBackground::BeatLinesBetween(track, 0, c.step * c.beats * 3 + 1);
        ASSERT_EQ(static_cast<int>(lines.size()), c.beats * 3 + 1) << c.beats << "/" << c.beatType;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].clock, static_cast<int>(i) * c.step);
            EXPECT_EQ(lines[i].startsMeasure, i % c.beats == 0);
        }
    }
}

// The count of beats begins again at the change. 4/4 gives lines at 1920 and 2880 that start no
// measure, then 3/4 starts measures at 3840 and, three beats of 960 later, at 6720.
TEST(PianoRollBackground, BeatsRestartAtAChangeOfTimeSignature) {
    TimeSignatureTrack track;
    ASSERT_TRUE(track.Replace(0, TimeSignatureTrack::MakeEvent(0, 4, 4), nullptr));
    ASSERT_TRUE(track.Add(TimeSignatureTrack::MakeEvent(3840, 3, 4), nullptr));
    // Starting at 1000 cuts into the first measure: neither its opening line at 0 nor the beat at
    // 960 may be reported, while the beats after them must still be counted from 0 and not from
    // 1000.
    const auto lines = PianoRollBackground::BeatLinesBetween(track, 1000, 3840 + 2880 + 1);
    std::vector<int> measures;
    for (const auto& line : lines) {
        EXPECT_GE(line.clock, 1000);
        if (line.startsMeasure) measures.push_back(line.clock);
    }
    EXPECT_EQ(measures, (std::vector<int>{3840, 3840 + 2880}));
}

TEST(PianoRollBackground, QuantisationLinesOnlyWhenZoomedInEnough) {
    // The start is left out and the end is kept: no line at 0, but one at 1920. Lines lie on
    // multiples of the step, not at steps from the start, so a range from 500 begins with 960.
    EXPECT_EQ(PianoRollBackground::QuantisationLinesBetween(0, 1920, 480, 100), (std::vector<int>{480, 960, 1440, 1920}));
    EXPECT_EQ(PianoRollBackground::QuantisationLinesBetween(500, 1500, 480, 100), (std::vector<int>{960, 1440}));
    // The limit falls between these two spans: 480 * 100 / 4000 is exactly 12 and still gives
    // lines, while one tick more brings it just under 12 and the result is empty rather than
    // thinned out.
    EXPECT_EQ(PianoRollBackground::QuantisationLinesBetween(0, 4000, 480, 100).size(), 8u);
    EXPECT_TRUE(PianoRollBackground::QuantisationLinesBetween(0, 4001, 480, 100).empty());
}

// An enabled background takes the score edit palette and a disabled one the adjust palette, so the
// same fixture is painted once in each state.
TEST(PianoRollBackground, PaintsRowsByDegreeInEveryPalette) {
    struct Case {
        int scoreEditType;
        int adjustType;
        bool dark;
        const RowPalette* row;
        const RowPalette* adjust;
    };
    using namespace BackgroundPalettes;
    const Case cases[] = {
        {0, 0, true, &RainbowDarkMajor, &DefaultDark},   {0, 0, false, &RainbowLightMajor, &DefaultLight},
        {1, 1, true, &GrayMajor, &GrayPlain},            {1, 1, false, &GrayMajor, &GrayPlain},
        {2, 0, true, &SimpleDarkMajor, &DefaultDark},    {2, 0, false, &SimpleLightMajor, &DefaultLight},
    };
    for (const Case& c : cases) {
        // Both settings are in place before the fixture is made, so its background starts out with
        // them and needs no look-and-feel change.
        Config::GetInstance().SetScoreEditScreenBackgroundType(c.scoreEditType);
        Config::GetInstance().SetAdjustScreenBackgroundType(c.adjustType);
        BackgroundFixture fixture(c.dark);
        const juce::Image image = fixture.Snapshot();
        // Thirteen neighbouring notes bring all twelve degrees, with G at both ends. In C the
        // degree is simply note % 12. Clock 100 falls on x 7, clear of the measure line at 0 and
        // the quantisation line at 37.
        for (int note = 55; note <= 67; ++note)
            EXPECT_TRUE(ImageProbe::Near(fixture.RowColourAt(image, note, 100),
                                         juce::Colour((*c.row)[note % 12]), 1))
                << c.scoreEditType << " " << c.dark << " " << note;
        fixture.background->setEnabled(false);
        const juce::Image disabled = fixture.Snapshot();
        for (int note = 55; note <= 67; ++note)
            EXPECT_TRUE(ImageProbe::Near(fixture.RowColourAt(disabled, note, 100),
                                         juce::Colour((*c.adjust)[note % 12]), 1))
                << "adjust " << c.adjustType << " " << note;
    }
    // Config is shared by the whole test program, so palettes left changed here would alter the
    // colours later tests expect.
    Config::GetInstance().SetScoreEditScreenBackgroundType(0);
    Config::GetInstance().SetAdjustScreenBackgroundType(0);
}

TEST(PianoRollBackground, BandsFollowKeyChangesAndFade) {
    for (const bool dark : {true, false}) {
        BackgroundFixture fixture(dark);
        const BackgroundScheme& scheme = fixture.background->GetScheme();
        // The change at 7680 lies in the middle of the view, at x 600. The probes at clocks 2000
        // and 9000 fall at x 156 and 703, one in each key's band.
        SetKeys(fixture.score, {KeyTrack::MakeEvent(0, 0, 0), KeyTrack::MakeEvent(7680, 1, 0)});
        // 67 and 69 lie inside this range and keep their full row colours; 43 is the one probed
        // note that fades.
        fixture.background->SetRecommendedRange({48, 70});
        fixture.background->repaint();
        const juce::Image image = fixture.Snapshot();
        // C major first: G's row degree 7; then A minor: A's row takes the minor tonic colour.
        EXPECT_TRUE(ImageProbe::Near(fixture.RowColourAt(image, 67, 2000), juce::Colour(scheme.majorRow[7]), 1));
        EXPECT_TRUE(ImageProbe::Near(fixture.RowColourAt(image, 69, 9000), juce::Colour(scheme.minorRow[9]), 1));
        // A's row again, but before the key change: the same degree 9 must come from the major
        // palette here, so a background using one key for the whole width fails on one of the two
        // probes.
        EXPECT_TRUE(ImageProbe::Near(fixture.RowColourAt(image, 69, 2000), juce::Colour(scheme.majorRow[9]), 1));
        // Five semitones below the range: a third of the way to the fade palette.
        const juce::Colour faded =
            juce::Colour(scheme.majorRow[43 % 12]).interpolatedWith(juce::Colour(scheme.majorFade[43 % 12]), 1.0f / 3.0f);
        EXPECT_TRUE(ImageProbe::Near(fixture.RowColourAt(image, 43, 2000), faded, 1));
        SaveScreenshot(image, dark ? "background_dark" : "background_light");
    }
}

// The line setting concerns the disabled state alone. The enabled background shows its measure
// line while the setting is off, and the disabled one shows it only once the setting is on.
TEST(PianoRollBackground, DisabledWithoutLinesPaintsOnlyTheRows) {
    Config::GetInstance().SetLineDisplayOnAdjustScreen(false);
    BackgroundFixture fixture;
    fixture.background->setEnabled(false);
    const juce::Image plain = fixture.Snapshot();
    // One measure of 3840 ticks is 1200 / 4 = 300 pixels. The pixel compared with it lies 5
    // further right, before the next quantisation line at 337, so equal colours mean no line at
    // 300.
    const int measureX = kBackgroundWidth / 4;  // the second measure of 4/4
    const PitchAxis axis(fixture.view.visibleTop, fixture.view.visibleBottom, kBackgroundHeight);
    const int y = static_cast<int>(axis.RowTop(62) + axis.RowHeight() / 2);
    EXPECT_TRUE(ImageProbe::Near(plain.getPixelAt(measureX, y), plain.getPixelAt(measureX + 5, y), 1));

    fixture.background->setEnabled(true);
    const juce::Image lined = fixture.Snapshot();
    EXPECT_TRUE(ImageProbe::Near(lined.getPixelAt(measureX, y),
                                 fixture.window.look.findColour(LookAndFeel_NW::GridLine), 1));

    Config::GetInstance().SetLineDisplayOnAdjustScreen(true);
    // The background exists by now, so it has to be told to read the setting again; setEnabled
    // alone is not relied on for that.
    fixture.background->sendLookAndFeelChange();
    fixture.background->setEnabled(false);
    const juce::Image adjustLined = fixture.Snapshot();
    EXPECT_TRUE(ImageProbe::Near(adjustLined.getPixelAt(measureX, y),
                                 fixture.window.look.findColour(LookAndFeel_NW::GridLine), 1));
    Config::GetInstance().SetLineDisplayOnAdjustScreen(false);
}

// The ticks arrive through the listener call, not by asking the panel. Two entries set in turn
// show that a later change is taken as well as the first, and the expected values come from the
// table itself.
TEST(PianoRollBackground, TakesTheQuantisationOfTheControlPanel) {
    BackgroundFixture fixture;
    ControlPanelStatus status;
    status.addListener(fixture.background.get());
    status.SetQuantize(0);
    EXPECT_EQ(fixture.background->GetQuantisationTicks(), ControlPanelStatus::QuantizeTable()[0].ticks);
    status.SetQuantize(9);
    EXPECT_EQ(fixture.background->GetQuantisationTicks(), ControlPanelStatus::QuantizeTable()[9].ticks);
    status.removeListener(fixture.background.get());
}

namespace {

// The background painted at a display scale over a backdrop, within a clip when given.
juce::Image BackgroundPaintedAt(PianoRollBackground& background, int scale, juce::Colour backdrop,
                                juce::Rectangle<int> clip = {}) {
    // The picture has the size in device pixels, while the background keeps its own size and is
    // enlarged by the transform.
    juce::Image image = ImageProbe::Blank(background.getWidth() * scale, background.getHeight() * scale, backdrop);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    // Reduced after the transform is added, so the clip is given in the background's own units: at
    // 2x a strip from 301, 37 wide, covers the pixels 602 to 675. Outside it the backdrop stays as
    // it was.
    if (!clip.isEmpty()) g.reduceClipRegion(clip);
    background.paintEntireComponent(g, false);
    return image;
}

// Counts exactly, with no tolerance, unlike the probes above. Sizes that differ give -1, which
// fails a comparison with 0 as well and keeps the loops from reading past the smaller image.
int PixelsThatDiffer(const juce::Image& a, const juce::Image& b) {
    if (a.getBounds() != b.getBounds()) return -1;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour(x, y).getARGB() != db.getPixelColour(x, y).getARGB()) ++differing;
    return differing;
}

}  // namespace

TEST(PianoRollBackground, TheGridImageShowsWhatPaintingTheGridShows) {
    BackgroundFixture fixture;
    PianoRollBackground& background = *fixture.background;
    // Two keys inside the view matter for the counts below: with bands that change along the view,
    // the first paint is straight and the second makes the image.
    SetKeys(fixture.score, {KeyTrack::MakeEvent(0, 0, 2), KeyTrack::MakeEvent(7680, 1, -3)});
    ASSERT_TRUE(fixture.score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(3840 * 3, 3, 4), nullptr));
    background.SetRecommendedRange({48, 70});
    const struct {
        const char* what;
        int end;
        bool enabled;
        int imagePaints;
    } views[] = {
        {"1,000 bars: beat lines under a pixel apart", 1000 * 3840, true, 1},
        {"1,000 bars disabled, no lines", 1000 * 3840, false, 0},
        {"four bars with quantisation lines", 4 * 3840, true, 0},  // quicker painted than copied
    };
    const juce::Rectangle<int> strip(301, 0, 37, kBackgroundHeight);
    for (const auto& v : views)
        for (const int scale : {1, 2})
            for (const juce::Colour backdrop : {juce::Colours::transparentBlack, juce::Colour(0xff406080)}) {
                const juce::String what = juce::String(v.what) + " at " + juce::String(scale) + "x";
                fixture.view.visibleEndClock = v.end;
                background.setEnabled(v.enabled);
                // The reference pictures need both switches off: with shortcuts left on, the grid
                // could still be painted by the quicker way that is under test.
                background.SetGridCached(false);
                background.SetPaintShortcuts(false);
                const juce::Image direct = BackgroundPaintedAt(background, scale, backdrop);
                const juce::Image directStrip = BackgroundPaintedAt(background, scale, backdrop, strip);
                background.SetPaintShortcuts(true);
                background.SetGridCached(true);
                // Read after the reference paints, so only the next three count. For the crowded
                // view these are a straight paint, one that makes the image, and a strip that must
                // come from that image without making another.
                const int paints = background.GetGridImagePaints();
                EXPECT_EQ(PixelsThatDiffer(BackgroundPaintedAt(background, scale, backdrop), direct), 0) << what;
                EXPECT_EQ(PixelsThatDiffer(BackgroundPaintedAt(background, scale, backdrop), direct), 0) << what;
                EXPECT_EQ(PixelsThatDiffer(BackgroundPaintedAt(background, scale, backdrop, strip), directStrip), 0)
                    << what;
                EXPECT_EQ(background.GetGridImagePaints(), paints + v.imagePaints) << what;
            }

    // What the grid shows changes: it is painted straight once (as while the view moves),
    // then into a new image; with one key over the whole view the image is made at once.
    background.setEnabled(true);
    fixture.view.visibleEndClock = 1000 * 3840;
    const juce::Colour backdrop = juce::Colours::transparentBlack;
    bool oneKey = false;
    // Applies one change and checks three things: that the picture follows it, that the image is
    // made at the expected paint, and that it is made once. It ends with a settled image, so the
    // next change starts from an outdated one.
    const auto keepsMatching = [&](const char* what, const std::function<void()>& change) {
        change();
        const int paints = background.GetGridImagePaints();
        const juce::Image straight = BackgroundPaintedAt(background, 1, backdrop);
        // oneKey is read after change() has run, so the step that goes over to a single key
        // already expects its image at the first paint; the steps before it expect none until the
        // second.
        EXPECT_EQ(background.GetGridImagePaints(), paints + (oneKey ? 1 : 0)) << what;
        const juce::Image cached = BackgroundPaintedAt(background, 1, backdrop);
        // With one key this paint must copy the image just made, so the count stands at one more
        // in either case.
        EXPECT_EQ(background.GetGridImagePaints(), paints + 1) << what;
        background.SetGridCached(false);
        background.SetPaintShortcuts(false);
        const juce::Image direct = BackgroundPaintedAt(background, 1, backdrop);
        background.SetPaintShortcuts(true);
        EXPECT_EQ(PixelsThatDiffer(straight, direct), 0) << what;
        EXPECT_EQ(PixelsThatDiffer(cached, direct), 0) << what;
        background.SetGridCached(true);
        // The reference was painted with caching off. Two paints are enough to have an image
        // again, since with several keys the first is straight.
        BackgroundPaintedAt(background, 1, backdrop);
        BackgroundPaintedAt(background, 1, backdrop);
    };
    keepsMatching("scrolled", [&] { fixture.view.visibleStartClock += 960; });
    keepsMatching("zoomed", [&] { fixture.view.visibleEndClock += 3840; });
    keepsMatching("rows moved", [&] { fixture.view.visibleTop -= 0.05; });
    keepsMatching("key changed", [&] {
        SetKeys(fixture.score, {KeyTrack::MakeEvent(0, 1, 4)});
        oneKey = true;
    });
    keepsMatching("time signature changed", [&] {
        fixture.score.timeSignatureTrack->Replace(0, TimeSignatureTrack::MakeEvent(0, 6, 8), nullptr);
    });
    keepsMatching("range changed", [&] { background.SetRecommendedRange({40, 60}); });
    keepsMatching("quantisation changed", [&] {
        ControlPanelStatus status;
        status.SetQuantize(9);
        background.QuantizationChanged(status);
    });
    keepsMatching("resized", [&] { background.setSize(kBackgroundWidth - 100, kBackgroundHeight); });
    // Last in the row, since the palette stays changed after the call and is put back right below,
    // together with a look-and-feel change that makes the background read it.
    keepsMatching("palette changed", [&] {
        Config::GetInstance().SetScoreEditScreenBackgroundType(2);
        background.sendLookAndFeelChange();
    });
    Config::GetInstance().SetScoreEditScreenBackgroundType(0);
    background.sendLookAndFeelChange();

    // Where the bands change along the view, a view zoomed back and forth paints straight,
    // also over a view kept in the image.
    SetKeys(fixture.score, {KeyTrack::MakeEvent(0, 1, 4), KeyTrack::MakeEvent(3840 * 600, 0, 2)});
    BackgroundPaintedAt(background, 1, backdrop);
    BackgroundPaintedAt(background, 1, backdrop);
    const int paints = background.GetGridImagePaints();
    for (int i = 0; i < 6; ++i) {
        // One tick is far less than a pixel here, yet it makes a different view. The end goes
        // forth and back, so no two paints in a row see the same view, and every other one returns
        // to the view kept in the image.
        fixture.view.visibleEndClock += i % 2 == 0 ? 1 : -1;
        BackgroundPaintedAt(background, 1, backdrop);
    }
    EXPECT_EQ(background.GetGridImagePaints(), paints);

    // Strips of a settled view (as hover moves repaint) are painted straight; the image is
    // made by the next whole paint, and strips are copied from it after.
    const juce::Rectangle<int> hoverStrip(400, 0, 4, kBackgroundHeight);
    fixture.view.visibleStartClock += 480;
    // Three strips in a row do not add up to a reason for an image: making one takes a whole
    // paint, though the strips do show that the view has settled, so that paint makes it at once.
    for (int i = 0; i < 3; ++i) BackgroundPaintedAt(background, 1, backdrop, hoverStrip);
    EXPECT_EQ(background.GetGridImagePaints(), paints);
    BackgroundPaintedAt(background, 1, backdrop);
    EXPECT_EQ(background.GetGridImagePaints(), paints + 1);
    BackgroundPaintedAt(background, 1, backdrop, hoverStrip);
    BackgroundPaintedAt(background, 1, backdrop);
    EXPECT_EQ(background.GetGridImagePaints(), paints + 1);

    // With one key over the view, each whole paint of a zoomed view makes its image (at a
    // fraction of the cost of the grid painted straight), and it shows what painting shows.
    SetKeys(fixture.score, {KeyTrack::MakeEvent(0, 1, 4)});
    const int imagesBefore = background.GetGridImagePaints();
    for (int i = 0; i < 4; ++i) {
        fixture.view.visibleEndClock += i % 2 == 0 ? 1 : -1;
        // Each step is a new view and must give one new image, four in total. The reference paints
        // in between run with caching off and must not raise the count.
        const juce::Image cached = BackgroundPaintedAt(background, 2, backdrop);
        background.SetGridCached(false);
        background.SetPaintShortcuts(false);
        EXPECT_EQ(PixelsThatDiffer(cached, BackgroundPaintedAt(background, 2, backdrop)), 0) << "zoom step " << i;
        background.SetPaintShortcuts(true);
        background.SetGridCached(true);
    }
    EXPECT_EQ(background.GetGridImagePaints(), imagesBefore + 4);
}

// The image made row by row, where one key is in force over the whole view, against the
// grid painted straight: scales, backdrops, schemes and views that bring every kind of row
// and line (fades, octave lines, measure lines of changing signatures).
TEST(PianoRollBackground, TheGridImageMadeRowByRowShowsWhatPaintingShows) {
    BackgroundFixture fixture;
    PianoRollBackground& background = *fixture.background;
    ASSERT_TRUE(fixture.score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(3840 * 5, 6, 8), nullptr));
    background.SetRecommendedRange({52, 64});
    // Each view is crowded enough for an image. The shortest has 200 measures: 768,000 ticks over
    // 1200 pixels are 640 a pixel, so quarter beats lie 1.5 pixels apart.
    const struct {
        const char* what;
        int start, end;
        double top, bottom;
        bool enabled, adjustLines;
        juce::ValueTree key;
    } views[] = {
        {"whole song, minor key", 0, 1000 * 3840, -0.5, 0.5, true, false, KeyTrack::MakeEvent(0, 1, -2)},
        {"scrolled into the song, major key", 3840 * 7 + 17, 3840 * 300, -0.2, 0.3, true, false,
         KeyTrack::MakeEvent(0, 0, 3)},
        {"adjustment screen with lines", 0, 800 * 3840, -0.3, 0.2, false, true, KeyTrack::MakeEvent(0, 0, 0)},
        {"tall rows", 0, 3840 * 200, -0.05, 0.05, true, false,
         KeyTrack::MakeEvent(0, 0, 1)},
    };
    for (const auto& v : views) {
        SetKeys(fixture.score, {v.key});
        fixture.view.visibleStartClock = v.start;
        fixture.view.visibleEndClock = v.end;
        fixture.view.visibleTop = v.top;
        fixture.view.visibleBottom = v.bottom;
        Config::GetInstance().SetLineDisplayOnAdjustScreen(v.adjustLines);
        // Makes the background read the line setting of this view, which matters for the disabled
        // one with lines.
        background.sendLookAndFeelChange();
        background.setEnabled(v.enabled);
        for (const int scale : {1, 2, 3})
            for (const juce::Colour backdrop : {juce::Colours::transparentBlack, juce::Colour(0xff406080)}) {
                const juce::String what = juce::String(v.what) + " at " + juce::String(scale) + "x";
                background.SetGridCached(false);
                background.SetPaintShortcuts(false);
                const juce::Image direct = BackgroundPaintedAt(background, scale, backdrop);
                background.SetPaintShortcuts(true);
                background.SetGridCached(true);
                const int paints = background.GetGridImagePaints();
                EXPECT_EQ(PixelsThatDiffer(BackgroundPaintedAt(background, scale, backdrop), direct), 0) << what;
                EXPECT_EQ(background.GetGridImagePaints(), paints + 1) << what;
            }
    }
    Config::GetInstance().SetLineDisplayOnAdjustScreen(false);
}

namespace {

// An owner that fills the editor's background beneath the grid, as the main panel does.
struct BackdropOwner : juce::Component {
    void paint(juce::Graphics& g) override { g.fillAll(findColour(LookAndFeel_NW::Background)); }
};

}  // namespace

// A grid that paints its owner's backdrop itself (and so lets the owner skip painting
// beneath it) shows what the owner's fill beneath a grid shows: in every way the grid is
// painted, including views where its rows leave parts of it uncovered.
TEST(PianoRollBackground, AGridPaintingItsOwnBackdropShowsWhatItsOwnersFillShows) {
    BackgroundFixture fixture;
    BackdropOwner plainOwner, opaqueOwner;
    PianoRollBackground& plain = *fixture.background;
    PianoRollBackground opaque(fixture.score, &fixture.view, 480);
    opaque.PaintOwnBackdrop(LookAndFeel_NW::Background);
    // JUCE leaves out what lies beneath an opaque child when it paints the parent. From here on
    // the grid must cover its whole area itself, also above the top row or before the first key.
    EXPECT_TRUE(opaque.isOpaque());
    for (auto [owner, grid] : {std::pair<BackdropOwner*, PianoRollBackground*>{&plainOwner, &plain},
                               std::pair<BackdropOwner*, PianoRollBackground*>{&opaqueOwner, &opaque}}) {
        // As children of the window, the owners and their grids take its look and feel, from which
        // findColour gets the background colour. Adding the fixture's grid to an owner also takes
        // it out of the window, where the fixture had put it.
        fixture.window.addAndMakeVisible(*owner);
        owner->setBounds(0, 0, kBackgroundWidth + 20, kBackgroundHeight + 20);
        owner->addAndMakeVisible(*grid);
        grid->setBounds(10, 10, kBackgroundWidth, kBackgroundHeight);
    }
    const struct {
        const char* what;
        int firstKeyClock, secondKeyClock;  // no second key when 0
        int start, end;
        double top, bottom;
        bool enabled;
    } views[] = {
        {"crowded lines under one key", 0, 0, 0, 1000 * 3840, -0.3, 0.3, true},
        {"crowded lines, keys changing in the view", 0, 3840 * 200, 0, 1000 * 3840, -0.3, 0.3, true},
        {"sparse lines", 0, 0, 3840, 3840 * 5, -0.1, 0.2, true},
        {"sparse lines, rows ending below the top", 0, 0, 3840, 3840 * 5, 0.4, 0.9, true},
        {"sparse lines, keys changing in the view", 0, 3840 * 3, 3840, 3840 * 5, -0.1, 0.2, true},
        {"adjustment screen, no lines", 0, 0, 0, 1000 * 3840, -0.3, 0.3, false},
        {"the first key after the view's start", 3840 * 3, 0, 0, 3840 * 400, -0.3, 0.3, true},
        {"rows ending below the top", 0, 0, 0, 1000 * 3840, 0.4, 0.9, true},
        {"an empty view", 0, 0, 3840, 3840, -0.3, 0.3, true},
    };
    for (const auto& v : views) {
        if (v.secondKeyClock > 0)
            SetKeys(fixture.score, {KeyTrack::MakeEvent(v.firstKeyClock, 0, 2), KeyTrack::MakeEvent(v.secondKeyClock, 1, -3)});
        else
            SetKeys(fixture.score, {KeyTrack::MakeEvent(v.firstKeyClock, 0, 2)});
        fixture.view.visibleStartClock = v.start;
        fixture.view.visibleEndClock = v.end;
        fixture.view.visibleTop = v.top;
        fixture.view.visibleBottom = v.bottom;
        // The enabled state belongs to each component, unlike the shared view, so it has to be set
        // on both.
        plain.setEnabled(v.enabled);
        opaque.setEnabled(v.enabled);
        for (const int scale : {1, 2})
            for (int paint = 0; paint < 3; ++paint) {  // straight, then from the image where one is made
                const juce::String what = juce::String(v.what) + " at " + juce::String(scale) + "x, paint " +
                                          juce::String(paint);
                // The whole owner is painted over transparent pixels: a spot the opaque grid fails
                // to cover stays transparent, where the plain owner's fill shows its colour.
                const auto painted = [scale](juce::Component& owner) {
                    juce::Image image = ImageProbe::Blank(owner.getWidth() * scale, owner.getHeight() * scale,
                                                          juce::Colours::transparentBlack);
                    juce::Graphics g(image);
                    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
                    owner.paintEntireComponent(g, false);
                    return image;
                };
                EXPECT_EQ(PixelsThatDiffer(painted(opaqueOwner), painted(plainOwner)), 0) << what;
            }
    }
}

}  // namespace cantelo

namespace cantelo {

// A grid painted straight by rows (the lines over one row of each band colour, each screen
// row copied from its colour's) against every band and line painted through juce::Graphics:
// the grid away from its target's origin, on both pixel formats, at whole scales, kept in an
// image or not, and views of sparse and crowded lines, of lines on the adjustment screen and
// of bands that leave the view's top uncovered.
TEST(PianoRollBackground, AGridPaintedByRowsShowsWhatPaintingEveryBandAndLineShows) {
    BackgroundFixture fixture;
    PianoRollBackground& background = *fixture.background;
    juce::Component holder;
    holder.setBounds(0, 0, kBackgroundWidth + 120, kBackgroundHeight + 40);
    holder.addAndMakeVisible(background);
    // Away from the holder's corner, the grid begins at pixel 182, 26 at 2x, so a row copied
    // without this offset would land in the wrong place.
    background.setBounds(91, 13, kBackgroundWidth, kBackgroundHeight);
    background.PaintOwnBackdrop(LookAndFeel_NW::Background);
    ASSERT_TRUE(fixture.score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(3840 * 3, 6, 8), nullptr));
    background.SetRecommendedRange({50, 66});
    // At 1200 pixels the first view has about 25.5 ticks a pixel and its quarter beats lie some 37
    // pixels apart; the whole song has 800, which leaves 1.2 pixels between them.
    const struct {
        const char* what;
        int start, end;
        double top, bottom;
        bool enabled, adjustLines;
    } views[] = {
        {"eight bars of sparse lines", 3840 * 2 + 77, 3840 * 10, -0.18, 0.12, true, false},
        {"the whole song, crowded lines", 0, 2000 * 480, -0.5, 0.5, true, false},
        {"the adjustment screen with lines", 3840, 3840 * 9, -0.3, 0.2, false, true},
        {"the adjustment screen without lines", 3840, 3840 * 9, -0.3, 0.2, false, false},
        {"bands ending below the top", 0, 3840 * 6, 0.4, 0.9, true, false},
    };
    const auto painted = [&](juce::Image::PixelFormat format, int scale) {
        // Cleared at the start, as the holder paints nothing of its own. The comparison takes in
        // the margin around the grid too, so pixels written outside its bounds are found.
        juce::Image image(format, holder.getWidth() * scale, holder.getHeight() * scale, true,
                          juce::SoftwareImageType());
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        holder.paintEntireComponent(g, false);
        return image;
    };
    for (const auto& v : views) {
        fixture.view.visibleStartClock = v.start;
        fixture.view.visibleEndClock = v.end;
        fixture.view.visibleTop = v.top;
        fixture.view.visibleBottom = v.bottom;
        Config::GetInstance().SetLineDisplayOnAdjustScreen(v.adjustLines);
        background.sendLookAndFeelChange();
        background.setEnabled(v.enabled);
        // The two formats differ in their bytes per pixel, which copying rows has to take into
        // account.
        for (const auto format : {juce::Image::ARGB, juce::Image::RGB})
            for (const int scale : {1, 2, 3}) {
                const juce::String what = juce::String(v.what) + (format == juce::Image::RGB ? ", RGB" : ", ARGB") +
                                          " at " + juce::String(scale) + "x";
                background.SetGridCached(false);
                background.SetPaintShortcuts(false);
                const juce::Image everyShape = painted(format, scale);
                background.SetPaintShortcuts(true);
                EXPECT_EQ(PixelsThatDiffer(painted(format, scale), everyShape), 0) << what << ", straight";
                background.SetGridCached(true);
                // Repeated because a kept grid may be painted straight first, made into an image
                // next and copied after that; the picture must be the same at each stage.
                for (int paint = 0; paint < 3; ++paint)
                    EXPECT_EQ(PixelsThatDiffer(painted(format, scale), everyShape), 0)
                        << what << ", kept, paint " << paint;
            }
    }
    // Config outlives the test, so the line setting goes back to off, the state the other tests
    // here leave it in.
    Config::GetInstance().SetLineDisplayOnAdjustScreen(false);
    background.sendLookAndFeelChange();
}

}  // namespace cantelo
