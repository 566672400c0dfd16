/*
 * Tests the property panel and the four contents that edit a tempo, time signature, key or
 * dynamics mark. Each test builds a fixture, shows a content made from a track, a mark and that
 * mark's index, and works its controls with typed text, mouse events or combo box choices. It then
 * reads the mark back from the track instead of trusting the control, and compares the number of
 * undo steps with the number taken before the edit. The fixture's status bar shows whether an edit
 * brought advice, a failure or nothing.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/MarkTexts.h"
#include "app/marks/DynamicsPropertyContent.h"
#include "app/marks/KeySignaturePropertyContent.h"
#include "app/marks/TempoPropertyContent.h"
#include "app/marks/TimeSignaturePropertyContent.h"
#include "app/marks/tests/PropertyPanelFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// Where a value sits on a horizontal slider's track, in the slider's pixels.
juce::Point<int> PointOfValue(juce::Slider& slider, double value) {
    // Takes y from the centre of the track's bounds, so that a press there lands on the track and
    // not on the text box or the margin.
    const auto track = slider.getLookAndFeel().getSliderLayout(slider).sliderBounds;
    return {juce::roundToInt(slider.getPositionOfValue(value)), track.getCentreY()};
}

// A content whose edits count how often it asked for the selection to be kept.
template <typename Content>
Content& ShowCounting(PropertyPanelFixture& fixture, std::unique_ptr<Content> content, int& beforeChanges) {
    // Must be set before the content is moved into the fixture. The lambda holds a reference to
    // the caller's counter, so the counter has to live as long as the content can still be edited.
    content->onBeforeChange = [&beforeChanges] { ++beforeChanges; };
    return fixture.Show(std::move(content));
}

}  // namespace

TEST(ObjectPropertyPanel, HeaderOnlyAbove130Pixels) {
    struct Case {
        int height;
        int viewportTop;
    };
    // 130 is the last height without a header. At 131 the header takes 40 px and leaves the
    // viewport 91.
    for (const Case c : {Case{130, 0}, Case{131, 40}, Case{100, 0}, Case{400, 40}}) {
        PropertyPanelFixture fixture;
        fixture.panel.setSize(PropertyPanelFixture::kPanelWidth, c.height);
        EXPECT_EQ(fixture.panel.GetViewport().getY(), c.viewportTop) << c.height;
        EXPECT_EQ(fixture.panel.GetViewport().getHeight(), c.height - c.viewportTop) << c.height;
    }
}

TEST(ObjectPropertyPanel, ATallContentIsNarrowerByTheScrollBar) {
    PropertyPanelFixture fixture;
    auto tall = std::make_unique<AbstractPropertyContent>();
    tall->setSize(100, 1000);
    // The width of 100 set above does not last: the panel stretches a content to its own width,
    // less the scroll bar when the content is too tall to fit.
    auto& shownTall = fixture.Show(std::move(tall));
    EXPECT_EQ(shownTall.getWidth(), PropertyPanelFixture::kPanelWidth - ObjectPropertyPanel::kScrollBarThickness);
    auto small = std::make_unique<AbstractPropertyContent>();
    small->setSize(100, 50);
    auto& shownSmall = fixture.Show(std::move(small));
    EXPECT_EQ(shownSmall.getWidth(), PropertyPanelFixture::kPanelWidth);
}

TEST(ObjectPropertyPanel, ANewContentKeepsTheScrollPosition) {
    PropertyPanelFixture fixture;
    auto first = std::make_unique<AbstractPropertyContent>();
    first->setSize(100, 1000);
    fixture.Show(std::move(first));
    fixture.panel.GetViewport().setViewPosition(0, 250);
    auto second = std::make_unique<AbstractPropertyContent>();
    // The second content is tall enough for an offset of 250 to remain a valid scroll position.
    second->setSize(100, 1200);
    fixture.Show(std::move(second));
    EXPECT_EQ(fixture.panel.GetViewport().getViewPositionY(), 250);
    // A null content empties the panel, and GetContent then returns null.
    fixture.panel.SetContent(nullptr);
    EXPECT_EQ(fixture.panel.GetContent(), nullptr);
}

TEST(TempoPropertyContent, TypedTemposCommitAndAdviseOutsideTheRecommendedRange) {
    struct Case {
        const char* typed;
        double stored;
        bool advised;
    };
    // The value is stored as typed, but the advice goes by the whole number: 180.4 counts as 180
    // and stays inside 60 to 180, while 59.4 counts as 59 and falls below it.
    for (const Case c : {Case{"185.4", 185.4, true}, Case{"180.4", 180.4, false}, Case{"133.333", 133.333, false},
                         Case{"59.4", 59.4, true}}) {
        SCOPED_TRACE(c.typed);
        PropertyPanelFixture fixture;
        int before = 0;
        auto& content =
            ShowCounting(fixture,
                         std::make_unique<TempoPropertyContent>(fixture.track, fixture.MarkOf(ScoreIds::Sound, 1), 1,
                                                                juce::Range<int>(60, 180)),
                         before);
        // Counted after the content is shown, so that only the typed edit can add a step.
        const int steps = fixture.UndoSteps();
        fixture.TypeIntoSliderBox(content.GetSlider(), c.typed);
        EXPECT_DOUBLE_EQ(static_cast<double>(fixture.MarkOf(ScoreIds::Sound, 1)[ScoreIds::Tempo]), c.stored);
        EXPECT_EQ(fixture.UndoSteps(), steps + 1);
        // The callback has to run once for each committed edit, not once for each key typed.
        EXPECT_EQ(before, 1);
        if (c.advised) {
            EXPECT_EQ(fixture.statusBar.GetKind(), StatusBar::Kind::Advice);
            EXPECT_EQ(fixture.statusBar.GetText(), MakeRecommendedTempoText({60, 180}));
            EXPECT_TRUE(fixture.statusBar.GetText().contains("60") && fixture.statusBar.GetText().contains("180"));
        } else {
            EXPECT_EQ(fixture.statusBar.GetKind(), StatusBar::Kind::None);
        }
    }
}

TEST(TempoPropertyContent, ADragSnapsToWholeTemposAndCommitsOnceAtRelease) {
    PropertyPanelFixture fixture;
    // Starts from a fractional tempo, so that the snapping to whole numbers can be seen. The null
    // undo manager keeps this preparation out of the undo history.
    fixture.track.GetScore().tempoTrack->Replace(1, TempoTrack::MakeEvent(1920, 120.5), nullptr);
    auto& content = fixture.Show(std::make_unique<TempoPropertyContent>(
        fixture.track, fixture.MarkOf(ScoreIds::Sound, 1), 1, juce::Range<int>(0, 0)));
    auto& slider = content.GetSlider();
    EXPECT_EQ(content.GetRecommendedRangeText(), "Recommended Tempo: 0 - 0 BPM");
    const int steps = fixture.UndoSteps();
    fixture.MouseDown(slider, PointOfValue(slider, 120.5));
    for (const double value : {150.3, 180.7, 200.2}) {
        fixture.MouseDrag(slider, PointOfValue(slider, value));
        // The slider has to hold a whole number after each move and not only at release.
        EXPECT_EQ(slider.getValue(), std::round(slider.getValue()));
    }
    // The moves so far have changed only the slider; the track gets its single edit on release.
    EXPECT_EQ(fixture.UndoSteps(), steps);
    fixture.MouseUp(slider, PointOfValue(slider, 200.2));
    EXPECT_EQ(fixture.UndoSteps(), steps + 1);
    const double stored = fixture.MarkOf(ScoreIds::Sound, 1)[ScoreIds::Tempo];
    EXPECT_EQ(stored, std::round(stored));
    // The mouse ended near 200, so a stored tempo above 180 proves that the drag really moved the
    // value.
    EXPECT_GT(stored, 180.0);
    // An empty recommended range never advises.
    EXPECT_EQ(fixture.statusBar.GetKind(), StatusBar::Kind::None);
}

TEST(KeySignaturePropertyContent, ItemsAndTheChosenKey) {
    struct Item {
        int id;
        const char* text;
    };
    // Ids 1 to 15 are the major keys from seven flats to seven sharps, so fifths = id - 8. Ids 16
    // to 30 are the minor keys in the same order, so fifths = id - 23: id 20 gives -3, which is C
    // minor.
    for (const Item item :
         {Item{1, "Cb Major (b x 7)"}, Item{7, "F Major (b x 1)"}, Item{8, "C Major"}, Item{9, "G Major (# x 1)"},
          Item{13, "B Major (# x 5)"}, Item{16, "Ab minor (b x 7)"}, Item{20, "C minor (b x 3)"}, Item{23, "A minor"},
          Item{24, "E minor (# x 1)"}, Item{28, "G# minor (# x 5)"}})
        EXPECT_EQ(KeySignaturePropertyContent::MakeItemText(item.id), item.text);

    PropertyPanelFixture fixture;
    auto& content =
        fixture.Show(std::make_unique<KeySignaturePropertyContent>(fixture.track, fixture.MarkOf(ScoreIds::Key, 1), 1));
    auto& box = content.GetKeyBox();
    EXPECT_EQ(box.getSelectedId(), 20);
    EXPECT_EQ(box.getText(), "C minor (b x 3)");
    EXPECT_EQ(box.getNumItems(), 30);
    const int steps = fixture.UndoSteps();
    // Id 12 is a major key with 12 - 8 = 4 sharps, hence mode 0 and fifths 4 below. The
    // synchronous notification makes the edit happen before setSelectedId returns.
    box.setSelectedId(12, juce::sendNotificationSync);
    const auto stored = fixture.MarkOf(ScoreIds::Key, 1);
    EXPECT_EQ(static_cast<int>(stored[ScoreIds::Mode]), 0);
    EXPECT_EQ(static_cast<int>(stored[ScoreIds::Fifths]), 4);
    EXPECT_EQ(fixture.UndoSteps(), steps + 1);
}

TEST(TimeSignaturePropertyContent, AnUnknownBeatTypeShowsOneAndChoicesCommit) {
    PropertyPanelFixture fixture;
    auto odd = TimeSignatureTrack::MakeEvent(7680, 3, 4);
    // Gives the event a beat type that the box does not offer, which makes the box show 1. Only
    // this separate event is changed; the track's own mark at index 1 is the one edited below.
    odd.setProperty(ScoreIds::BeatType, 12, nullptr);
    auto& content = fixture.Show(std::make_unique<TimeSignaturePropertyContent>(fixture.track, odd, 1));
    EXPECT_EQ(content.GetBeatTypeBox().getText(), "1");
    EXPECT_EQ(content.GetFractionBar().getText(), "/");
    // This is the item's id and not its beat type: id 4 stores 8.
    content.GetBeatTypeBox().setSelectedId(4, juce::sendNotificationSync);
    EXPECT_EQ(static_cast<int>(fixture.MarkOf(ScoreIds::Time, 1)[ScoreIds::BeatType]), 8);
}

TEST(TimeSignaturePropertyContent, EachButtonClickIsOneEdit) {
    PropertyPanelFixture fixture;
    auto& content = fixture.Show(
        std::make_unique<TimeSignaturePropertyContent>(fixture.track, fixture.MarkOf(ScoreIds::Time, 1), 1));
    auto& slider = content.GetBeatsSlider();
    EXPECT_EQ(slider.getValue(), 3.0);
    // Finds one of the slider's own buttons by its place: a button in the right half wins, and the
    // first button found serves if there is none there.
    juce::Button* increment = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child))
            if (button->getX() > slider.getWidth() / 2 || increment == nullptr) increment = button;
    ASSERT_NE(increment, nullptr);
    const int steps = fixture.UndoSteps();
    fixture.Click(*increment);
    // Lets pending messages run, so that the first click is finished before the second begins.
    fixture.Pump();
    fixture.Click(*increment);
    fixture.Pump();
    const int beats = fixture.MarkOf(ScoreIds::Time, 1)[ScoreIds::Beats];
    // Compares the track with the slider rather than with a set number, so the test does not
    // depend on which way the chosen button counts.
    EXPECT_EQ(beats, static_cast<int>(slider.getValue()));
    EXPECT_NE(beats, 3);
    EXPECT_EQ(fixture.UndoSteps(), steps + 2);
    fixture.TypeIntoSliderBox(slider, "7");
    EXPECT_EQ(static_cast<int>(fixture.MarkOf(ScoreIds::Time, 1)[ScoreIds::Beats]), 7);
    EXPECT_EQ(fixture.UndoSteps(), steps + 3);
}

TEST(DynamicsPropertyContent, NamesAndADoubleClickCommitsNeutral) {
    PropertyPanelFixture fixture;
    auto& neutral = fixture.Show(
        std::make_unique<DynamicsPropertyContent>(fixture.track, fixture.MarkOf(ScoreIds::Dynamics, 0), 0));
    EXPECT_EQ(neutral.GetSlider().getTextFromValue(5), "N");
    EXPECT_EQ(neutral.GetSlider().getValueFromText("ff"), 8.0);
    // A text that names no dynamics falls back to 5, the neutral value.
    EXPECT_EQ(neutral.GetSlider().getValueFromText("loud"), 5.0);
    // The panel now shows another content, so the reference to the first one is not used from here
    // on.
    auto& content = fixture.Show(
        std::make_unique<DynamicsPropertyContent>(fixture.track, fixture.MarkOf(ScoreIds::Dynamics, 1), 1));
    auto& slider = content.GetSlider();
    EXPECT_EQ(slider.getTextFromValue(slider.getValue()), "f");
    const int steps = fixture.UndoSteps();
    // Value 7 is the mark's present f, so the double click lands on the thumb. It must still
    // commit 5, and only one undo step although it consists of two presses.
    fixture.DoubleClick(slider, PointOfValue(slider, 7));
    EXPECT_EQ(static_cast<int>(fixture.MarkOf(ScoreIds::Dynamics, 1)[ScoreIds::Value]), 5);
    EXPECT_EQ(fixture.UndoSteps(), steps + 1);
}

TEST(MarkPropertyContents, ARefusedEditShowsItsFailureInTheStatusBar) {
    struct Case {
        const char* failure;
        std::function<void(PropertyPanelFixture&)> edit;
    };
    // Each content gets a real mark, so its controls fill as usual, but is told index 9, which the
    // track does not have. The edit therefore reaches the track and is refused there.
    const std::vector<Case> cases{
        {"Failed to change tempo mark.",
         [](PropertyPanelFixture& f) {
             auto& c = f.Show(std::make_unique<TempoPropertyContent>(f.track, f.MarkOf(ScoreIds::Sound, 1), 9,
                                                                     juce::Range<int>(60, 180)));
             f.TypeIntoSliderBox(c.GetSlider(), "150");
         }},
        {"Failed to change beat mark.",
         [](PropertyPanelFixture& f) {
             auto& c = f.Show(std::make_unique<TimeSignaturePropertyContent>(f.track, f.MarkOf(ScoreIds::Time, 1), 9));
             c.GetBeatTypeBox().setSelectedId(4, juce::sendNotificationSync);
         }},
        {"Failed to change key mark.",
         [](PropertyPanelFixture& f) {
             auto& c = f.Show(std::make_unique<KeySignaturePropertyContent>(f.track, f.MarkOf(ScoreIds::Key, 1), 9));
             c.GetKeyBox().setSelectedId(12, juce::sendNotificationSync);
         }},
        {"Failed to change dynamics mark.",
         [](PropertyPanelFixture& f) {
             auto& c = f.Show(std::make_unique<DynamicsPropertyContent>(f.track, f.MarkOf(ScoreIds::Dynamics, 1), 9));
             f.DoubleClick(c.GetSlider(), PointOfValue(c.GetSlider(), 7));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        // A new fixture for each case means that a message left by an earlier case cannot satisfy
        // the check.
        PropertyPanelFixture fixture;
        const int steps = fixture.UndoSteps();
        c.edit(fixture);
        EXPECT_EQ(fixture.statusBar.GetKind(), StatusBar::Kind::Failure);
        EXPECT_EQ(fixture.statusBar.GetText(), c.failure);
        // A refused edit must leave no empty step behind, or the user's next undo would appear to
        // do nothing.
        EXPECT_EQ(fixture.UndoSteps(), steps);
    }
}

TEST(MarkPropertyContents, Screenshots) {
    for (const bool dark : {true, false}) {
        const juce::String mode = dark ? "dark" : "light";
        // One fixture serves all four pictures of a mode, each Show putting the next content into
        // the same panel.
        PropertyPanelFixture fixture(dark);
        fixture.Show(std::make_unique<TempoPropertyContent>(fixture.track, fixture.MarkOf(ScoreIds::Sound, 1), 1,
                                                            juce::Range<int>(60, 180)));
        EXPECT_TRUE(SaveScreenshot(fixture.SnapshotOf(fixture.panel), "property-tempo-" + mode));
        fixture.Show(
            std::make_unique<TimeSignaturePropertyContent>(fixture.track, fixture.MarkOf(ScoreIds::Time, 1), 1));
        EXPECT_TRUE(SaveScreenshot(fixture.SnapshotOf(fixture.panel), "property-time-signature-" + mode));
        fixture.Show(std::make_unique<KeySignaturePropertyContent>(fixture.track, fixture.MarkOf(ScoreIds::Key, 1), 1));
        EXPECT_TRUE(SaveScreenshot(fixture.SnapshotOf(fixture.panel), "property-key-" + mode));
        fixture.Show(
            std::make_unique<DynamicsPropertyContent>(fixture.track, fixture.MarkOf(ScoreIds::Dynamics, 1), 1));
        EXPECT_TRUE(SaveScreenshot(fixture.SnapshotOf(fixture.panel), "property-dynamics-" + mode));
    }
}

}  // namespace cantelo
