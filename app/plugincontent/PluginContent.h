#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/document/Clipboard.h"
#include "app/document/VoiceCatalogueRecords.h"
#include "app/songview/ContentPanelButtons.h"
#include "app/songview/ContentSelectionPanels.h"
#include "app/songview/ContentVoiceData.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/editorbase/StatusBar.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/voiceviews/ISpeakerControl.h"
#include "app/webservice/BackgroundRequests.h"

class AdjustToolBar;
class ApplicationShortcutBlocker;
class DialogBasePanel;
class ExportSettingComponent;
class FileImportSettingComponent;
class MidiImportSettingComponent;
struct MidiPreview;
class GlobalParameterPanel;
class IAudioProcessor;
class IHostPlaybackRequests;
class IMidiRecorder;
class LoadingSpinnerComponent;
class LyricEditorComponent;
class MainPanel;
class MenuButton;
class NewsInfoButton;
class NewsList;
class ObjectPropertyPanel;
class ProgressComponent;
class SimplifiedAdjustToolBar;
class SpeakerDataDownloadManager;
class SpeakerSelectionBox;

namespace plugincontent {
class ControlPanel;
}
namespace nwsynthesisdata {
class NWSynthesisDataManager;
}

// The song editor as both plug-ins show it: one component filling the plug-in window
// with every panel of one song track — the voice box and tool column at the left, the
// top bar with the mark-lane and side-panel buttons, the adjust tool bar, the news and
// menu buttons, the main panel, the side panels, the status line, and over everything
// the progress overlay, the loading indicator and the dialog layer. It is the status
// bar container of its panels and follows the processor's commands, which the plug-in
// editor posts to it; it reaches the processor only through IAudioProcessor.
class PluginContent : public juce::ChangeListener,
                      public juce::FileDragAndDropTarget,
                      public juce::ApplicationCommandManagerListener,
                      public NWSingerWrapper::VoiceListener,
                      public juce::MultiTimer,
                      public AbstractPanelController,
                      public ContentPanelButtonIds,
                      public StatusBarContainer,
                      public SelectedNoteInfo::Listener,
                      public MusicalSymbolPanel::Listener,
                      public ISpeakerControl {
public:
    enum TimerId { ProgressTimer = 1, FocusTimer = 2, InstallerTimer = 3, PositionTimer = 4 };
    // Posted by the progress overlay's Cancel.
    enum CancelId { CancelExport = 0x10000, CancelFreeze = 0x10001, CancelInstallerDownload = 0x10002 };
    // Processor commands the content acts on beyond those every song editor knows.
    enum : int { VoiceDownloadFailed = 18 };
    // The answers of the question about a newer version.
    enum UpdateAnswer { UpdateOk = 1, UpdateCancel = 2, UpdateIgnore = 3 };
    static constexpr int kProgressIntervalMs = 150;
    static constexpr int kFocusIntervalMs = 3;
    static constexpr int kPreparingTag = 1;
    static constexpr float kVoiceBoxFontHeight = 15.0f;

    PluginContent(IHostPlaybackRequests* hostPlayback, IAudioProcessor& processor,
                  SpeakerDataDownloadManager& downloadManager, Singer& singer, PluginStatus& status,
                  juce::ApplicationCommandManager& commandManager, bool hostTempoAvailable, bool tempoSync,
                  const std::vector<SpeakerInformation_V2>& speakers, juce::SharedResourcePointer<Clipboard> clipboard,
                  juce::MidiKeyboardState& keyboardState);
    ~PluginContent() override;

    // Set by the editor after construction; each may stay empty.
    std::function<void()> onGUIStatusChanged;
    std::function<bool(juce::String& version)> onQueryLatestVersion;
    std::function<std::unique_ptr<juce::URL::DownloadTask>(const juce::File& folder)> onDownloadInstaller;
    // Stand-in for the platform's file chooser (tests): asked with the title, the start
    // folder, the wildcard and whether a file is saved; answers with the chosen file or
    // none.
    std::function<void(const juce::String& title, const juce::File& start, const juce::String& wildcard, bool save,
                       std::function<void(const juce::File&)> chosen)>
        chooseFile;
    // Opens a web page; the default browser unless replaced.
    std::function<void(const juce::String& address)> openAddress = [](const juce::String& address) {
        if (address.isNotEmpty()) juce::URL(address).launchInDefaultBrowser();
    };
    // Set by the ARA plug-in's editor: the system report and the version box name it.
    bool araPlugin = false;
    // Shows a whole downloaded installer to the user.
    std::function<void(const juce::File& installer)> revealInstaller = [](const juce::File& installer) {
        installer.revealToUser();
    };

    void RestoreGUIStatus(const juce::ValueTree& state);
    void StoreGUIStatus(juce::ValueTree& state);
    // What the plug-in command table's rules read of this content.
    PluginCommandTable::Context GetCommandContext(bool araView);
    // The key listener a plug-in editor puts in front of its key mappings: while the
    // shown content's dialog layer is up, keys go to the dialog and run no command;
    // while its track is being frozen, mapped keys are consumed without running.
    static std::unique_ptr<ApplicationShortcutBlocker> MakeShortcutBlocker(
        juce::KeyPressMappingSet& mappings, std::function<PluginContent*()> shownContent);
    void SetHostTempoAvailable(bool available);
    void SetTempoSyncState(bool on);
    bool IsHostTempoFollowed() const { return hostTempoAvailable && tempoSync; }
    void SetSpeakerList(const std::vector<SpeakerInformation_V2>& speakers);
    void RefreshSpeakerList();
    // Enables the editing parts for the play state: nothing edits while a recording runs.
    void UpdateRecordingState();
    // The instrument's recording, through the recorder its editor gives (none: nothing).
    void SetMidiRecorder(IMidiRecorder* recorder) { midiRecorder = recorder; }
    void StartMidiRecording();
    void TransferRecordedMidi();
    void UpdatePanelButtonTooltips();
    void LayoutContent();
    // Puts the dialog into the dialog layer (owned) and shows the layer over everything.
    void ShowDialog(juce::Component* dialog);
    void ShowDialogPanel();
    void CloseDialogPanel();
    // Renders the song track into its freeze file behind the progress overlay.
    void FreezeTrack();
    void UnfreezeTrack();
    // Asks onQueryLatestVersion for a newer version, off the message thread, and offers
    // it once the answer is in; an automatic check keeps quiet about an ignored version
    // and about being up to date.
    void CheckForUpdate(bool automatic);
    // The automatic check an editor starts when it shows a content: asked off the message
    // thread (so onQueryLatestVersion must be safe to call from another thread) and only
    // once per process, however many contents are built. The answer is offered only while
    // this content lives.
    void StartAutomaticUpdateCheck();
    // Lets the next content check automatically again (tests).
    static void AllowAutomaticUpdateCheckAgain();
    // The news in a call-out box under the news button.
    void ShowNewsInfo();
    // Starts the installer download into the folder behind the progress overlay: the
    // download is asked for off the message thread (onDownloadInstaller is called there)
    // and shown once it has started.
    void StartInstallerDownload(const juce::File& folder);
    // Advises when the tempo mark's tempo lies outside the voice's recommended range.
    void CheckRecommendedTempo(const juce::ValueTree& tempoMark);
    // The WAV export dialog in the dialog layer; its export button hands the target, the
    // timing-file choice and the bit depth to the action.
    ExportSettingComponent& ShowExportDialog(std::function<void(const juce::File&, bool, int)> exportAction);

    // The file menu of the menu button, built afresh for each opening; each entry carries
    // its action.
    juce::PopupMenu BuildFileMenu();
    void ShowMenu();
    // Asks for a file (to open, or to save with its overwrite warning) among the
    // extensions, in the start folder, remembers the chosen file's folder and runs the
    // action on it; a false action shows the failure text.
    void CreateFileChooserAndRunAction(const juce::StringArray& extensions, bool save,
                                       std::function<bool(const juce::File&)> action, const juce::String& failure,
                                       const juce::File& start);
    // The import of the file's kind by its extension; false for no kind.
    bool ImportFileByExtension(const juce::String& path);
    bool LoadFromSVP(const juce::URL& file);
    bool LoadFromQSP(const juce::URL& file);
    bool LoadFromMIDI(const juce::URL& file);
    bool LoadFromUST(const juce::URL& file);
    bool LoadMusicXML(const juce::String& path);
    bool ImportMobileProject(const juce::String& path);
    bool ExportMobileProject(const juce::File& file);
    bool ExportMusicXML(const juce::File& file);
    // The timing labels beside the WAV file.
    bool ExportLabFile(const juce::File& wavFile);
    // Starts the WAV export (16, 24 or 32 bits) behind the progress overlay.
    bool ExportWav(const juce::File& file, int bitDepth);
    // The WAV export dialog with its label-file choice, as the Export menu opens it.
    void ShowWavExportDialog();
    void ShowPreferences();
    void ShowSystemInformation();
    void ShowVersionInformation();
    // Whether the Export menu is enabled: not recording, no freeze or export rendering, a
    // voice loaded and not being checked.
    bool CanExport();
    static const juce::StringArray& ImportExtensions();
    // What the last import dialog or project read left, kept until the next one.
    nwsynthesisdata::NWSynthesisDataManager* GetImportData() const { return importData.get(); }
    MidiImportSettingComponent* GetMidiImportDialog() const { return midiImportDialog.get(); }
    juce::FileChooser* GetFileChooser() const { return fileChooser.get(); }

    // AbstractPanelController
    void PanelStatusChanged() override;
    void PlayPositionRequested(double seconds) override;
    // StatusBarContainer
    void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int tag) override;
    void ClearStatusMessage(int tag) override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
    void applicationCommandListChanged() override {}
    void VoiceChanged(juce::ValueTree voiceInformation, juce::ValueTree emotionList) override;
    void VoiceHashCheckStarted() override;
    void VoiceHashCheckCompleted(bool passed) override;
    void EmotionListChanged(juce::ValueTree emotionList) override;
    void timerCallback(int timerId) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void handleCommandMessage(int id) override;
    void SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices) override;
    void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) override;
    // ISpeakerControl
    void DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) override;
    bool SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) override;
    bool GetVoiceDownloadState(const VoiceInformation_V2& voice) override;
    int GetAssetDownloadState(const VoiceInformation_V2& voice) override;
    void DeleteVoice(const std::vector<VoiceInformation_V2>& voices) override;
    juce::StringArray GetLoadedVoiceFiles() override;

    // Read by the editors and by tests.
    juce::DrawableButton& GetPanelButton(int button) { return panelButtons.Get(button); }
    plugincontent::ControlPanel& GetControlPanel() { return *controlPanel; }
    MainPanel& GetMainPanel() { return *mainPanel; }
    StatusBar& GetStatusBar() { return *statusBar; }
    SpeakerSelectionBox& GetVoiceBox() { return *voiceBox; }
    LoadingSpinnerComponent& GetLoadingSpinner() { return *loadingSpinner; }
    DialogBasePanel& GetDialogPanel() { return *dialogPanel; }
    AdjustToolBar& GetAdjustToolBar() { return *adjustToolBar; }
    SimplifiedAdjustToolBar& GetSimplifiedAdjustToolBar() { return *simplifiedAdjustToolBar; }
    MenuButton& GetMenuButton() { return *menuButton; }
    NewsInfoButton& GetNewsButton() { return *newsButton; }
    LyricEditorComponent& GetLyricEditor() { return *lyricEditor; }
    GlobalParameterPanel& GetGlobalParameterPanel() { return *globalParameterPanel; }
    ObjectPropertyPanel& GetPropertyPanel() { return *propertyPanel; }
    ProgressComponent& GetProgress() { return *progress; }
    juce::URL::DownloadTask* GetInstallerDownload() const { return installerDownload.get(); }
    juce::AlertWindow* GetUpdateQuestion() const { return updateQuestion.getComponent(); }
    juce::CallOutBox* GetNewsBox() const { return newsBox.getComponent(); }
    NewsList& GetNewsList() { return *newsList; }
    bool IsFetchingNews() const { return newsRequests.GetPendingCount() > 0; }
    bool IsCheckingForUpdate() const { return updateRequests.GetPendingCount() > 0; }
    bool IsStartingInstallerDownload() const { return installerRequests.GetPendingCount() > 0; }
    juce::Range<int> GetRecommendedTempo() const { return voiceData.RecommendedTempo(); }
    const std::vector<SpeakerInformation_V2>& GetSpeakers() const { return speakers; }
    int GetPositionRefreshCount() const { return positionRefreshes; }

    // Milliseconds between play-position refreshes.
    int positionRefreshInterval = 40;

