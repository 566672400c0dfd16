/*
 * Shows one voice version as a popup menu entry whose right edge holds either an action button or
 * a download's progress. The constructor copies the speaker and voice, and UpdateButtons picks the
 * button by whether this program can use the voice, whether it is installed and whether it is
 * downloading. Downloads and deletions go through the ISpeakerControl, which must outlive the
 * entry. While downloading, a timer repaints the entry and paint asks the control for the
 * percentage afresh.
 */
#include "app/voiceviews/VoiceItemComponent.h"

#include "app/look/LookAndFeel_NW.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/ISpeakerControl.h"
#include "app/voiceviews/VoiceLinks.h"
#include "app/voiceviews/VoiceViewIcons.h"

namespace cantelo {

namespace {

constexpr int kEntryHeight = 35;
constexpr int kButtonSide = 25;
constexpr int kProgressSide = 35;

}  // namespace

VoiceItemComponent::VoiceItemComponent(ISpeakerControl& speakerControl, bool isDownloading, bool isInUse,
                                       const SpeakerInformation_V2& entrySpeaker, const VoiceInformation_V2& entryVoice,
                                       int kind)
    : juce::PopupMenu::CustomComponent(true),
      control(speakerControl),
      downloading(isDownloading),
      appNewEnough(VoiceLinks::IsUsableByThisVersion(entryVoice)),
      speaker(entrySpeaker),
      voice(entryVoice),
      inUse(isInUse),
      speakerKind(kind) {
    downloadButton.setTitle(TRANS("Download Voice Library") + " " + voice.version);
    deleteButton.setTitle(TRANS("Delete Voice") + " " + voice.version);
    webButton.setTitle(TRANS("Go to download page") + " " + voice.version);
    downloadButton.setTooltip(TRANS("Download Voice Library"));

    const juce::Colour iconColour = findColour(juce::PopupMenu::textColourId);
    const auto download = VoiceViewIcons::CreateDownloadIcon(iconColour);
    const auto remove = VoiceViewIcons::CreateDeleteIcon(iconColour);
    const auto logo = VoiceViewIcons::CreateLogo();
    // setImages makes its own copies, so the drawables may go when the constructor ends.
    downloadButton.setImages(download.get());
    deleteButton.setImages(remove.get());
    webButton.setImages(logo.get());
    for (juce::DrawableButton* button : {&downloadButton, &deleteButton, &webButton}) {
        button->setWantsKeyboardFocus(false);
        addChildComponent(*button);
    }
    downloadButton.onClick = [this] { StartDownload(); };
    deleteButton.onClick = [this] { Delete(); };
    webButton.onClick = [] { VoiceLinks::OpenDownloadPage(); };
    // A tick every 100 ms matches the progress arc, which moves on ten times a second.
    if (downloading) startTimer(100);
    UpdateButtons();
}

VoiceItemComponent::~VoiceItemComponent() { stopTimer(); }

void VoiceItemComponent::UpdateButtons() {
    downloadButton.setVisible(false);
    deleteButton.setVisible(false);
    webButton.setVisible(false);
    // The order decides: a voice too new for this program gets the web button even when installed,
    // and an installed one gets the delete button even while the downloading flag is set. While a
    // version that is not installed downloads, no button shows, which leaves the edge to the
    // progress.
    if (!appNewEnough) {
        webButton.setVisible(true);
    } else if (IsVoiceInstalled(voice, speakerKind)) {
        deleteButton.setVisible(true);
        deleteButton.setEnabled(!inUse);
    } else if (!downloading) {
        downloadButton.setVisible(true);
    }
    deleteButton.setTooltip(inUse ? TRANS("Selected voice cannot be deleted") : TRANS("Delete Voice"));
    webButton.setTooltip(appNewEnough ? juce::String() : VoiceLinks::UpdateText(voice));
}

void VoiceItemComponent::StartDownload() {
    control.DownloadVoice(speaker, voice);
    // Set before UpdateButtons, which reads it to hide the download button.
    downloading = true;
    UpdateButtons();
    startTimer(100);
    if (onDownloadStarted) onDownloadStarted();
}

void VoiceItemComponent::Delete() {
    // The menu would otherwise take the release of the click for a choice of this
    // version, selecting the voice that is about to go.
    juce::PopupMenu::dismissAllActiveMenus();
    control.DeleteVoice({voice});
}

void VoiceItemComponent::resized() {
    const int w = getWidth(), h = getHeight();
    // At 200 x 35 the side is 25 and the button starts at 190 - 25 + 5 = 170, ending 5 short of
    // the right edge. All three buttons share the place because at most one is visible.
    const int side = juce::jmin(juce::jmax(0, w - 10), kButtonSide);
    const juce::Rectangle<int> bounds(juce::jmax(0, w - 10) - side + 5, 5, side, juce::jmax(0, h - 10));
    for (juce::DrawableButton* button : {&downloadButton, &deleteButton, &webButton}) button->setBounds(bounds);
}

void VoiceItemComponent::getIdealSize(int& idealWidth, int& idealHeight) {
    getLookAndFeel().getIdealPopupMenuItemSize(voice.version, false, kEntryHeight, idealWidth, idealHeight);
    idealWidth += kButtonSide;
}

void VoiceItemComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::FrameBackground));
    const juce::PopupMenu::Item* item = getItem();
    const bool enabled = item != nullptr && item->isEnabled;
    const bool ticked = item != nullptr && item->isTicked;
    // A default-constructed colour counts as none, and null is passed instead.
    const juce::Colour* colour = item != nullptr && item->colour != juce::Colour() ? &item->colour : nullptr;
    getLookAndFeel().drawPopupMenuItem(g, getLocalBounds(), false, enabled, isItemHighlighted(), ticked, false,
                                       voice.version, {}, nullptr, colour);
    if (downloading) {
        const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
        const float side = juce::jmin(w, static_cast<float>(kProgressSide));
        // At 200 x 35 this is a 30 x 30 area starting at x 167.5; the 2.5 margin takes the outer
        // half of the arc's 3 wide stroke.
        const juce::Rectangle<float> area(w - side + 2.5f, 2.5f, juce::jmax(0.0f, side - 5.0f), juce::jmax(0.0f, h - 5.0f));
        DrawDownloadProgress(g, area, findColour(LookAndFeel_NW::Accent), getLookAndFeel().getPopupMenuFont(),
                             control.GetAssetDownloadState(voice));
    }
}

}  // namespace cantelo
