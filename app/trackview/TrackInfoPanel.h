#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

#include "app/editorbase/StatusBar.h"
#include "app/trackview/TrackVoiceSources.h"
#include "app/voiceviews/ISpeakerControl.h"
#include "app/widgets/SoloMuteButton.h"
#include "app/widgets/TrackSliders.h"

namespace cantelo {

class ITrackControl;
class SpeakerSelectionBox;

// The header at the left end of one track row: the track's number and name, mute and
// solo, volume and pan, and for a song track the freeze button and the place of its
// voice box (an audio track shows an audio icon there). Every edit goes to the engine
// through ITrackControl; the header keeps no track state beyond what it last read. The
// voice box chooses, downloads and deletes voices through the header.
class TrackInfoPanel : public juce::Component,
                       public ISpeakerControl,
                       public juce::Button::Listener,
                       public juce::Label::Listener,
                       public juce::Slider::Listener,
                       private juce::Timer {
public:
    // Below this height mute, solo and freeze share the name's row.
    static constexpr int kFullLayoutHeight = 58;
    static constexpr int kFreezePollMilliseconds = 150;

    class FreezeButton : public juce::DrawableButton {
    public:
        FreezeButton();
        void paint(juce::Graphics& g) override;
    };

    TrackInfoPanel(int index, ITrackControl& trackControl, TrackVoiceSources voiceSources = {});
    ~TrackInfoPanel() override;

    // Re-reads the track and updates every control without notifications.
    void UpdateTrackInfo();

    int GetIndex() const { return index; }
    bool IsSelected() const { return selected; }
    bool IsSongTrack() const { return freezeButton != nullptr; }
    // The width set aside at the left for the voice box, which song tracks fill.
    juce::Rectangle<int> GetVoiceBoxArea() const;

    juce::Label& GetNameLabel() { return nameLabel; }
    juce::Label& GetVolumeLabel() { return volumeLabel; }
    juce::Label& GetPanLabel() { return panLabel; }
    SoloMuteButton& GetSoloButton() { return soloButton; }
    SoloMuteButton& GetMuteButton() { return muteButton; }
    FreezeButton* GetFreezeButton() { return freezeButton.get(); }
    // A song track's voice box; null for audio tracks and without voice sources.
    SpeakerSelectionBox* GetVoiceBox() { return voiceBox.get(); }

    // ISpeakerControl, for this header's track.
    void DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) override;
    bool SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) override;
    bool GetVoiceDownloadState(const VoiceInformation_V2& voice) override;
    int GetAssetDownloadState(const VoiceInformation_V2& voice) override;
    void DeleteVoice(const std::vector<VoiceInformation_V2>& voices) override;
    juce::StringArray GetLoadedVoiceFiles() override;
    VolumeSlider& GetVolumeSlider() { return volumeSlider; }
    PanSlider& GetPanSlider() { return panSlider; }
    // The progress window of a running freeze, else null.
    juce::Component* GetFreezeProgressWindow() const { return freezeProgressWindow.getComponent(); }
    double GetFreezeProgress() const { return freezeProgress; }

    // The freeze button's two ways: render the song to its freeze file behind a progress
    // window, or ask before dropping the frozen file.
    void StartFreezing();
    void Unlock();

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void buttonClicked(juce::Button* button) override;
    void labelTextChanged(juce::Label* label) override;
    void sliderValueChanged(juce::Slider* slider) override;

private:
    class Accessibility;

    void timerCallback() override;
    void MakeLabel(juce::Label& label, const juce::String& name, const juce::String& text);
    void SetUpSlider(juce::Slider& slider);
    juce::String MakeTitleText(const juce::String& name) const;
    void ShowTrackMenu();
    void FinishFreezing();
    void ShowFreezeFailure();
    void CreateVoiceBox();
    void RefreshVoiceBox();
    void ShowStatus(StatusBar::Kind kind, const juce::String& text);
    void LayOutSliderRows(juce::Rectangle<int> rows, int voiceWidth, bool fullLayout);

    const int index;
    ITrackControl& trackControl;
    bool selected = false;
    bool audioTrack = false;
    double volumeAtDragStart = 0.0;
    double panAtDragStart = 0.0;

    juce::Label nameLabel;
    juce::Label volumeLabel;
    juce::Label panLabel;
    SoloMuteButton soloButton{true};
    SoloMuteButton muteButton{false};
    std::unique_ptr<FreezeButton> freezeButton;
    VolumeSlider volumeSlider;
    PanSlider panSlider;
    std::unique_ptr<juce::Drawable> audioIcon;
    const TrackVoiceSources voiceSources;
    std::unique_ptr<SpeakerSelectionBox> voiceBox;
    std::optional<VoiceInformation_V2> boxVoice;  // what the box was last told to show

    juce::Component::SafePointer<juce::Component> freezeProgressWindow;
    double freezeProgress = 0.0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(TrackInfoPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrackInfoPanel)
};

}  // namespace cantelo
