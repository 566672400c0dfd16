// The freeze button and what it starts: a render of the song behind a progress
// window that the header polls, and the question before a frozen track is unlocked.
#include "app/editorbase/StatusBar.h"
#include "app/hostaudio/ITrackControl.h"
#include "app/trackview/TrackInfoPanel.h"

namespace cantelo {

namespace {

constexpr juce::uint32 kFreezeOffColour = 0xff505050;
constexpr float kCornerRadius = 4.0f;
// Results of the two dialogs. The separate value for a close made by code keeps it from being
// handled as a press on Cancel.
constexpr int kCancelResult = 0;
constexpr int kDismissedResult = -1;
constexpr int kOkResult = 1;
constexpr const char* kDialogTitle = "Cantelo";

}  // namespace

TrackInfoPanel::FreezeButton::FreezeButton()
    : juce::DrawableButton("FreezeButton", juce::DrawableButton::ImageOnButtonBackground) {
    setColour(juce::DrawableButton::backgroundColourId, juce::Colour(kFreezeOffColour));
}

void TrackInfoPanel::FreezeButton::paint(juce::Graphics& g) {
    juce::Colour colour = findColour(getToggleState() ? juce::DrawableButton::backgroundOnColourId
                                                      : juce::DrawableButton::backgroundColourId);
    colour = colour.withSaturation(juce::jmin(1.0f, colour.getSaturation() * (isMouseOver(true) ? 1.3f : 0.9f)));
    const bool disabled = !isEnabled() || (getParentComponent() != nullptr && !getParentComponent()->isEnabled());
    if (disabled) colour = colour.withMultipliedAlpha(0.5f);
    if (isDown())
        colour = colour.contrasting(0.2f);
    else if (isOver())
        colour = colour.contrasting(0.05f);
    g.setColour(colour);
    g.fillRoundedRectangle(0.5f, 0.5f, static_cast<float>(getWidth()) - 1.0f, static_cast<float>(getHeight()) - 1.0f,
                           kCornerRadius);
}

// Starts the render and returns at once; timerCallback follows its progress and notices its end,
// while the window's callback handles Cancel.
void TrackInfoPanel::StartFreezing() {
    // A window left from an earlier run is closed as dismissed, so that its callback does not stop
    // the render started next.
    if (auto* window = freezeProgressWindow.getComponent()) window->exitModalState(kDismissedResult);
    freezeProgressWindow = nullptr;
    trackControl.Freeze(index);

    auto* window = new juce::AlertWindow(kDialogTitle, TRANS("Freezing now..."), juce::MessageBoxIconType::NoIcon);
    freezeProgress = 0.0;
    // The progress bar keeps a reference to this variable and redraws from it, which is why the
    // value is a member and not a local.
    window->addProgressBarComponent(freezeProgress);
    window->addButton(TRANS("Cancel"), kCancelResult);
    // The window deletes itself once dismissed, as the last argument of enterModalState asks, so
    // the header holds only a pointer that clears itself.
    freezeProgressWindow = window;
    const juce::WeakReference<TrackInfoPanel> self(this);
    window->enterModalState(false, juce::ModalCallbackFunction::create([self](int result) {
                                // Dismissals by code end here, as does a Cancel that arrives after
                                // the header is gone.
                                if (result != kCancelResult || self == nullptr) return;
                                TrackInfoPanel& header = *self;
                                // The render stops here; the poll must not take it for a failure.
                                header.stopTimer();
                                header.freezeProgressWindow = nullptr;
                                // The render is stopped before the track is unfrozen.
                                header.trackControl.StopFreezing(header.index);
                                header.trackControl.Unfreeze(header.index);
                                if (header.freezeButton != nullptr)
                                    header.freezeButton->setToggleState(false, juce::dontSendNotification);
                            }),
                            true);
    startTimer(kFreezePollMilliseconds);
}

void TrackInfoPanel::timerCallback() {
    if (trackControl.IsFreezing(index)) {
        const auto total = static_cast<juce::uint64>(trackControl.GetLengthInSamples(index));
        // With a length of 0 the last progress stays, which avoids dividing by zero. Otherwise
        // 44100 of 176400 samples give 0.25.
        if (total != 0)
            freezeProgress =
                static_cast<double>(static_cast<juce::uint64>(trackControl.GetFrozenSampleCount(index))) /
                static_cast<double>(total);
        return;
    }
    FinishFreezing();
}

// Reached when the engine no longer reports a running render, whether it succeeded or not;
// IsFrozen tells the two apart. The timer stops first, or the next tick would come here again and
// repeat the failure message.
void TrackInfoPanel::FinishFreezing() {
    stopTimer();
    if (auto* window = freezeProgressWindow.getComponent()) window->exitModalState(kDismissedResult);
    freezeProgressWindow = nullptr;
    const bool frozen = trackControl.IsFrozen(index);
    if (freezeButton != nullptr) freezeButton->setToggleState(frozen, juce::dontSendNotification);
    if (!frozen) ShowFreezeFailure();
}

void TrackInfoPanel::ShowFreezeFailure() {
    StatusBarContainer::Show(this, StatusBar::Kind::Failure, TRANS("Failed to freeze track."));
}

// The click has already switched the button off while the track is still frozen. OK makes that
// true by unfreezing; any other answer switches the button back on, silently.
void TrackInfoPanel::Unlock() {
    const juce::WeakReference<TrackInfoPanel> self(this);
    juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::NoIcon, kDialogTitle, TRANS("Unlock the track?"), {},
                                       {}, getTopLevelComponent(),
                                       juce::ModalCallbackFunction::create([self](int result) {
                                           if (self == nullptr) return;
                                           if (result == kOkResult) {
                                               self->trackControl.Unfreeze(self->index);
                                           } else if (self->freezeButton != nullptr) {
                                               self->freezeButton->setToggleState(true, juce::dontSendNotification);
                                           }
                                       }));
}

}  // namespace cantelo
