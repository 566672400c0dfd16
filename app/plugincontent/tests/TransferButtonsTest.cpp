/*
 * These tests drive the Transfer button and its settings menu through a real editor window, with
 * RecordingLog in place of the instrument. A click travels from the button through the column to
 * the recorder, which moves the shared play status; the buttons then take their toggle and enabled
 * states from that status and from the edit mode. ControlPanelLayout and the button's drawing
 * areas are also checked on their own, by numbers and by pixels. Config and the translations
 * outlive a test, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/ControlPanelLayout.h"
#include "app/plugincontent/IMidiRecorder.h"
#include "app/plugincontent/RecordingButtons.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/translations/Translations.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/widgets/tests/DialogTestSupport.h"

// The instrument's Transfer button and transfer settings in the tool column.

namespace cantelo {

namespace {

using plugincontent::ControlPanel;
using plugincontent::ControlPanelLayout;
using plugincontent::TransferButton;

// Stands in for the instrument: a recording moves the play status, as the processor does.
struct RecordingLog : IMidiRecorder {
    explicit RecordingLog(PluginStatus& playStatus) : status(playStatus) {}
    // Keeps a copy of the options for the test to inspect, then moves the status, because the
    // buttons are expected to follow the status and not the click.
    void StartMidiRecording(const Options& options) override {
        started.push_back(options);
        status.StartRecording();
    }
    // In these windows no host is playing, so syncing takes the status from recording to stopped.
    void TransferRecordedMidi() override {
        ++transfers;
        status.SyncPlayStateWithHost();
    }
    PluginStatus& status;
    std::vector<Options> started;
    int transfers = 0;
};

struct TransferColumn {
    TransferColumn() : window(MakeStandInPluginTrack(), 1024, 576), recorder(window.status) {
        // The column reaches the recorder through this pointer; without it a click would have
        // nothing to start.
        window.Content().SetMidiRecorder(&recorder);
    }
    ControlPanel& Column() { return window.Content().GetControlPanel(); }
    // The column hands out pointers for these two buttons, so both accessors rely on the transfer
    // row having been built.
    TransferButton& Transfer() { return *Column().GetTransferButton(); }
    juce::Button& Settings() { return *Column().GetRecordSettingsButton(); }

    // Declared before the recorder because members are built in this order and the recorder binds
    // a reference to the window's status.
    PluginContentWindow window;
    RecordingLog recorder;
};

// A failed ASSERT leaves this helper only: the press is skipped, the failure is recorded and the
// calling test goes on.
void AnswerQuestion(const juce::String& buttonText) {
    auto* alert = DialogTesting::ShownAlert();
    ASSERT_NE(alert, nullptr);
    DialogTesting::PressAlertButton(*alert, buttonText);
}

// Runs the action of the menu item with the text; false when there is none or it is disabled.
bool Choose(const juce::PopupMenu& menu, const juce::String& text) {
    // Walks the top level of the menu and calls the action directly, so no popup has to be on
    // screen.
    for (juce::PopupMenu::MenuItemIterator items(menu); items.next();) {
        const auto& item = items.getItem();
        if (item.text != text) continue;
        // A match that cannot run ends the search, so a disabled item gives the same result as a
        // missing one.
        if (!item.isEnabled || !item.action) return false;
        item.action();
        return true;
    }
    return false;
}

// A missing item also gives false, so an expected false does not prove that the item exists.
bool IsTicked(const juce::PopupMenu& menu, const juce::String& text) {
    for (juce::PopupMenu::MenuItemIterator items(menu); items.next();)
        if (items.getItem().text == text) return items.getItem().isTicked;
    return false;
}

// The limits leave room for shading: a dot of (230, 40, 40) counts, while grey or white text fails
// on green and blue.
bool IsRed(juce::Colour colour) {
    return colour.getRed() > 200 && colour.getGreen() < 60 && colour.getBlue() < 60;
}

}  // namespace

TEST(TransferButtons, TheRowSitsAtTheBottomOfTheColumnBelowFreezeAndLanguage) {
    struct Case {
        int height;
    };
    for (const Case row : {Case{576}, Case{420}, Case{300}}) {
        SCOPED_TRACE(row.height);
        // At height 576 the row starts at 576 - 30 = 546. Transfer covers x from 4 to 42, the
        // settings button follows directly and ends at 62, which leaves the same 4 pixels on the
        // right as on the left.
        const ControlPanelLayout layout = ControlPanelLayout::Compute(66, row.height, true);
        EXPECT_EQ(layout.transfer, juce::Rectangle<int>(4, row.height - 30, 38, 30));
        EXPECT_EQ(layout.recordSettings, juce::Rectangle<int>(42, row.height - 30, 20, 30));
        EXPECT_LE(layout.freeze.getBottom(), layout.transfer.getY());
        // Freeze and language may start at different heights, so the tools must end above the
        // higher of the two.
        EXPECT_LE(layout.editToolBar.getBottom(), std::min(layout.freeze.getY(), layout.language.getY()));
        // Without the row the column is the ARA plug-in's.
        EXPECT_TRUE(ControlPanelLayout::Compute(66, row.height).transfer.isEmpty());
    }
    const ControlPanelLayout tall = ControlPanelLayout::Compute(66, 576, true);
    // Gives 541: the row takes 30 pixels and the gap above it 5.
    EXPECT_EQ(tall.freeze.getBottom(), 576 - 30 - 5);  // the margin above the row
}

TEST(TransferButtons, ASixtySixPixelColumnPlacesBothButtonsAtItsBottom) {
    TransferColumn c;
    // Sized by hand, so the numbers do not depend on the window: 500 - 30 = 470.
    c.Column().setSize(66, 500);
    EXPECT_EQ(c.Transfer().getBounds(), juce::Rectangle<int>(4, 470, 38, 30));
    EXPECT_EQ(c.Settings().getBounds(), juce::Rectangle<int>(42, 470, 20, 30));
    // On pixels: the button turned on fills its own 38 x 30 at the bottom and no more
    // (its background is drawn with a slight shade of the colour).
    c.Transfer().setToggleState(true, juce::dontSendNotification);
    const juce::Image shot = c.Column().createComponentSnapshot(c.Column().getLocalBounds());
    const juce::Colour on = c.Transfer().findColour(juce::TextButton::buttonOnColourId);
    // Allows a difference below 40 per channel, which absorbs the shading but still tells the
    // button from the column behind it.
    const auto isOn = [&shot, on](int x, int y) {
        const juce::Colour pixel = shot.getPixelAt(x, y);
        return std::abs(pixel.getRed() - on.getRed()) < 40 && std::abs(pixel.getGreen() - on.getGreen()) < 40 &&
               std::abs(pixel.getBlue() - on.getBlue()) < 40;
    };
    // The button covers x 4 to 41 and y 470 to 499, so these points lie just inside its four
    // edges, away from the text in the middle.
    EXPECT_TRUE(isOn(5, 485) && isOn(40, 485) && isOn(20, 471) && isOn(20, 498));
    // The first two points are the nearest columns outside, left and right; the third is inside
    // the settings button and the last is two pixels above the row.
    EXPECT_FALSE(isOn(3, 485) || isOn(42, 485) || isOn(50, 485) || isOn(20, 468));
    EXPECT_TRUE(SaveScreenshot(shot, "transfer_row_66x500"));
    c.Transfer().setToggleState(false, juce::dontSendNotification);
    EXPECT_EQ(c.Transfer().getButtonText(), "Transfer");
    // The title fills the first line of the tooltip and more text follows it, so only the start is
    // compared.
    EXPECT_TRUE(c.Transfer().getTooltip().startsWith("Transfer MIDI\n"));
    EXPECT_EQ(c.Settings().getTitle(), "Transfer Settings");
    // Lets the content lay the column out again after the forced size.
    c.window.Content().LayoutContent();
}

TEST(TransferButtons, TheButtonDrawsItsTextRightOfARedDotWhileOn) {
    // The text begins 2 pixels after the dot, which ends at 3 + 9 = 12, and stops 3 pixels before
    // the right edge: 60 - 14 - 3 = 43.
    EXPECT_EQ(TransferButton::TextArea(60, 30), juce::Rectangle<int>(14, 3, 43, 24));
    // The dot is centred vertically with integer division: (30 - 9) / 2 = 10.
    EXPECT_EQ(TransferButton::DotArea(60, 30), juce::Rectangle<int>(3, 10, 9, 9));
    // A width of 5 would give 5 - 14 - 3 = -12, so the width has to be held at zero.
    EXPECT_EQ(TransferButton::TextArea(5, 30).getWidth(), 0);

    TransferColumn c;
    TransferButton& button = c.Transfer();
    button.setSize(60, 30);
    for (const bool on : {false, true}) {
        button.setToggleState(on, juce::dontSendNotification);
        const juce::Image shot = button.createComponentSnapshot(button.getLocalBounds());
        // The dot spans x 3 to 11 and y 10 to 18, so (7, 14) is its centre; it must be red exactly
        // when the button is on.
        EXPECT_EQ(IsRed(shot.getPixelAt(7, 14)), on);  // the dot's middle
        EXPECT_FALSE(IsRed(shot.getPixelAt(7, 5)));     // above the dot
        EXPECT_FALSE(IsRed(shot.getPixelAt(30, 14)));   // the text part
        // What the text adds lies in the text area only.
        button.setButtonText({});
        // The same button without its text serves as the background, so the pixels that differ
        // between the two pictures are the text.
        const juce::Image bare = button.createComponentSnapshot(button.getLocalBounds());
        button.setButtonText("Transfer");
        int textPixels = 0;
        int strayPixels = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                // Counted inside or outside the text area. Some pixels must differ inside, or an
                // undrawn text would pass, and none may differ outside.
                const bool inked = shot.getPixelAt(x, y) != bare.getPixelAt(x, y);
                (juce::Rectangle<int>(14, 3, 43, 24).contains(x, y) ? textPixels : strayPixels) += inked ? 1 : 0;
            }
        EXPECT_GT(textPixels, 20);
        EXPECT_EQ(strayPixels, 0);
        EXPECT_TRUE(SaveScreenshot(shot, on ? "transfer_button_on" : "transfer_button_off"));
    }
}

TEST(TransferButtons, ClicksStartARecordingAndEndItWithATransfer) {
    TransferColumn c;
    // Both settings go into the recording options, so they are fixed before the click.
    Config::GetInstance().SetNeedToQuantize(false);
    Config::GetInstance().SetInitialLyric("la");
    c.window.Click(c.Transfer());
    ASSERT_EQ(c.recorder.started.size(), 1u);
    // With Auto Quantize off, the recording uses this fixed grid whatever the quantize box shows.
    EXPECT_EQ(c.recorder.started[0].grid, 40.0);
    EXPECT_EQ(c.recorder.started[0].lyric, "la");
    EXPECT_TRUE(c.recorder.started[0].transferNotes);
    // The recorder made this change, so the toggle and the disabled buttons below show that the
    // column follows the status.
    EXPECT_EQ(c.window.status.GetPlayState(), PluginStatus::kRecording);
    EXPECT_TRUE(c.Transfer().getToggleState());
    EXPECT_FALSE(c.Settings().isEnabled());
    EXPECT_FALSE(c.Column().GetFreezeButton().isEnabled());

    // The same button ends the recording: while one runs, a click asks for the transfer instead of
    // a second start.
    c.window.Click(c.Transfer());
    EXPECT_EQ(c.recorder.transfers, 1);
    EXPECT_EQ(c.window.status.GetPlayState(), PluginStatus::kStopped);
    EXPECT_FALSE(c.Transfer().getToggleState());
    EXPECT_TRUE(c.Settings().isEnabled());

    // With Auto Quantize the grid is the quantize box's step.
    Config::GetInstance().SetNeedToQuantize(true);
    c.window.Content().GetControlPanelStatus().SetQuantize(2);
    c.window.Click(c.Transfer());
    ASSERT_EQ(c.recorder.started.size(), 2u);
    // Compared with the box's own value, so the test holds whatever step index 2 stands for.
    EXPECT_EQ(c.recorder.started[1].grid, c.window.Content().GetControlPanelStatus().QuantizeTicks());
    // Ends the second recording before the settings go back, so the test does not close its window
    // while recording.
    c.window.Click(c.Transfer());
    Config::GetInstance().SetNeedToQuantize(false);
    Config::GetInstance().SetInitialLyric("");
}

TEST(TransferButtons, EachMenuItemInvertsOnlyItsOwnSwitchAndNothingWhileRecording) {
    TransferColumn c;
    ControlPanelStatus& status = c.window.Content().GetControlPanelStatus();
    // The stored switch may be on or off when the test begins, so the checks are relative to this
    // value and two choices restore it.
    const bool quantizing = Config::GetInstance().GetNeedToQuantize();
    c.window.guiStatusChanges = 0;
    // A menu holds the ticks and enabled states from when it was built, so a new one is built for
    // each choice. Both record switches start on, so the first choice turns notes off.
    ASSERT_TRUE(Choose(c.Column().BuildTransferSettingsMenu(), "Note"));
    EXPECT_FALSE(status.recordNote);
    EXPECT_TRUE(status.recordTempo);
    EXPECT_EQ(Config::GetInstance().GetNeedToQuantize(), quantizing);
    // One choice must notify the editor once, not once for each switch.
    EXPECT_EQ(c.window.guiStatusChanges, 1);
    ASSERT_TRUE(Choose(c.Column().BuildTransferSettingsMenu(), "Tempo & Time Signature"));
    EXPECT_FALSE(status.recordNote);
    EXPECT_FALSE(status.recordTempo);
    EXPECT_FALSE(IsTicked(c.Column().BuildTransferSettingsMenu(), "Note"));
    ASSERT_TRUE(Choose(c.Column().BuildTransferSettingsMenu(), "Auto Quantize"));
    EXPECT_EQ(Config::GetInstance().GetNeedToQuantize(), !quantizing);
    EXPECT_FALSE(status.recordNote);
    EXPECT_FALSE(status.recordTempo);
    // If the setting began as false, the first choice made it true and a new menu shows the tick;
    // the next choice clears it again.
    EXPECT_EQ(IsTicked(c.Column().BuildTransferSettingsMenu(), "Auto Quantize"), !quantizing);
    ASSERT_TRUE(Choose(c.Column().BuildTransferSettingsMenu(), "Auto Quantize"));
    EXPECT_EQ(Config::GetInstance().GetNeedToQuantize(), quantizing);
    ASSERT_TRUE(Choose(c.Column().BuildTransferSettingsMenu(), "Note"));
    ASSERT_TRUE(Choose(c.Column().BuildTransferSettingsMenu(), "Tempo & Time Signature"));
    EXPECT_TRUE(status.recordNote && status.recordTempo);

    c.window.status.StartRecording();
    // Built after the status has changed, because the items are disabled when the menu is made.
    const juce::PopupMenu recording = c.Column().BuildTransferSettingsMenu();
    for (const char* text : {"Note", "Tempo & Time Signature", "Auto Quantize"}) EXPECT_FALSE(Choose(recording, text));
    EXPECT_TRUE(status.recordNote);
    c.window.status.SyncPlayStateWithHost();

    // The menu opens from the settings button.
    c.window.Click(c.Settings());
    TestWindow::Pump(100);
    // The call reports whether a menu was open, so it both proves that the click opened one and
    // closes it.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    TestWindow::Pump(60);
}

TEST(TransferButtons, OnAFrozenTrackOkUnfreezesAndRecordsAndCancelLeavesTheButtonOff) {
    TransferColumn c;
    // Only the button's state is needed here, as that is what makes the click ask before it
    // records.
    c.Column().SetFreezeButtonState(true);
    c.window.Click(c.Transfer());
    // The question appears asynchronously, so the message loop has to run before it can be found.
    ASSERT_TRUE(TestWindow::PumpUntil([] { return DialogTesting::ShownAlert() != nullptr; }));
    EXPECT_EQ(DialogTesting::ShownAlert()->getName(), c.Column().unlockTitle);
    AnswerQuestion("Cancel");
    // The click may have turned the button on before the answer came, so cancelling has to leave
    // it off, with the track still frozen and no recording started.
    EXPECT_FALSE(c.Transfer().getToggleState());
    EXPECT_TRUE(c.Column().GetFreezeButton().getToggleState());
    EXPECT_TRUE(c.recorder.started.empty());

    c.window.Click(c.Transfer());
    ASSERT_TRUE(TestWindow::PumpUntil([] { return DialogTesting::ShownAlert() != nullptr; }));
    AnswerQuestion("OK");
    // OK must do both steps: clear the freeze and then start a single recording.
    EXPECT_FALSE(c.Column().GetFreezeButton().getToggleState());
    EXPECT_EQ(c.recorder.started.size(), 1u);
    EXPECT_TRUE(c.Transfer().getToggleState());
    EXPECT_EQ(c.window.status.GetPlayState(), PluginStatus::kRecording);
    c.window.Click(c.Transfer());
}

TEST(TransferButtons, AnEditModeOtherThanNotesDisablesBoth) {
    TransferColumn c;
    ControlPanelStatus& status = c.window.Content().GetControlPanelStatus();
    EXPECT_TRUE(c.Transfer().isEnabled());
    status.SetEditMode(ControlPanelStatus::Pitch);
    // Read straight after the mode change with no message loop between, so the buttons must be
    // updated within that call.
    EXPECT_FALSE(c.Transfer().isEnabled());
    EXPECT_FALSE(c.Settings().isEnabled());
    status.SetEditMode(ControlPanelStatus::Note);
    EXPECT_TRUE(c.Transfer().isEnabled());
    EXPECT_TRUE(c.Settings().isEnabled());
}

TEST(TransferButtons, AnEditModeKeyDuringARecordingLeavesTransferToEndItAndTheModeDecidesAfter) {
    TransferColumn c;
    ControlPanelStatus& status = c.window.Content().GetControlPanelStatus();
    c.window.Click(c.Transfer());
    ASSERT_EQ(c.window.status.GetPlayState(), PluginStatus::kRecording);
    // The click on Transfer may have left the focus elsewhere, and the key has to reach the note
    // area to switch the mode.
    c.window.Content().GetMainPanel().GetNoteArea().grabKeyboardFocus();
    c.window.Key(juce::KeyPress('4'));  // Edit Pitch
    ASSERT_EQ(status.GetEditMode(), ControlPanelStatus::Pitch);
    // While recording, Transfer stays enabled in any mode, or the user could not end the
    // recording. Settings stays off, since both the recording and the mode rule it out.
    EXPECT_TRUE(c.Transfer().isEnabled());
    EXPECT_FALSE(c.Settings().isEnabled());

    c.window.Click(c.Transfer());
    EXPECT_EQ(c.recorder.transfers, 1);
    EXPECT_EQ(c.window.status.GetPlayState(), PluginStatus::kStopped);
    EXPECT_FALSE(c.Transfer().getToggleState());
    // Outside note editing neither starts anything now.
    EXPECT_FALSE(c.Transfer().isEnabled());
    EXPECT_FALSE(c.Settings().isEnabled());

    // A recording the host's stop ends leaves them to the mode as well.
    status.SetEditMode(ControlPanelStatus::Note);
    c.window.Click(c.Transfer());
    status.SetEditMode(ControlPanelStatus::Volume);
    // Ends the recording without a click or a transfer, as when the host stops. The content is
    // then told to refresh, and the buttons must follow Volume and not return to the state they
    // had before the recording.
    c.window.status.SyncPlayStateWithHost();
    c.window.Content().UpdateRecordingState();
    EXPECT_FALSE(c.Transfer().isEnabled());
    EXPECT_FALSE(c.Settings().isEnabled());
    status.SetEditMode(ControlPanelStatus::Note);
    EXPECT_TRUE(c.Transfer().isEnabled());
    EXPECT_TRUE(c.Settings().isEnabled());
}

TEST(TransferButtons, TheTextStaysTransferInEveryLanguageWhileTooltipAndTitleAreTranslated) {
    TransferColumn c;
    Translations::InstallTranslations("ja_JP");
    // Called by hand, because installing translations does not by itself change texts that are
    // already set.
    c.Column().ApplyLookAndFeel();
    EXPECT_EQ(c.Transfer().getButtonText(), "Transfer");
    // TRANS returns its argument when a text has no translation, so the equality below would also
    // hold for an untranslated title; this check rules that out.
    EXPECT_NE(c.Transfer().getTitle(), "Transfer MIDI");
    EXPECT_EQ(c.Transfer().getTitle(), TRANS("Transfer MIDI"));
    EXPECT_NE(c.Settings().getTooltip(), "Transfer Settings");
    // The installed translations apply to the whole process, so later tests need English back.
    Translations::InstallTranslations("en_US");
    c.Column().ApplyLookAndFeel();
    EXPECT_EQ(c.Transfer().getTitle(), "Transfer MIDI");
}

}  // namespace cantelo
