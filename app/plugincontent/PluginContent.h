#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/document/Clipboard.h"
#include "app/document/VoiceCatalogueRecords.h"
#include "app/editorbase/StatusBar.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/songview/SongEditorContent.h"

namespace cantelo {

class ApplicationShortcutBlocker;
class DialogBasePanel;
class ExportSettingComponent;
class MidiImportSettingComponent;
class IAudioProcessor;
class IHostPlaybackRequests;
class IMidiRecorder;
class MenuButton;
class NewsInfoButton;
class NewsList;
class PluginDialogs;
class PluginExports;
class PluginFileMenu;
class PluginImports;
class PluginNews;
class PluginUpdates;
class PluginVoiceChoice;
class ProgressComponent;
class SpeakerDataDownloadManager;
class SpeakerSelectionBox;
class TrackRenders;

namespace plugincontent {
class ControlPanel;
}
}  // namespace cantelo

namespace nwsynthesisdata {
class NWSynthesisDataManager;
}

namespace cantelo {

// The song editor as both plug-ins show it: one component filling the plug-in window
// with every panel of one song track — the voice box and tool column at the left, the
// top bar with the mark-lane and side-panel buttons, the adjust tool bar, the news and
// menu buttons, the main panel, the side panels, the status line, and over everything
// the progress overlay, the loading indicator and the dialog layer. It is the status
// bar container of its panels and follows the processor's commands, which the plug-in
// editor posts to it; it reaches the processor only through IAudioProcessor. Its jobs
// beyond the song editor every program shows are classes it owns, reached through the
// operations below: the voice box's requests, imports, exports, the file menu, the edit
// and export dialogs, the track's renders, the update check and the news.
class PluginContent : public SongEditorContent, public juce::MultiTimer, public StatusBarContainer {
public:
    enum TimerId { FocusTimer = 2, PositionTimer = 4 };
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
    // A failure in the status line, counted so that a file action says its own failure
    // only once.
    void ShowError(const juce::String& text);
    // Whether the Export menu is enabled: not recording, no freeze or export rendering, a
    // voice loaded and not being checked.
    bool CanExport();
    static const juce::StringArray& ImportExtensions();
    // What the last import dialog or project read left, kept until the next one.
    nwsynthesisdata::NWSynthesisDataManager* GetImportData() const;
    MidiImportSettingComponent* GetMidiImportDialog() const;
    juce::FileChooser* GetFileChooser() const;

    // AbstractPanelController
    void PanelStatusChanged() override;
    void PlayPositionRequested(double seconds) override;
    // StatusBarContainer
    void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int tag) override;
    void ClearStatusMessage(int tag) override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;
    void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) override;
    void VoiceHashCheckCompleted(bool passed) override;
    void timerCallback(int timerId) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void handleCommandMessage(int id) override;
    // What the voice box asks (PluginVoiceChoice answers it).
    void DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice);
    bool SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice);
    bool GetVoiceDownloadState(const VoiceInformation_V2& voice);
    int GetAssetDownloadState(const VoiceInformation_V2& voice);
    void DeleteVoice(const std::vector<VoiceInformation_V2>& voices);
    juce::StringArray GetLoadedVoiceFiles();

    // Read by the editors and by tests.
    plugincontent::ControlPanel& GetControlPanel() { return *controlPanel; }
    StatusBar& GetStatusBar() { return *statusBar; }
    SpeakerSelectionBox& GetVoiceBox() { return *voiceBox; }
    DialogBasePanel& GetDialogPanel() { return *dialogPanel; }
    MenuButton& GetMenuButton() { return *menuButton; }
    NewsInfoButton& GetNewsButton() { return *newsButton; }
    ProgressComponent& GetProgress() { return *progress; }
    juce::URL::DownloadTask* GetInstallerDownload() const;
    juce::AlertWindow* GetUpdateQuestion() const;
    juce::CallOutBox* GetNewsBox() const;
    NewsList& GetNewsList();
    bool IsFetchingNews() const;
    bool IsCheckingForUpdate() const;
    bool IsStartingInstallerDownload() const;
    const std::vector<SpeakerInformation_V2>& GetSpeakers() const { return speakers; }
    int GetPositionRefreshCount() const { return positionRefreshes; }

    // Milliseconds between play-position refreshes.
    int positionRefreshInterval = 40;

private:
    void ApplyVoiceData(const juce::ValueTree& voiceInformation) override;
    // In this content's own status line.
    void ShowStatus(StatusBar::Kind kind, const juce::String& text, int value = 0) override;
    void LoadingSpinnerShown() override;
    // The keys go to the content again after an edit.
    void UndoHistoryChanged() override;
    void RefreshPosition(bool force);
    bool IsRecording();
    void SelectEditMode(int mode);
    void SelectEditTool(int tool);
    bool EditMeasures(bool insert, int count);
    void ShowMeasuresDialog(bool insert);
    void ShowTuningPitchDialog();
    void UndoOrRedo(bool redo);

    IHostPlaybackRequests* hostPlayback;
    IAudioProcessor& processor;
    IMidiRecorder* midiRecorder = nullptr;
    SpeakerDataDownloadManager& downloadManager;
    std::unique_ptr<PluginVoiceChoice> voiceChoice;
    std::unique_ptr<PluginDialogs> dialogs;
    std::unique_ptr<SpeakerSelectionBox> voiceBox;
    std::vector<SpeakerInformation_V2> speakers;
    std::unique_ptr<plugincontent::ControlPanel> controlPanel;
    std::unique_ptr<StatusBar> statusBar;
    std::unique_ptr<DialogBasePanel> dialogPanel;
    std::unique_ptr<MenuButton> menuButton;
    std::unique_ptr<NewsInfoButton> newsButton;
    std::unique_ptr<PluginNews> news;
    bool hostTempoAvailable;
    bool tempoSync;
    std::unique_ptr<ProgressComponent> progress;
    juce::SharedResourcePointer<Clipboard> clipboard;
    int positionRefreshes = 0;
    std::unique_ptr<PluginFileMenu> fileMenu;
    std::unique_ptr<PluginImports> imports;
    std::unique_ptr<PluginExports> exports;
    std::unique_ptr<TrackRenders> renders;
    std::unique_ptr<PluginUpdates> updates;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginContent)
    JUCE_DECLARE_NON_COPYABLE(PluginContent)
};

}  // namespace cantelo
