#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"
#include "app/songview/ContentPanelButtons.h"
#include "app/songview/ContentSelectionPanels.h"
#include "app/songview/ContentVoiceData.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/editorbase/StatusBar.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/voicelibrary/VoiceCatalogue.h"

class AdjustToolBar;
class GlobalParameterPanel;
class IPlayControl;
class LoadingSpinnerComponent;
class LyricEditorComponent;
class MainPanel;
class ObjectPropertyPanel;
class ScoreFileDropLoader;
class SimplifiedAdjustToolBar;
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
class SingerPluginContent : public AbstractPanelController,
                            public ContentPanelButtonIds,
                            public juce::ApplicationCommandManagerListener,
                            public juce::ChangeListener,
                            public juce::Timer,
                            public NWSingerWrapper::VoiceListener,
                            public SelectedNoteInfo::Listener,
                            public MusicalSymbolPanel::Listener,
                            public juce::FileDragAndDropTarget {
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

    void StoreGUIStatus(juce::ValueTree& state);
    void RestoreGUIStatus(const juce::ValueTree& state);
    void SetEditable();
    void UpdatePanelButtonTooltips();
    // Advises when the tempo mark's tempo lies outside the voice's recommended range.
    void CheckRecommendedTempo(const juce::ValueTree& tempoMark);

    // AbstractPanelController
    void PanelStatusChanged() override;
    void PlayPositionRequested(double seconds) override;

    void resized() override;
    void lookAndFeelChanged() override;
    void handleCommandMessage(int id) override;
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
    void applicationCommandListChanged() override {}
    void VoiceChanged(juce::ValueTree voiceInformation, juce::ValueTree emotionList) override;
    void VoiceHashCheckStarted() override;
    void VoiceHashCheckCompleted(bool passed) override;
    void EmotionListChanged(juce::ValueTree emotionList) override;
    void SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices) override;
    void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) override;
    // Score and track files dropped on the editor replace the track's song.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    ScoreFileDropLoader& GetDropLoader() { return *dropLoader; }

    // Read by the editor and by tests.
    juce::DrawableButton& GetPanelButton(int button) { return panelButtons.Get(button); }
    SingerControlPanel& GetControlPanel() { return *controlPanel; }
    MainPanel& GetMainPanel() { return *mainPanel; }
    LoadingSpinnerComponent& GetLoadingSpinner() { return *loadingSpinner; }
    AdjustToolBar& GetAdjustToolBar() { return *adjustToolBar; }
    SimplifiedAdjustToolBar& GetSimplifiedAdjustToolBar() { return *simplifiedAdjustToolBar; }
    LyricEditorComponent& GetLyricEditor() { return *lyricEditor; }
    GlobalParameterPanel& GetGlobalParameterPanel() { return *globalParameterPanel; }
    ObjectPropertyPanel& GetPropertyPanel() { return *propertyPanel; }
    juce::Range<int> GetRecommendedTempo() const { return voiceData.RecommendedTempo(); }
    const std::vector<SpecialSymbolInformation>& GetSpecialSymbols() const { return voiceData.specialSymbols; }
    juce::DialogWindow* GetOpenDialog() const { return openDialog.getComponent(); }
    // The content of the last tuning-pitch dialog, kept until the next one.
    TuningPitchContent* GetTuningPitchContent() const { return tuningPitchContent.get(); }
    // How many times the timer refreshed the play-position displays.
    int GetRefreshCount() const { return refreshCount; }

private:
    void PanelButtonClicked(int button);
    void ApplyVoiceData(const juce::ValueTree& voiceInformation);
    // The text as it is shown (translated by the caller).
    void ShowStatus(StatusBar::Kind kind, const juce::String& text, int value = 0);
    void ShowNoVoiceLoaded();
    ContentSelectionPanels SelectionPanels();

    // Commands.
    bool IsLocked() const;
    bool IsStopped();
    int PlayPositionTick();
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
    ContentVoiceData voiceData;
    std::unique_ptr<SingerControlPanel> controlPanel;
    std::unique_ptr<MainPanel> mainPanel;
    std::unique_ptr<LoadingSpinnerComponent> loadingSpinner;
    std::unique_ptr<AdjustToolBar> adjustToolBar;
    std::unique_ptr<SimplifiedAdjustToolBar> simplifiedAdjustToolBar;
    ContentPanelButtons panelButtons;
    juce::Component::SafePointer<juce::DialogWindow> openDialog;
    std::unique_ptr<TuningPitchContent> tuningPitchContent;
    std::unique_ptr<LyricEditorComponent> lyricEditor;
    std::unique_ptr<GlobalParameterPanel> globalParameterPanel;
    std::unique_ptr<ObjectPropertyPanel> propertyPanel;
    std::unique_ptr<ScoreFileDropLoader> dropLoader;
    bool needAutoScroll = true;
    int refreshCount = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SingerPluginContent)
    JUCE_DECLARE_NON_COPYABLE(SingerPluginContent)
};
