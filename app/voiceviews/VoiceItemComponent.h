#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

class ISpeakerControl;

// One entry of a speaker's version menu: the version as a menu item, with a download,
// delete or download-page button at its right edge, and the transfer's progress while
// the version downloads.
class VoiceItemComponent : public juce::PopupMenu::CustomComponent, private juce::Timer {
public:
    VoiceItemComponent(ISpeakerControl& control, bool downloading, bool inUse, const SpeakerInformation_V2& speaker,
                       const VoiceInformation_V2& voice, int speakerKind);
    ~VoiceItemComponent() override;

    // Called after this version's download was started.
    std::function<void()> onDownloadStarted;

    void UpdateButtons();

    bool IsDownloading() const { return downloading; }
    juce::DrawableButton& GetDownloadButton() { return downloadButton; }
    juce::DrawableButton& GetDeleteButton() { return deleteButton; }
    juce::DrawableButton& GetWebButton() { return webButton; }
    const VoiceInformation_V2& GetVoice() const { return voice; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void getIdealSize(int& idealWidth, int& idealHeight) override;

private:
    void timerCallback() override { repaint(); }
    void StartDownload();
    void Delete();

    ISpeakerControl& control;
    bool downloading;
    const bool appNewEnough;
    const SpeakerInformation_V2 speaker;
    const VoiceInformation_V2 voice;
    const bool inUse;
    const int speakerKind;
    juce::DrawableButton downloadButton{"DownloadButton", juce::DrawableButton::ImageFitted};
    juce::DrawableButton deleteButton{"DeleteButton", juce::DrawableButton::ImageFitted};
    juce::DrawableButton webButton{"WebButton", juce::DrawableButton::ImageFitted};
};

}  // namespace cantelo
