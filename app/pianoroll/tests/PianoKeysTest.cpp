#include "app/pianoroll/PianoKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/common/Config.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/look/tests/ImageProbe.h"
#include "app/pianoroll/PitchAxis.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

// Rows of 20 pixels from MIDI note 41 at the bottom to 75 at the top of 700 pixels.
constexpr double kTop = -0.1;
constexpr double kBottom = 0.25;
constexpr int kKeysWidth = 90;
constexpr int kKeysHeight = 700;

struct ListenerLog : PianoKeys::Listener {
    std::vector<int> previews;
    std::vector<int> selections;
    int stops = 0;
    void SelectNotesOfPitch(int note) override { selections.push_back(note); }
    void StartPreview(int note) override { previews.push_back(note); }
    void StopPreview() override { ++stops; }
};

struct KeysFixture {
    explicit KeysFixture(bool preview = true, bool dark = true) : window(200, kKeysHeight + 20, dark), keys(preview, &view) {
        view.visibleTop = kTop;
        view.visibleBottom = kBottom;
        keys.setBounds(10, 10, kKeysWidth, kKeysHeight);
        window.addAndMakeVisible(keys);
        keys.addListener(&log);
        TestWindow::Pump();
    }
    ~KeysFixture() { keys.removeListener(&log); }

    juce::Point<int> RowCentre(int note) const {
        const PitchAxis axis(view.visibleTop, view.visibleBottom, keys.getHeight());
        return {kKeysWidth - 10, static_cast<int>(axis.RowTop(note) + axis.RowHeight() / 2)};
    }

    MainPanelStatus view;
    TestWindow window;
    PianoKeys keys;
    ListenerLog log;
};

}  // namespace

TEST(PitchAxis, MapsTheVisibleRangeOntoRowsOfTheHeight) {
    const PitchAxis axis(kTop, kBottom, kKeysHeight);
    EXPECT_DOUBLE_EQ(axis.BottomNote(), 41.0);
    EXPECT_NEAR(axis.RowHeight(), 20.0, 1e-9);
    EXPECT_EQ(axis.TopKey(), 75);
    EXPECT_NEAR(axis.RowTop(60), 700 - 20 * 20, 1e-6);
    EXPECT_EQ(axis.NoteAt(699.0), 41);
    EXPECT_EQ(axis.NoteAt(0.5), 75);

    const PitchAxis whole(-0.5, 0.5, 1000);
    EXPECT_EQ(whole.BottomKey(), PitchAxis::kLowestNote);
    EXPECT_EQ(whole.TopKey(), PitchAxis::kHighestNote);
}

TEST(PianoKeys, NamesOctavesByTheMiddleCSetting) {
    struct Case {
        int offset;
        int note;
        const char* label;
    };
    const Case cases[] = {{0, 60, "C4"}, {-1, 60, "C5"}, {1, 60, "C3"}, {0, 48, "C3"}, {0, 24, "C1"}};
    for (const Case& c : cases) EXPECT_EQ("C" + PianoKeys::OctaveNumberText(c.note, c.offset), c.label) << c.offset;
    EXPECT_EQ(PianoKeys::NoteNameText(61, 0), "C#4");
    EXPECT_EQ(PianoKeys::NoteNameText(70, 0), "Bb4");
}

TEST(PianoKeys, ReadsTheMiddleCSettingWhenTheLookChanges) {
    Config::GetInstance().SetDisplayMiddleC(-1);
    KeysFixture fixture;
    EXPECT_EQ(fixture.keys.GetMiddleCOffset(), -1);
    Config::GetInstance().SetDisplayMiddleC(1);
    fixture.keys.sendLookAndFeelChange();
    EXPECT_EQ(fixture.keys.GetMiddleCOffset(), 1);
    Config::GetInstance().SetDisplayMiddleC(0);
}

TEST(PianoKeys, DrawsWhiteAndBlackKeysInTheirRows) {
    KeysFixture fixture;
    const juce::Image image = ImageProbe::Snapshot(fixture.keys, juce::Colours::transparentBlack);
    const PitchAxis axis(kTop, kBottom, kKeysHeight);
    // Inside the black key's length: C# black, D white; right of it every row is white.
    const int insideBlack = 20;
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(insideBlack, fixture.RowCentre(61).y), juce::Colours::black));
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(insideBlack, fixture.RowCentre(62).y), juce::Colours::white));
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(kKeysWidth - 3, fixture.RowCentre(61).y + 6), juce::Colours::white));
    // C reaches three quarters of a row above its own row, into C#'s row, right of the black key.
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(kKeysWidth - 3, static_cast<int>(axis.RowTop(60)) - 5),
                                 juce::Colours::white));
}