private:
    void PanelButtonClicked(int button);
    void ApplyCurrentVoice(const juce::ValueTree& voiceInformation);
    void ShowNoVoiceLoaded();
    void ResumeProgress();
    void PollProgress();
    // On the message thread: shows the progress of a download that has started.
    void ShowInstallerDownload(std::unique_ptr<juce::URL::DownloadTask> started);
    void PollInstallerDownload();
    void DropInstallerDownload();
    void RefreshPosition(bool force);
    ContentSelectionPanels SelectionPanels();
    void FetchNews();
    void OfferUpdate(bool newer, const juce::String& offered, bool automatic);
    bool IsStopped();
    bool IsRecording();
    void SelectEditMode(int mode);
    void SelectEditTool(int tool);
    int PlayPositionTick();
    bool EditMeasures(bool insert, int count);
    void ShowMeasuresDialog(bool insert);
    void ShowTuningPitchDialog();
    void UndoOrRedo(bool redo);
    bool LoadSongData(const juce::URL& file, bool qsp);
    bool LoadSingerTrack(uint64_t entry, bool qsp);
    void MidiImportChosen(int result);
    void ChosenForAction(const juce::File& chosen, bool save, const juce::StringArray& extensions,
                         const std::function<bool(const juce::File&)>& action, const juce::String& failure);
    void ShowError(const juce::String& text);
    // Runs the action on the file; a failure it did not explain itself gets the failure text.
    void RunSayingFailure(const std::function<bool(const juce::File&)>& action, const juce::File& file,
                          const juce::String& failure);

    IHostPlaybackRequests* hostPlayback;
    IAudioProcessor& processor;
    IMidiRecorder* midiRecorder = nullptr;
    SpeakerDataDownloadManager& downloadManager;
    std::unique_ptr<SpeakerSelectionBox> voiceBox;
    std::vector<SpeakerInformation_V2> speakers;
    ContentVoiceData voiceData;
    std::unique_ptr<plugincontent::ControlPanel> controlPanel;
    std::unique_ptr<MainPanel> mainPanel;
    std::unique_ptr<StatusBar> statusBar;
    std::unique_ptr<LoadingSpinnerComponent> loadingSpinner;
    std::unique_ptr<DialogBasePanel> dialogPanel;
    std::unique_ptr<AdjustToolBar> adjustToolBar;
    std::unique_ptr<SimplifiedAdjustToolBar> simplifiedAdjustToolBar;
    ContentPanelButtons panelButtons;
    std::unique_ptr<MenuButton> menuButton;
    std::unique_ptr<NewsInfoButton> newsButton;
    std::unique_ptr<NewsList> newsList;
    std::unique_ptr<LyricEditorComponent> lyricEditor;
    std::unique_ptr<GlobalParameterPanel> globalParameterPanel;
    std::unique_ptr<ObjectPropertyPanel> propertyPanel;
    bool hostTempoAvailable;
    bool tempoSync;
    std::unique_ptr<ProgressComponent> progress;
    std::unique_ptr<juce::URL::DownloadTask> installerDownload;
    juce::Component::SafePointer<juce::AlertWindow> updateQuestion;
    juce::Component::SafePointer<juce::CallOutBox> newsBox;
    juce::SharedResourcePointer<Clipboard> clipboard;
    int positionRefreshes = 0;
    int failuresShown = 0;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<nwsynthesisdata::NWSynthesisDataManager> importData;
    std::unique_ptr<MidiImportSettingComponent> midiImportDialog;
    std::unique_ptr<MidiPreview> midiImportFile;
    // A WAV export followed by the progress overlay, and whether its Cancel was pressed.
    bool followingWavExport = false;
    bool wavExportCancelled = false;
    BackgroundRequests newsRequests;
    BackgroundRequests updateRequests;
    BackgroundRequests installerRequests;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginContent)
    JUCE_DECLARE_NON_COPYABLE(PluginContent)
};
