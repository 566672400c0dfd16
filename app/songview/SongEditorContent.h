#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "app/editorbase/AbstractPanelController.h"
#include "app/editorbase/StatusBar.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songview/ContentPanelButtons.h"
#include "app/songview/ContentSelectionPanels.h"
#include "app/songview/ContentVoiceData.h"

namespace cantelo {

class AdjustToolBar;
class GlobalParameterPanel;
class LoadingSpinnerComponent;
class LyricEditorComponent;
class MainPanel;
class ObjectPropertyPanel;
class SimplifiedAdjustToolBar;
class SongControlColumn;

// What the host's and the plug-ins' song-editor contents show and do alike: the main
// panel, the adjust tool bars, the top-bar panel buttons, the side panels that follow
// the selection (global parameters, batch lyric entry, property panel), the loading
// indicator of the voice check and the voice's ranges and expressions in the panels.
// Each content builds its own control column and pieces around these, lays them all
// out, and calls the steps below from its constructor and destructor in its own order.
class SongEditorContent : public AbstractPanelController,
                          public ContentPanelButtonIds,
                          public juce::ChangeListener,
                          public juce::ApplicationCommandManagerListener,
                          public NWSingerWrapper::VoiceListener,
                          public SelectedNoteInfo::Listener,
                          public MusicalSymbolPanel::Listener,
                          public juce::FileDragAndDropTarget {
public:
    SongEditorContent(juce::ApplicationCommandManager& commandManager, Singer& singer, PluginStatus& status);
    ~SongEditorContent() override;

    void StoreGUIStatus(juce::ValueTree& state);
    // Advises when the tempo mark's tempo lies outside the voice's recommended range.
    void CheckRecommendedTempo(const juce::ValueTree& tempoMark);

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void applicationCommandListChanged() override {}
    void VoiceChanged(juce::ValueTree voiceInformation, juce::ValueTree emotionList) override;
    void VoiceHashCheckStarted() override;
    void EmotionListChanged(juce::ValueTree emotionList) override;
    void SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices) override;
    void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) override;

    // Read by the editors and by tests.
    juce::DrawableButton& GetPanelButton(int button) { return panelButtons.Get(button); }
    MainPanel& GetMainPanel() { return *mainPanel; }
    LoadingSpinnerComponent& GetLoadingSpinner() { return *loadingSpinner; }
    AdjustToolBar& GetAdjustToolBar() { return *adjustToolBar; }
    SimplifiedAdjustToolBar& GetSimplifiedAdjustToolBar() { return *simplifiedAdjustToolBar; }
    LyricEditorComponent& GetLyricEditor() { return *lyricEditor; }
    GlobalParameterPanel& GetGlobalParameterPanel() { return *globalParameterPanel; }
    ObjectPropertyPanel& GetPropertyPanel() { return *propertyPanel; }
    juce::Range<int> GetRecommendedTempo() const { return voiceData.RecommendedTempo(); }
    // The score's tick at the play position (0 while the position has no time).
    int PlayPositionTick();

protected:
    // Builds the shared panels; called after the content's control column is built.
    void MakePanels(juce::MidiKeyboardState& keyboardState, bool hostTempoAvailable, bool tempoSync);
    // Hears the score, the undo history, the commands, the voice and the quantize status
    // (the column too), and builds the panel buttons.
    void Connect(SongControlColumn& column);
    // Shows the adjust tool bars and the side panels and connects the selection to them.
    void AddToolBarsAndSidePanels();
    // Undoes Connect and the selection's connection; called first in the destructor.
    void Disconnect();
    // The column's, the adjust bar's, the buttons' (in the given order) and the main
    // panel's parts of the stored state.
    void RestoreGUIStatusInOrder(const juce::ValueTree& state, std::initializer_list<int> buttonOrder);

    void PanelButtonClicked(int button);
    ContentSelectionPanels SelectionPanels();
    bool IsStopped();
    void ShowNoVoiceLoaded();

    // The text as it is shown (translated by the caller), where this content shows its
    // status messages.
    virtual void ShowStatus(StatusBar::Kind kind, const juce::String& text, int value = 0) = 0;
    // The listed voice of the information's ranges and expressions in the panels.
    virtual void ApplyVoiceData(const juce::ValueTree& voiceInformation) = 0;
    // The loading indicator was just shown over the content.
    virtual void LoadingSpinnerShown() {}
    // An edit was done, undone or redone.
    virtual void UndoHistoryChanged();

    ContentVoiceData voiceData;
    std::unique_ptr<MainPanel> mainPanel;
    std::unique_ptr<LoadingSpinnerComponent> loadingSpinner;
    std::unique_ptr<AdjustToolBar> adjustToolBar;
    std::unique_ptr<SimplifiedAdjustToolBar> simplifiedAdjustToolBar;
    ContentPanelButtons panelButtons;
    std::unique_ptr<LyricEditorComponent> lyricEditor;
    std::unique_ptr<GlobalParameterPanel> globalParameterPanel;
    std::unique_ptr<ObjectPropertyPanel> propertyPanel;

private:
    SongControlColumn* column = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SongEditorContent)
    JUCE_DECLARE_NON_COPYABLE(SongEditorContent)
};

}  // namespace cantelo