TEST(PianoKeys, HighlightsAndNamesTheHoveredKey) {
    for (const bool dark : {true, false}) {
        KeysFixture fixture(true, dark);
        // The highlight follows the pointer itself, as the display reports it.
        juce::Desktop::setMousePosition(fixture.keys.localPointToGlobal(fixture.RowCentre(61)));
        fixture.window.MouseMove(fixture.keys, fixture.RowCentre(61));
        TestWindow::Pump();
        const juce::Image image = fixture.window.Snapshot();
        const juce::Point<int> inWindow = fixture.window.getLocalPoint(&fixture.keys, fixture.RowCentre(61));
        EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(inWindow.x + 8, inWindow.y - 8), juce::Colour(0xFFEFEFEF)));
        // The name's black text lies in the highlighted part.
        bool text = false;
        for (int x = 10 + static_cast<int>(kKeysWidth * PianoKeys::kBlackKeyRatio); x < 10 + kKeysWidth; ++x)
            text = text || ImageProbe::Near(image.getPixelAt(x, inWindow.y), juce::Colours::black, 40);
        EXPECT_TRUE(text);
        SaveScreenshot(image, dark ? "piano_keys_dark" : "piano_keys_light");
    }
}

TEST(PianoKeys, WarnsOutsideTheRecommendedRange) {
    KeysFixture fixture;
    const juce::String warning = "This note is outside the recommended range for the selected voice library.";
    struct Case {
        juce::Range<int> range;
        int note;
        bool warns;
    };
    const Case cases[] = {{{48, 72}, 47, true},  {{48, 72}, 48, false}, {{48, 72}, 72, false},
                          {{48, 72}, 73, true},  {{48, 72}, 60, false}, {{0, 0}, 47, false}};
    for (const Case& c : cases) {
        fixture.keys.SetRecommendedRange(c.range);
        fixture.window.MouseMove(fixture.keys, fixture.RowCentre(c.note));
        EXPECT_EQ(fixture.keys.getTooltip(), c.warns ? warning : juce::String()) << c.note;
    }
}

TEST(PianoKeys, PressesPreviewAndReleasesStopInsideTheDrawnKeys) {
    KeysFixture fixture;
    fixture.window.MouseMove(fixture.keys, fixture.RowCentre(64));
    fixture.window.MouseDown(fixture.keys, fixture.RowCentre(64));
    fixture.window.MouseUp(fixture.keys, fixture.RowCentre(64));
    EXPECT_EQ(fixture.log.previews, std::vector<int>{64});
    EXPECT_EQ(fixture.log.stops, 1);

    // A press with the button held off the keyboard and released there still stops the preview.
    fixture.window.MouseDown(fixture.keys, fixture.RowCentre(50));
    fixture.window.MouseDrag(fixture.window, {150, 300});
    fixture.window.MouseUp(fixture.window, {150, 300});
    EXPECT_EQ(fixture.log.previews, (std::vector<int>{64, 50}));
    EXPECT_EQ(fixture.log.stops, 2);
}

TEST(PianoKeys, DoubleClickSelectsTheNotesOfThePitch) {
    KeysFixture fixture;
    fixture.window.Click(fixture.keys, fixture.RowCentre(57));
    fixture.window.Click(fixture.keys, fixture.RowCentre(57));
    EXPECT_EQ(fixture.log.selections, std::vector<int>{57});
}

TEST(PianoKeys, WithoutPreviewOnlyReleasesNotify) {
    KeysFixture fixture(false);
    fixture.window.Click(fixture.keys, fixture.RowCentre(57));
    fixture.window.Click(fixture.keys, fixture.RowCentre(57));
    EXPECT_TRUE(fixture.log.previews.empty());
    EXPECT_TRUE(fixture.log.selections.empty());
    EXPECT_EQ(fixture.log.stops, 2);
}

}  // namespace cantelo

