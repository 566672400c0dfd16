#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/document/VoiceCatalogueRecords.h"
#include "app/voiceviews/VersionSelectButton.h"
#include "app/voiceviews/VoiceViewIcons.h"

namespace cantelo {

class ISpeakerControl;

// One speaker of the voice list: picture, name, localized name and languages, the
// track's version when it sings with this speaker, and the buttons that download the
// newest voice, open the download page or open the version menu. A click selects the
// newest installed voice. The picture is read when the row is first painted, so opening
// a long list reads only the pictures in view.
class SpeakerItemComponent : public juce::Component, private juce::Timer {
public:
    SpeakerItemComponent(ISpeakerControl& control, const SpeakerInformation_V2& speaker, int pictureWidth,
                         int itemHeight, std::optional<VoiceInformation_V2> voice, int speakerKind,
                         std::function<std::unique_ptr<juce::Drawable>()> loadPicture,
                         const juce::String& displayLanguage);
    ~SpeakerItemComponent() override;

    void UpdateState();
    void ShowVersionList();
    void DownloadLastVoice();
    void SelectLastInstalledVoice();
    void GetIdealSize(int& width, int& height);

    const SpeakerInformation_V2& GetSpeaker() const { return speaker; }
    bool IsDownloading() const { return downloading; }
    bool HasInstalledVoice() const { return hasInstalledVoice; }
    bool IsCurrentSpeaker() const { return isCurrentSpeaker; }
    VersionSelectButton& GetVersionButton() { return versionButton; }
    juce::DrawableButton& GetDownloadButton() { return downloadButton; }
    juce::DrawableButton& GetWebButton() { return webButton; }
    // The languages line: the speaker's language and the voice's further languages.
    juce::String GetLanguagesText() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent&) override { repaint(); }
    void mouseExit(const juce::MouseEvent&) override { repaint(); }
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void timerCallback() override { repaint(); }
    void UpdateIcons();
    bool IsInstalled(const VoiceInformation_V2& voice) const;
    bool HasVoice() const { return !speaker.voices.empty(); }
    const VoiceInformation_V2& LastVoice() const { return speaker.voices.back(); }

    ISpeakerControl& control;
    juce::String displayLanguage;
    const SpeakerInformation_V2 speaker;
    const int pictureWidth;
    const int itemHeight;
    const std::optional<VoiceInformation_V2> voice;
    const int speakerKind;
    VersionSelectButton versionButton;
    juce::DrawableButton downloadButton{"DownloadButton", juce::DrawableButton::ImageFitted};
    juce::DrawableButton webButton{"WebButton", juce::DrawableButton::ImageFitted};
    bool isCurrentSpeaker = false;
    std::function<std::unique_ptr<juce::Drawable>()> loadPicture;  // emptied once called
    std::unique_ptr<juce::Drawable> picture;
    juce::SharedResourcePointer<VoiceViewIcons::PlaceholderPicture> placeholder;
    juce::File voicesFolder;
    bool hasInstalledVoice = false;
    bool downloading = false;
};

}  // namespace cantelo
