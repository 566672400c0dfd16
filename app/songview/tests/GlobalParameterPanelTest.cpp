/*
 * Drives a panel of parameter sliders and style sliders with mouse and key events and checks what
 * it sends to a fake track. The fake logs each change it is asked for and writes parameter values
 * into its own tree, whose listeners are then told, so a change can come from the user or from the
 * tree. GlobalPanelWindow joins the fake, a test window and the panel, and pumps messages after
 * typed keys so that the panel has caught up before values are compared. The style mix reaches the
 * panel through SetGlobalInterpolationRatio and comes back as a whole list of ratios.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/document/GlobalParameterTables.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songtrack/IGlobalParameter.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// A song track's global values in a tree, as the track keeps them, with every change
// it was asked for.
class RecordingGlobalParameters : public IGlobalParameter {
public:
    void AddGlobalParameterListener(juce::ValueTree::Listener* listener) override { tree.addListener(listener); }
    void RemoveGlobalParameterListener(juce::ValueTree::Listener* listener) override { tree.removeListener(listener); }
    // A mix is logged but not written to the tree, so unlike a parameter change it causes no tree
    // callback.
    void ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) override { mixes.push_back(ratios); }
    void GetGlobalInterpolationRatio(std::vector<double>& ratios) override {
        ratios = mixes.empty() ? std::vector<double>{} : mixes.back();
    }
    // The change is logged before the property is set, because setting it calls the tree's
    // listeners at once. Equal values are logged too, so a test that expects no entry proves that
    // the panel held the call back. The kind indexes the table unchecked and must be a valid one.
    void ChangeGlobalParameter(int kind, double value) override {
        changes.emplace_back(kind, value);
        tree.setProperty(GlobalParameterDescriptors[static_cast<size_t>(kind)].property, value, nullptr);
    }
    // A new tree holds no properties, so a parameter reads as its table default until something
    // sets it.
    double GetGlobalParameter(int kind) override {
        const auto& descriptor = GlobalParameterDescriptors[static_cast<size_t>(kind)];
        return tree.getProperty(descriptor.property, descriptor.defaultValue);
    }
    // The flag is only reported. The change methods still log when it is false, which lets a test
    // catch a panel that sends regardless.
    bool IsEditable() const override { return editable; }
    void ChangeTuningPitch(double) override {}
    double GetTuningPitch() const override { return 0.0; }

    juce::ValueTree tree{"GlobalParameters"};
    std::vector<std::pair<int, double>> changes;
    std::vector<std::vector<double>> mixes;
    bool editable = true;
};

// Ratios are stored as given, without being scaled to a sum of 1.
juce::ValueTree Styles(std::initializer_list<double> ratios) {
    const std::array<const char*, 4> colours{"ff4060", "40a0ff", "60d060", "e0c040"};
    juce::ValueTree styles("EmotionList");
    int i = 0;
    for (const double ratio : ratios) {
        juce::ValueTree style("Emotion");
        style.setProperty("Label", juce::String("Style ") + juce::String(i + 1), nullptr);
        style.setProperty("Ratio", ratio, nullptr);
        // The counter advances here, after the label has used it: the first style is "Style 1"
        // with colour 0, and a fifth would take colour 0 again.
        style.setProperty("Color", colours[static_cast<size_t>(i++ % 4)], nullptr);
        styles.appendChild(style, nullptr);
    }
    return styles;
}

// The panel over a recording track in a window of the test display.
struct GlobalPanelWindow {
    explicit GlobalPanelWindow(bool dark = true, int height = 640) : window(300, height + 20, dark) {
        window.addAndMakeVisible(panel);
        panel.setBounds(10, 10, 280, height);
        TestWindow::Pump();
    }
    GlobalParameterPanel::Content& Content() { return *panel.GetContent(); }
    // The x is rounded to a whole pixel, so a press there can give a value slightly off the one
    // asked for. Tests that drag therefore compare with a tolerance.
    juce::Point<int> PointOf(juce::Slider& slider, double value) {
        const auto track = slider.getLookAndFeel().getSliderLayout(slider).sliderBounds;
        return {juce::roundToInt(slider.getPositionOfValue(value)), track.getCentreY()};
    }
    // Needs a field that opens its editor on a single click. Selecting everything first makes the
    // typed text replace the old number, and the return key commits it. A failed assertion leaves
    // only this helper, and the calling test goes on.
    void Type(juce::Label& field, const juce::String& text) {
        window.Click(field);
        TestWindow::Pump();
        auto* editor = field.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        editor->grabKeyboardFocus();
        editor->selectAll();
        for (const auto c : text) Key(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
        Key(juce::KeyPress(juce::KeyPress::returnKey));
    }
    void Key(const juce::KeyPress& key) {
        window.getPeer()->handleKeyPress(key);
        TestWindow::Pump(10);
    }
    // Reads the sliders and not the text fields, which would round the ratios to two decimals.
    std::vector<double> Shown() {
        std::vector<double> mix;
        for (int i = 0; i < Content().GetNumStyleRows(); ++i)
            mix.push_back(Content().GetStyleRow(i).GetSlider().getValue());
        return mix;
    }

    // Members are destroyed in reverse order, so the panel goes first, while the window that shows
    // it and the track it was built with still exist.
    RecordingGlobalParameters track;
    TestWindow window;
    GlobalParameterPanel panel{track};
};

void ExpectMix(const std::vector<double>& actual, const std::vector<double>& expected) {
    // Stops here on a size mismatch, since the loop indexes both lists by the length of the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
}

}  // namespace

TEST(GlobalParameterPanel, RowsStartAtTheTracksValuesWithTheirNames) {
    GlobalPanelWindow shown;
    auto& content = shown.Content();
    EXPECT_EQ(content.GetParameterRow(0).GetName(), "TUNE: Pitch Accuracy");
    EXPECT_EQ(content.GetParameterRow(4).GetName(), "HUS: Husky");
    EXPECT_EQ(content.GetParameterRow(1).GetValueField().getText(), "1.00");
    // Every default sits at the middle of its slider.
    for (int i = 0; i < 5; ++i) {
        auto& slider = content.GetParameterRow(i).GetSlider();
        // The proportion takes the slider's skew into account, so a default can sit at the middle
        // of the track without being halfway between the two ends of the range.
        EXPECT_NEAR(slider.valueToProportionOfLength(GlobalParameterDescriptors[static_cast<size_t>(i)].defaultValue),
                    0.5, 1e-9)
            << i;
    }
}

TEST(GlobalParameterPanel, ADragIsOneChangeAtRelease) {
    GlobalPanelWindow shown;
    auto& slider = shown.Content().GetParameterRow(1).GetSlider();
    shown.window.MouseDown(slider, shown.PointOf(slider, 1.0));
    for (const double value : {1.5, 2.2, 2.8, 3.0}) shown.window.MouseDrag(slider, shown.PointOf(slider, value));
    // Four drag steps have moved the thumb by now and nothing may have been sent; the release
    // sends the one change.
    EXPECT_TRUE(shown.track.changes.empty());
    shown.window.MouseUp(slider, shown.PointOf(slider, 3.0));
    ASSERT_EQ(shown.track.changes.size(), 1u);
    EXPECT_EQ(shown.track.changes[0].first, 1);
    EXPECT_NEAR(shown.track.changes[0].second, 3.0, 0.1);
    EXPECT_EQ(shown.Content().GetParameterRow(1).GetValueField().getText(),
              juce::String(shown.track.changes[0].second, 2));
}

TEST(GlobalParameterPanel, TypedNumbersAreClampedAndCommittedOnce) {
    GlobalPanelWindow shown;
    auto& age = shown.Content().GetParameterRow(3);
    // 5 lies above the range, so both the field and the logged change must hold the limit, 1.0. A
    // single entry also shows that closing the editor does not commit a second time.
    shown.Type(age.GetValueField(), "5");
    EXPECT_EQ(age.GetValueField().getText(), "1.00");
    ASSERT_EQ(shown.track.changes.size(), 1u);
    EXPECT_EQ(shown.track.changes[0], std::make_pair(3, 1.0));
    // The same value again sends nothing.
    shown.Type(age.GetValueField(), "1");
    EXPECT_EQ(shown.track.changes.size(), 1u);
}

TEST(GlobalParameterPanel, ADoubleClickReturnsToTheDefault) {
    GlobalPanelWindow shown;
    // Written straight to the tree, so the slider moves but the log stays empty for the clicks
    // below.
    shown.track.tree.setProperty("GlobalHusky", 4.0, nullptr);
    auto& husky = shown.Content().GetParameterRow(4).GetSlider();
    EXPECT_EQ(husky.getValue(), 4.0);
    // Worked out once before the loop, because the first click may move the thumb and both clicks
    // must land on the same pixel to count as a double click.
    const auto at = shown.PointOf(husky, 4.0);
    for (int i = 0; i < 2; ++i) {
        shown.window.MouseDown(husky, at);
        shown.window.MouseUp(husky, at);
    }
    TestWindow::Pump();
    ASSERT_FALSE(shown.track.changes.empty());
    EXPECT_EQ(shown.track.changes.back(), std::make_pair(4, 0.0));
    EXPECT_EQ(shown.Content().GetParameterRow(4).GetValueField().getText(), "0.00");
    // The first click may only have nudged the thumb to its pixel.
    EXPECT_LE(shown.track.changes.size(), 2u);
}

TEST(GlobalParameterPanel, AChangeOfTheTreeMovesTheSliderWithoutSendingIt) {
    GlobalPanelWindow shown;
    shown.track.tree.setProperty("GlobalTune", 0.5, nullptr);
    // There is no pump before this check, so the row has to follow within the tree's callback.
    EXPECT_EQ(shown.Content().GetParameterRow(0).GetSlider().getValue(), 0.5);
    EXPECT_EQ(shown.Content().GetParameterRow(0).GetValueField().getText(), "0.50");
    EXPECT_TRUE(shown.track.changes.empty());
}

TEST(GlobalParameterPanel, StylesRebalanceAsOneIsMoved) {
    GlobalPanelWindow shown;
    shown.panel.SetGlobalInterpolationRatio(Styles({0.5, 0.3, 0.2}));
    ASSERT_EQ(shown.Content().GetNumStyleRows(), 3);
    struct Step {
        const char* typed;
        std::vector<double> mix;
    };
    // Each step starts from the mix the last one left. Typing 0.8 leaves 0.2 to split 3:2 as
    // before, giving 0.12 and 0.08. Typing 1 takes the others to zero, so at 0.4 there is no
    // proportion left to keep and the remaining 0.6 is halved into 0.3 and 0.3.
    for (const auto& step :
         {Step{"0.8", {0.8, 0.12, 0.08}}, Step{"1", {1.0, 0.0, 0.0}}, Step{"0.4", {0.4, 0.3, 0.3}}}) {
        SCOPED_TRACE(step.typed);
        shown.Type(shown.Content().GetStyleRow(0).GetValueField(), step.typed);
        ExpectMix(shown.Shown(), step.mix);
        ASSERT_FALSE(shown.track.mixes.empty());
        ExpectMix(shown.track.mixes.back(), step.mix);
    }
    // One mix per typed value: rebalancing the other rows must not send mixes of its own.
    EXPECT_EQ(shown.track.mixes.size(), 3u);
    EXPECT_EQ(shown.Content().GetStyleRow(2).GetValueField().getText(), "0.30");
}

TEST(GlobalParameterPanel, ContentHeightFollowsTheStyles) {
    struct Case {
        std::vector<double> ratios;
        int height;
    };
    GlobalPanelWindow shown;
    // One panel goes through all the cases, so the content has to shrink as well as grow. Two
    // styles give 250 + 2 * 50 = 350 and four give 450, while one or none adds nothing.
    for (const auto& c :
         {Case{{1.0}, 250}, Case{{0.25, 0.25, 0.25, 0.25}, 450}, Case{{}, 250}, Case{{0.5, 0.5}, 350}}) {
        juce::ValueTree styles("EmotionList");
        // The copy has no parent, as JUCE expects of a tree about to be appended to another.
        for (const double ratio : c.ratios) styles.appendChild(Styles({ratio}).getChild(0).createCopy(), nullptr);
        shown.panel.SetGlobalInterpolationRatio(styles);
        EXPECT_EQ(shown.Content().getHeight(), c.height) << c.ratios.size();
        // A lone style still has a row that can be fetched, but the row is hidden.
        if (c.ratios.size() == 1) EXPECT_FALSE(shown.Content().GetStyleRow(0).isVisible());
    }
}

TEST(GlobalParameterPanel, HeaderOnlyAbove160Pixels) {
    struct Case {
        int height;
        int viewportTop;
    };
    // 160 and 161 sit on either side of the limit: one more pixel brings in the header, which
    // pushes the viewport down by 40.
    for (const Case c : {Case{160, 0}, Case{161, 40}, Case{100, 0}}) {
        GlobalPanelWindow shown(true, c.height);
        EXPECT_EQ(shown.panel.GetViewport().getY(), c.viewportTop) << c.height;
        // The content is taller than the viewport: the scroll bar takes its width.
        EXPECT_EQ(shown.Content().getWidth(), 280 - GlobalParameterPanel::kScrollBarThickness);
    }
}

TEST(GlobalParameterPanel, AnUneditableTrackGetsNothing) {
    GlobalPanelWindow shown;
    // The panel itself is not told, so its fields still open for typing, as Type asserts, and the
    // refusal has to come when the value is committed.
    shown.track.editable = false;
    shown.panel.SetGlobalInterpolationRatio(Styles({0.5, 0.5}));
    shown.Type(shown.Content().GetParameterRow(3).GetValueField(), "0.5");
    shown.Type(shown.Content().GetStyleRow(0).GetValueField(), "0.7");
    EXPECT_TRUE(shown.track.changes.empty());
    EXPECT_TRUE(shown.track.mixes.empty());
    // Disabling the controls is a separate step from the track's own flag, and is checked after
    // the typing is done.
    shown.panel.SetEditable(false);
    EXPECT_FALSE(shown.Content().GetParameterRow(0).GetSlider().isEnabled());
}

TEST(GlobalParameterPanel, Screenshots) {
    for (const bool dark : {true, false}) {
        GlobalPanelWindow shown(dark, 560);
        shown.track.tree.setProperty("GlobalHusky", 2.5, nullptr);
        shown.panel.SetGlobalInterpolationRatio(Styles({0.5, 0.3, 0.2}));
        TestWindow::Pump();
        // Only the saving is checked; the picture is not compared with an earlier one.
        EXPECT_TRUE(SaveScreenshot(shown.window.Snapshot(),
                                   juce::String("global-parameters-three-styles-") + (dark ? "dark" : "light")));
    }
}

}  // namespace cantelo
