/*
 * Drives the measure dialogs and the tuning pitch dialog by clicks and keys sent through the
 * window's peer, then checks the track, its undo steps and, for measures, the status bar. The
 * tests that edit open a dialog on a fixture, act on the content it shows, wait until the dialog
 * is gone and only then read the track. Inserted or deleted measures are seen by how far the
 * fixture's second key signature moves. The two layout tests build the content without a dialog,
 * and the last test saves pictures of both dialogs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/look/ColorAdjustmentFilter.h"
#include "app/marks/EditMeasuresSettingsComponent.h"
#include "app/marks/TuningPitchContent.h"
#include "app/marks/tests/PropertyPanelFixture.h"
#include "app/widgets/tests/DialogTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

using namespace DialogTesting;

// Types into the value box of a slider of a dialog and ends with Return.
void TypeIntoDialogSlider(juce::Slider& slider, const juce::String& text) {
    // The slider gives no access to its value box, so it is looked up by type among the children;
    // with several labels the last one wins.
    juce::Label* box = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child)) box = label;
    // A failed ASSERT in this helper leaves only the helper: the calling test goes on with the
    // slider's old value.
    ASSERT_NE(box, nullptr);
    ClickThroughPeer(*box);
    // The text editor exists only while the label is being edited, so without this call the lookup
    // below could find none.
    box->showEditor();
    TestWindow::Pump();
    auto* editor = box->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->grabKeyboardFocus();
    // The first typed character has to replace the old text: with "1" in the box, typing "3" would
    // otherwise give a number with both digits.
    editor->selectAll();
    for (const auto c : text) KeyThroughPeer(slider, juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
    // Return commits the text and makes the label drop its editor, so the editor pointer must not
    // be used after this.
    KeyThroughPeer(slider, juce::KeyPress(juce::KeyPress::returnKey));
    TestWindow::Pump();
}

// The key signature of the fixture's third measure.
int ClockOfSecondKey(PropertyPanelFixture& fixture) {
    // Index 1 is the second key mark. It lies behind the places edited below, so each measure
    // added or removed before it shifts its clock by one measure.
    return static_cast<int>(fixture.MarkOf(ScoreIds::Key, 1)[ScoreIds::Clock]);
}

constexpr int kMeasureTicks = 3840;
// The third measure starts after two whole ones, at 2 * 3840 = 7680.
constexpr int kSecondKeyClock = 2 * kMeasureTicks;

}  // namespace

TEST(EditMeasuresDialog, InsertsTheChosenNumberOfMeasuresInOneStepOnlyAfterOk) {
    struct Case {
        const char* typed;     // nothing typed when empty
        const char* shown;     // the value box afterwards
        const char* closedBy;  // "ok", "cancel" or "close"
        // The measures expected to be added before the second key; 0 also means no new undo step.
        int inserted;
    };
    // An untouched dialog inserts its default of 1. The 1000 is held at 999, and that held number
    // is the one inserted. Cancel and the close button drop the typed 3.
    const Case cases[] = {
        {"", "1", "ok", 1},      {"3", "3", "ok", 3},    {"1000", "999", "ok", 999},
        {"3", "3", "cancel", 0}, {"3", "3", "close", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.typed) + " " + c.closedBy);
        // Each case gets a new fixture, so an earlier insertion can't shift the clock or the undo
        // count of the next one.
        PropertyPanelFixture fixture;
        const int steps = fixture.UndoSteps();
        int okCalls = 0, cancelCalls = 0;
        // The clock 3940 lies 100 ticks inside the second measure, not on its start, and still
        // before the second key at 7680.
        ShowInsertMeasuresDialog(fixture.panel, fixture.track, kMeasureTicks + 100);
        auto* content = ContentOfShownDialog<EditMeasuresSettingsComponent>();
        ASSERT_NE(content, nullptr);
        // These assignments replace any handlers the content had, yet the OK cases still expect
        // the insertion. The edit must therefore not depend on onOk; the callbacks only count
        // here.
        content->onOk = [&okCalls](int) { ++okCalls; };
        content->onCancel = [&cancelCalls] { ++cancelCalls; };
        EXPECT_EQ(content->GetOkButton().getButtonText(), "Insert");
        EXPECT_EQ(ShownDialog()->getName(), "Insert Measures");
        if (*c.typed != '\0') TypeIntoDialogSlider(content->GetSlider(), c.typed);
        EXPECT_EQ(content->GetSlider().getTextFromValue(content->GetSlider().getValue()), c.shown);
        const juce::String closedBy = c.closedBy;
        if (closedBy == "ok") ClickThroughPeer(content->GetOkButton());
        if (closedBy == "cancel") ClickThroughPeer(content->GetCancelButton());
        // Closing the window is a third way out: it calls neither onOk nor onCancel and must
        // change nothing.
        if (closedBy == "close") ShownDialog()->closeButtonPressed();
        ASSERT_TRUE(DialogGone());
        TestWindow::Pump();  // the modal result arrives
        EXPECT_EQ(okCalls, closedBy == "ok" ? 1 : 0);
        EXPECT_EQ(cancelCalls, closedBy == "cancel" ? 1 : 0);
        // With 3 inserted the key moves from 7680 to 7680 + 3 * 3840 = 19200; after a cancelled
        // dialog it stays at 7680.
        EXPECT_EQ(ClockOfSecondKey(fixture), kSecondKeyClock + c.inserted * kMeasureTicks);
        // However many measures go in, 999 included, they make up one undo step, which is why a
        // single undo below brings the key back.
        EXPECT_EQ(fixture.UndoSteps(), steps + (c.inserted > 0 ? 1 : 0));
        EXPECT_TRUE(fixture.statusBar.GetText().isEmpty());
        if (c.inserted > 0) {
            fixture.track.GetUndoManager().undo();
            EXPECT_EQ(ClockOfSecondKey(fixture), kSecondKeyClock);
        }
    }
}

TEST(EditMeasuresDialog, DeletesFromTheMeasureOfTheClockAndReportsARefusedEdit) {
    PropertyPanelFixture fixture;
    ShowDeleteMeasuresDialog(fixture.panel, fixture.track, 0);
    auto* content = ContentOfShownDialog<EditMeasuresSettingsComponent>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetOkButton().getButtonText(), "Delete");
    EXPECT_EQ(ShownDialog()->getName(), "Delete Measures");
    // Nothing is typed, so the default of one measure is deleted. Clock 0 names the first measure,
    // and the key moves from 7680 to 3840.
    ClickThroughPeer(content->GetOkButton());
    ASSERT_TRUE(DialogGone());
    EXPECT_EQ(ClockOfSecondKey(fixture), kSecondKeyClock - kMeasureTicks);

    // Counted again after the deletion, so that only the refused insertion is measured against it.
    const int steps = fixture.UndoSteps();
    // Clock -1 lies before the first measure. The dialog still opens and accepts OK; the refusal
    // comes with the edit, leaves no undo step and shows up as a failure in the status bar.
    ShowInsertMeasuresDialog(fixture.panel, fixture.track, -1);
    content = ContentOfShownDialog<EditMeasuresSettingsComponent>();
    ASSERT_NE(content, nullptr);
    ClickThroughPeer(content->GetOkButton());
    ASSERT_TRUE(DialogGone());
    EXPECT_EQ(fixture.UndoSteps(), steps);
    EXPECT_EQ(fixture.statusBar.GetKind(), StatusBar::Kind::Failure);
    EXPECT_EQ(fixture.statusBar.GetText(), "Failed to insert measures.");
}

TEST(EditMeasuresDialog, AnEditorGoneBeforeOkChangesNothing) {
    PropertyPanelFixture fixture;
    auto editor = std::make_unique<juce::Component>();
    fixture.addAndMakeVisible(*editor);
    const int steps = fixture.UndoSteps();
    ShowInsertMeasuresDialog(*editor, fixture.track, 0);
    auto* content = ContentOfShownDialog<EditMeasuresSettingsComponent>();
    ASSERT_NE(content, nullptr);
    // The component the dialog was opened for dies while the dialog is still up. The track lives
    // on in the fixture, so only the lost editor can be what stops the insertion. A dialog that
    // kept a plain reference to it would use a dead object on OK.
    editor.reset();
    ClickThroughPeer(content->GetOkButton());
    ASSERT_TRUE(DialogGone());
    TestWindow::Pump();
    EXPECT_EQ(ClockOfSecondKey(fixture), kSecondKeyClock);
    EXPECT_EQ(fixture.UndoSteps(), steps);
}

TEST(EditMeasuresDialog, LaysOutTheButtonsFromTheRightAndTheLabelBeforeTheNumber) {
    EditMeasuresSettingsComponent component("Insert");
    EXPECT_EQ(component.getWidth(), 300);
    EXPECT_EQ(component.getHeight(), 120);
    // The slider and Cancel share the right edge 285, 15 from the border of the 300 wide content.
    // OK ends at 190, again 15 before Cancel at 205.
    EXPECT_EQ(component.GetSlider().getBounds(), juce::Rectangle<int>(105, 15, 180, 30));
    EXPECT_EQ(component.GetOkButton().getBounds(), juce::Rectangle<int>(110, 75, 80, 30));
    EXPECT_EQ(component.GetCancelButton().getBounds(), juce::Rectangle<int>(205, 75, 80, 30));
    EXPECT_EQ(component.GetLabel().getName(), "MeasureLabel");
    EXPECT_LE(component.GetLabel().getRight(), 105);
    EXPECT_EQ(component.GetSlider().getTitle(), "Number of Measures: ");
    // At a width of 100 the slider's left edge of 105 is already outside, so its width has to stop
    // at 0 instead of turning negative.
    component.setSize(100, 40);
    EXPECT_EQ(component.GetSlider().getWidth(), 0);
}

TEST(TuningPitchDialog, ChangeStoresTheShownPitchAsALogRatioInOneStep) {
    struct Case {
        double storedHz;    // before; 440 stores 0
        const char* shown;  // the slider's text when the dialog opens
        const char* typed;  // nothing typed when empty
        const char* closedBy;
        double pitchAfter;  // the pitch stored afterwards; nothing stored when 0
    };
    // The stored 441.26 opens as 441.3, and Change without typing stores that shown 441.3. The
    // typed 460 is held at 450, the top of the range. Cancel and close keep the old pitch,
    // whatever was typed.
    const Case cases[] = {
        {440.0, "440.0Hz", "432.0", "change", 432.0}, {441.26, "441.3Hz", "", "change", 441.3},
        {441.26, "441.3Hz", "432.0", "cancel", 0},    {440.0, "440.0Hz", "445", "close", 0},
        {440.0, "440.0Hz", "460", "change", 450.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(juce::String(c.storedHz) + " " + c.typed + " " + c.closedBy);
        PropertyPanelFixture fixture;
        // The track keeps the natural logarithm of the ratio to 440 Hz: 440 gives exactly 0, 432
        // gives about -0.01835.
        const double stored = std::log(c.storedHz / 440.0);
        if (stored != 0.0) fixture.track.ChangeTuningPitch(stored);
        // Counted after the starting pitch is set, so that this setup is not taken for the
        // dialog's step.
        const int steps = fixture.UndoSteps();
        // The returned pointer has to be kept while the dialog is in use, because the dialog ends
        // when its content is dropped.
        auto content = ShowTuningPitchDialog(fixture.panel, fixture.track);
        ASSERT_TRUE(DialogShows());
        EXPECT_EQ(ShownDialog()->getContentComponent(), content.get());
        EXPECT_EQ(ShownDialog()->getName(), "Tuning Pitch");
        auto& slider = content->GetSlider();
        EXPECT_EQ(slider.getTextFromValue(slider.getValue()), c.shown);
        if (*c.typed != '\0') TypeIntoDialogSlider(slider, c.typed);
        const juce::String closedBy = c.closedBy;
        if (closedBy == "change") ClickThroughPeer(content->GetChangeButton());
        if (closedBy == "cancel") ClickThroughPeer(content->GetCancelButton());
        if (closedBy == "close") ShownDialog()->closeButtonPressed();
        ASSERT_TRUE(DialogGone());
        TestWindow::Pump();  // the modal result arrives
        if (c.pitchAfter == 0) {
            // An untouched value must be the same to the last bit, so this compares exactly. The
            // stored result below comes out of a calculation and is compared with a small
            // tolerance.
            EXPECT_EQ(fixture.track.GetTuningPitch(), stored);
            EXPECT_EQ(fixture.UndoSteps(), steps);
        } else {
            EXPECT_DOUBLE_EQ(fixture.track.GetTuningPitch(), std::log(c.pitchAfter / 440.0));
            EXPECT_EQ(fixture.UndoSteps(), steps + 1);
            EXPECT_EQ(fixture.track.GetUndoManager().getUndoDescription(), "Change Tuning Pitch");
        }
    }
}

TEST(TuningPitchDialog, ADoubleClickOrAltClickReturnsTo440WithoutStoring) {
    PropertyPanelFixture fixture;
    fixture.track.ChangeTuningPitch(std::log(432.0 / 440.0));
    const double stored = fixture.track.GetTuningPitch();
    // The second round opens the dialog anew and must find 432 again, which also shows that the
    // first round stored nothing.
    for (const bool withAlt : {false, true}) {
        SCOPED_TRACE(withAlt ? "alt click" : "double click");
        auto content = ShowTuningPitchDialog(fixture.panel, fixture.track);
        ASSERT_TRUE(DialogShows());
        auto& slider = content->GetSlider();
        EXPECT_DOUBLE_EQ(slider.getValue(), 432.0);
        if (withAlt) {
            ClickThroughPeer(slider, juce::ModifierKeys(juce::ModifierKeys::altModifier));
        } else {
            const auto at = slider.getLocalBounds().getCentre();
            // Two presses and releases at one spot, with no pumping in between, so that they
            // follow fast enough to count as a double click.
            for (int i = 0; i < 2; ++i) {
                SendThroughPeer(slider, at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
                SendThroughPeer(slider, at, {});
            }
            TestWindow::Pump();
        }
        EXPECT_DOUBLE_EQ(slider.getValue(), 440.0);
        EXPECT_EQ(fixture.track.GetTuningPitch(), stored);
        // Dropping the content ends its dialog without a change.
        content.reset();
        ASSERT_TRUE(DialogGone());
        EXPECT_EQ(fixture.track.GetTuningPitch(), stored);
    }
}

TEST(TuningPitchDialog, LaysOutHeadingSliderAndACentredButtonBox) {
    TuningPitchContent content(440.0);
    EXPECT_EQ(content.getWidth(), 270);
    EXPECT_EQ(content.getHeight(), 130);
    EXPECT_EQ(content.GetHeading().getName(), "Label");
    EXPECT_EQ(content.GetHeading().getText(), "Tuning Pitch (430.0Hz - 450.0Hz)");
    EXPECT_EQ(content.GetSlider().getTitle(), content.GetHeading().getText());
    EXPECT_EQ(content.GetHeading().getBounds(), juce::Rectangle<int>(5, 5, 260, 20));
    EXPECT_EQ(content.GetSlider().getBounds(), juce::Rectangle<int>(10, 30, 250, 50));
    // The box is 80 + 10 + 80 = 170 wide and centred in 270: it starts at (270 - 170) / 2 = 50 and
    // ends at 220.
    EXPECT_EQ(content.GetChangeButton().getBounds(), juce::Rectangle<int>(50, 95, 80, 30));
    EXPECT_EQ(content.GetCancelButton().getBounds(), juce::Rectangle<int>(140, 95, 80, 30));
    // A long "Change" keeps the box: Cancel gets what is left of it.
    content.GetChangeButton().setButtonText("A much longer text for the change button");
    // A new text does not change the content's size, so the layout has to be run by hand.
    content.resized();
    // Change takes the whole 170 and no more. Cancel then starts at the box's end, 50 + 170 = 220,
    // with no width left.
    EXPECT_EQ(content.GetChangeButton().getWidth(), 170);
    EXPECT_EQ(content.GetCancelButton().getX(), 220);
    EXPECT_EQ(content.GetCancelButton().getWidth(), 0);
    // Far smaller than the fixed margins and buttons: what is left over must not become negative.
    content.setSize(20, 20);
    EXPECT_GE(content.GetSlider().getHeight(), 0);
    EXPECT_GE(content.GetCancelButton().getWidth(), 0);
}

TEST(MarkDialogs, TakeTheColourEffectOfTheEditorsWindowAndLookRight) {
    for (const bool dark : {true, false}) {
        const juce::String mode = dark ? "dark" : "light";
        PropertyPanelFixture fixture(dark);
        ColorAdjustmentFilter filter;
        filter.ApplySettings(0.0, 0.0, 0.0);
        // The component does not own its effect. The filter is a local of this round, so the
        // effect is taken off at the end of the round, before the filter dies.
        if (dark) fixture.setComponentEffect(&filter);

        auto tuning = ShowTuningPitchDialog(fixture.panel, fixture.track);
        ASSERT_TRUE(DialogShows());
        // A dialog is a window of its own, which an effect set on the fixture does not reach; it
        // has to be given the very same filter, or none in light mode.
        EXPECT_EQ(ShownDialog()->getComponentEffect(), dark ? &filter : nullptr);
        TypeIntoDialogSlider(tuning->GetSlider(), "442.5");
        EXPECT_TRUE(SaveScreenshot(SnapshotOfWindow(*ShownDialog()), "dialog-tuning-pitch-" + mode));
        // The first dialog must be gone before the next one opens, since ShownDialog takes no
        // argument to tell two apart.
        ClickThroughPeer(tuning->GetCancelButton());
        ASSERT_TRUE(DialogGone());

        ShowInsertMeasuresDialog(fixture.panel, fixture.track, 0);
        auto* measures = ContentOfShownDialog<EditMeasuresSettingsComponent>();
        ASSERT_NE(measures, nullptr);
        EXPECT_EQ(ShownDialog()->getComponentEffect(), dark ? &filter : nullptr);
        TypeIntoDialogSlider(measures->GetSlider(), "12");
        EXPECT_TRUE(SaveScreenshot(SnapshotOfWindow(*ShownDialog()), "dialog-insert-measures-" + mode));
        ClickThroughPeer(measures->GetCancelButton());
        ASSERT_TRUE(DialogGone());
        fixture.setComponentEffect(nullptr);
    }
}

}  // namespace cantelo