namespace cantelo {

namespace {

// The keys' owner, which fills beneath them; its fill can change.
struct KeysOwner : juce::Component {
    juce::Colour fill{0xff303438};
    void paint(juce::Graphics& g) override { g.fillAll(fill); }
};

}  // namespace

// Frame after frame, keys whose paint is copied where nothing they show or lie on changed
// show what keys painted every time show: while the roll moves in time only, and after each
// change of what they show or of what lies beneath them, at 1x and 2x.
TEST(PianoKeys, KeysCopiedFromTheLastPaintShowWhatPaintingThemShows) {
    KeysFixture fixture;
    KeysOwner owner;
    owner.setBounds(0, 0, 140, kKeysHeight + 30);
    owner.addAndMakeVisible(fixture.keys);
    fixture.keys.setBounds(13, 7, kKeysWidth, kKeysHeight);
    PianoKeys& keys = fixture.keys;
    const auto picture = [&](int scale) {
        juce::Image image(juce::Image::ARGB, owner.getWidth() * scale, owner.getHeight() * scale, true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        owner.paintEntireComponent(g, false);
        return image;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool copied;
    };
    const Step steps[] = {
        {"the first paint", [] {}, false},
        {"the roll scrolled in time", [&] { fixture.view.visibleStartClock += 480; }, true},
        {"the roll zoomed in time", [&] { fixture.view.visibleEndClock += 960; }, true},
        {"the rows scrolled", [&] { fixture.view.visibleTop -= 0.01; }, false},
        {"unchanged", [] {}, true},
        {"the rows zoomed", [&] { fixture.view.visibleBottom += 0.03; }, false},
        {"the owner's fill beneath changed", [&] { owner.fill = juce::Colour(0xff506070); }, false},
        {"the middle C setting changed",
         [&] {
             Config::GetInstance().SetDisplayMiddleC(1);
             keys.sendLookAndFeelChange();
         },
         false},
        {"resized", [&] { keys.setSize(kKeysWidth - 7, kKeysHeight - 40); }, false},
        {"unchanged again", [] {}, true},
    };
    for (const int scale : {1, 2}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(juce::String(step.what) + " at " + juce::String(scale) + "x");
            step.change();
            keys.SetPaintShortcuts(false);
            const juce::Image straight = picture(scale);
            keys.SetPaintShortcuts(true);
            const int before = keys.GetReplayedPaints();
            EXPECT_TRUE(ImageProbe::SameImages(picture(scale), straight));
            // The straight paint in between leaves the kept one as it was.
            EXPECT_EQ(keys.GetReplayedPaints() - before, step.copied && &step != &steps[0] ? 1 : 0);
        }
        Config::GetInstance().SetDisplayMiddleC(0);
        keys.sendLookAndFeelChange();
        keys.setSize(kKeysWidth, kKeysHeight);
        owner.fill = juce::Colour(0xff303438);
        fixture.view.visibleTop = kTop;
        fixture.view.visibleBottom = kBottom;
    }
}

// A parent that fills the backdrop colour around its keys, as the main panel does: over
// the keys' area too, or, where the keys fill the colour beneath themselves, around it.
struct KeysOverBackdrop : juce::Component {
    KeysOverBackdrop(const MainPanelStatus* view, bool keysFillBackdrop) : keys(false, view) {
        setSize(120, 360);
        keys.setBounds(7, 11, 78, 330);
        addAndMakeVisible(keys);
        if (keysFillBackdrop) keys.PaintOwnBackdrop(LookAndFeel_NW::Background);
    }
    void SetBackdrop(juce::Colour colour) {
        for (juce::Component* c : {static_cast<juce::Component*>(this), static_cast<juce::Component*>(&keys)})
            c->setColour(LookAndFeel_NW::Background, colour);
    }
    void paint(juce::Graphics& g) override {
        const juce::Graphics::ScopedSaveState state(g);
        if (keys.FillsOwnBackdrop(g)) g.excludeClipRegion(keys.getBounds());
        FillAllDirect(g, findColour(LookAndFeel_NW::Background));
    }
    PianoKeys keys;
};

// Keys that fill their backdrop themselves (their paint then copied over any pixels
// beneath while nothing they show changes) show, frame after frame, what keys drawn over
// their parent's fill show: at whole and fractional scales, over an opaque and a
// translucent backdrop, over new pixels beneath every frame, the view moving now and then.
TEST(PianoKeys, KeysFillingTheirOwnBackdropShowWhatKeysOverTheParentsFillShow) {
    struct Case {
        const char* what;
        float scale;
        juce::uint32 backdrop;
        bool replays;
    };
    const Case cases[] = {
        {"1x over an opaque backdrop", 1.0f, 0xff2a2a30, true},
        {"2x over an opaque backdrop", 2.0f, 0xff2a2a30, true},
        {"2x over a translucent backdrop", 2.0f, 0x802a2a30, false},
        {"1.5x, edges between pixels", 1.5f, 0xff2a2a30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        juce::Random random(77);
        MainPanelStatus view;
        view.visibleTop = kTop;
        view.visibleBottom = kBottom;
        KeysOverBackdrop straight(&view, false), own(&view, true);
        int unequal = 0;
        for (int frame = 0; frame < 12; ++frame) {
            if (frame % 4 == 3) {
                const double shift = random.nextDouble() * 0.05;
                view.visibleTop = kTop + shift;
                view.visibleBottom = kBottom + shift;
            }
            const juce::Colour backdrop =
                frame == 8 ? juce::Colour(c.backdrop).withRotatedHue(0.3f) : juce::Colour(c.backdrop);
            straight.SetBackdrop(backdrop);
            own.SetBackdrop(backdrop);
            const int w = static_cast<int>(std::ceil(120 * c.scale)), h = static_cast<int>(std::ceil(360 * c.scale));
            juce::Image beneath(juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    beneath.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt())));
            juce::Image images[2] = {beneath.createCopy(), beneath.createCopy()};
            KeysOverBackdrop* parents[2] = {&straight, &own};
            for (int k = 0; k < 2; ++k) {
                juce::Graphics g(images[k]);
                g.addTransform(juce::AffineTransform::scale(c.scale));
                parents[k]->paintEntireComponent(g, false);
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) unequal += images[0].getPixelAt(x, y) != images[1].getPixelAt(x, y);
        }
        EXPECT_EQ(unequal, 0);
        EXPECT_EQ(own.keys.GetReplayedPaints() > 0, c.replays);
    }
}

}  // namespace cantelo
