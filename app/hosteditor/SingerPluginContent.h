#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"
#include "app/songview/SongEditorContent.h"
#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

class IPlayControl;
class ScoreFileDropLoader;
class SingerControlPanel;
class SingerProcessor;
class TuningPitchContent;

// Everything a song track's editor shows: the control column at the left, the panel
// buttons and the adjust tool bar on top, the main panel in the middle and a column at
// the right with the global parameters, the batch lyric entry and the property panel.
// It builds and lays out these, decides what the property panel shows, keeps the
// voice's ranges and expressions in the panels, stores the shown panels in the track's
// state tree, answers the song editor's commands and shows the processor's messages in
// the nearest status bar.
class SingerPluginContent : public SongEditorContent, public juce::Timer {
public:
    static constexpr int kLeftColumnWidth = 100;
    static constexpr int kTopBarHeight = 34;
    static constexpr int kTopGap = 8;
    static constexpr int kRightMargin = 13;
    static constexpr int kButtonWidth = 26;
    static constexpr int kRightColumnWidth = 270;
    static constexpr int kRefreshIntervalMs = 40;

    SingerPluginContent(SingerProcessor& processor, Singer& singer, PluginStatus& status,
                        juce::ApplicationCommandManager& commandManager, IPlayControl& transport,
                        const std::vector<SpeakerInformation_V2>& speakersA,
                        const std::vector<SpeakerInformation_V2>& speakersB, juce::MidiKeyboardState& keyboardState);
    ~SingerPluginContent() override;

    // Invoked by PanelStatusChanged; nothing in the host sets it.
    std::function<void()> onPanelStatusChanged;

    void RestoreGUIStatus(const juce::ValueTree& state);
    void SetEditable();
    void UpdatePanelButtonTooltips();

    // AbstractPanelController
    void PanelStatusChanged() override;
    void PlayPositionRequested(double seconds) override;

    void resized() override;
    void lookAndFeelChanged() override;
    void handleCommandMessage(int id) override;
    void timerCallback() override;
    void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
    void VoiceHashCheckCompleted(bool passed) override;
    // Score and track files dropped on the editor replace the track's song.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    ScoreFileDropLoader& GetDropLoader() { return *dropLoader; }

    // Read by the editor and by tests.
    SingerControlPanel& GetControlPanel() { return *controlPanel; }
    const std::vector<SpecialSymbolInformation>& GetSpecialSymbols() const { return voiceData.specialSymbols; }
    juce::DialogWindow* GetOpenDialog() const { return openDialog.getComponent(); }
    // The content of the last tuning-pitch dialog, kept until the next one.
    TuningPitchContent* GetTuningPitchContent() const { return tuningPitchContent.get(); }
    // How many times the timer refreshed the play-position displays.
    int GetRefreshCount() const { return refreshCount; }

private:
    void ApplyVoiceData(const juce::ValueTree& voiceInformation) override;
    void KeepSidePartImages();
    // In the nearest status bar among the parents.
    void ShowStatus(StatusBar::Kind kind, const juce::String& text, int value = 0) override;

    // Commands.
    bool IsLocked() const;
    void SelectEditMode(int mode);
    void StepEditMode(int direction);
    void SelectEditTool(int tool);
    void InsertOrDeleteMeasure(bool insert);
    void OpenMeasuresDialog(bool insert);
    void OpenTuningPitchDialog();

    SingerProcessor& processor;
    IPlayControl& transport;
    // The catalogue's two speaker lists, searched in this order.
    std::array<VoiceCatalogue, 2> speakerLists;
    std::unique_ptr<SingerControlPanel> controlPanel;
    juce::Component::SafePointer<juce::DialogWindow> openDialog;
    std::unique_ptr<TuningPitchContent> tuningPitchContent;
    std::unique_ptr<ScoreFileDropLoader> dropLoader;
    bool needAutoScroll = true;
    int refreshCount = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SingerPluginContent)
    JUCE_DECLARE_NON_COPYABLE(SingerPluginContent)
};

}  // namespace cantelo
