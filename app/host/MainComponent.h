#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

#include "app/editorbase/StatusBar.h"
#include "app/host/ControlPanel.h"
#include "app/host/ExportLaunchers.h"
#include "app/host/HostCommands.h"
#include "app/host/HostProject.h"
#include "app/host/HostWebService.h"
#include "app/host/ImportLaunchers.h"
#include "app/host/MainMenu.h"
#include "app/host/ProjectBackups.h"
#include "app/host/PlayStateRelay.h"
#include "app/hostaudio/AudioController.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/reporter/SentryWrapper.h"
#include "app/trackview/EditorPanel.h"
#include "app/trackview/TrackPanel.h"
#include "app/voicelibrary/VoiceCatalogue.h"
#include "platform/SharedUse.h"

namespace cantelo {

class SingerEditor;

// The content of the host's main window and the owner of everything the program runs
// on: the audio device, the audio engine with its processor graph, the voice catalogue,
// the look-and-feel, the transport bar, the track view with the editor area below it
// and the status bar. Its constructor is the program's start-up, its destructor the clean-up.
class MainComponent : public juce::AudioAppComponent,
                      public StatusBarContainer,
                      public juce::ChangeListener,
                      private juce::Timer {
public:
    static constexpr int kTransportHeight = 40;
    static constexpr int kStatusBarHeight = 22;  // 1.5 lines of the default 15-pixel font
    static constexpr int kInitialWidth = 960;
    static constexpr int kInitialHeight = 720;
    static constexpr const char* kDeviceSettingsFileName = "device_settings.xml";

    struct Options {
        // Off in tests, which drive the graph by hand as the device would: they stand in
        // for the device, so nothing is missing and Play plays.
        bool openAudioDevice = true;
    };

    // With initialiseNewProject the project starts as the default project: a song track
    // and an audio track. On the program's first start (no settings file yet) the demo
    // voice is installed and the song track sings the demo song, selected.
    MainComponent(juce::ApplicationCommandManager& commandManager, bool initialiseNewProject);
    MainComponent(juce::ApplicationCommandManager& commandManager, bool initialiseNewProject, Options options);
    ~MainComponent() override;

    // juce::AudioSource, on the device's thread.
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;
    void releaseResources() override;

    // StatusBarContainer
    void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int value) override;
    void ClearStatusMessage(int value) override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The window title: the project's name, or "(New Project)", then " - Cantelo".
    void UpdateWindowTitle();
    bool IsPlaying() const;
    bool IsFirstStart() const { return firstStart; }
    // Whether the demo song still waits for the voice it is sung with.
    bool IsDemoSongPending() const { return isTimerRunning(); }
    bool HasAudioDevice();
    // Whether Play may start the transport: not without an output device, which it says
    // in the status bar and in a prompt that offers the Audio preferences.
    bool MayPlay();
    // The prompt of a refused Play while it shows, else null.
    juce::AlertWindow* GetDevicePrompt() const { return devicePrompt.getComponent(); }

    AudioController& GetAudioController() { return *audioController; }
    HostProject& GetProject() { return *project; }
    HostCommands& GetHostCommands() { return *hostCommands; }
    MainMenu& GetMainMenu() { return *mainMenu; }
    ExportLaunchers& GetExports() { return *exports; }
    ImportLaunchers& GetImports() { return *imports; }
    ProjectBackups& GetBackups() { return *backups; }
    SentryWrapper* GetCrashReporter() { return crashReporter.get(); }
    // Carries out a host command the main window received; true for every command.
    bool PerformCommand(const juce::ApplicationCommandTarget::InvocationInfo& info);
    // Whether the song editor shown below the track view has this edit mode or tool as
    // its current one; false while none is shown.
    bool IsCurrentEditMode(int mode) const;
    bool IsCurrentEditTool(int tool) const;
    // The song editor shown below the track view, or null.
    SingerEditor* GetSongEditor() const;
    // The view the last song editor shown left behind, which the next one takes over.
    const juce::ValueTree& GetLastEditorState() const { return lastEditorState; }
    ControlPanel* GetControlPanel() { return controlPanel.get(); }
    TrackPanel* GetTrackPanel() { return trackPanel.get(); }
    // The bar between the track view and the editor area.
    juce::StretchableLayoutResizerBar& GetTrackViewResizer() { return resizerBar; }
    // Whether keys go to the song editor below the track view.
    bool IsEditorActive() const;
    EditorPanel* GetEditorPanel() { return editorPanel.get(); }
    StatusBar* GetStatusBar() { return statusBar.get(); }
    PlayStateRelay& GetPlayStateRelay() { return relay; }
    const VoiceCatalogue& GetVoiceCatalogue() const { return catalogue; }
    HostWebService& GetWebService() { return *webService; }
    // Asks the web service for a newer release (quietly at start-up).
    void CheckForUpdate(bool atStartUp);
    LookAndFeel_NW& GetLookAndFeel() { return lookAndFeel; }
    juce::AudioDeviceManager& GetDeviceManager() { return deviceManager; }

    // Told after each paint (the start-up measurements wait for the first).
    std::function<void()> onPainted;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void handleCommandMessage(int commandId) override;

    // Installs the translation table of a display-language code for every TRANS.
    void SetUpTranslations(const juce::String& languageCode);

    // The program's temporary folder: private to the user (owner-only, made at start),
    // removed at the exit of the last of the user's hosts, which share it.
    static juce::File TemporaryFolder();
    // Makes it, owner-only, when it is missing.
    static void CreateTemporaryFolder();
    // The name of the share every running host holds in the temporary folder.
    static std::string TemporaryFolderUseName();

private:
    void FillVoiceCatalogue();
    HostWebService::Hooks WebServiceHooks();
    void UseInterfaceFont();
    void OpenAudioDevice();
    void UpdateDeviceMessage();
    void ShowEditorOfSelectedTrack();
    void StoreEditorState();
    void StartDemoSong();
    void ShowLoadMessages();
    // Waits for the demo track's voice, then loads the demo song.
    void timerCallback() override;

    LookAndFeel_NW lookAndFeel;
    juce::ApplicationCommandManager& commandManager;
    cantelo::platform::SharedUse temporaryFolderUse{TemporaryFolderUseName()};
    bool firstStart = false;
    bool callerDrivesGraph = false;
    std::unique_ptr<SentryWrapper> crashReporter;
    VoiceCatalogue catalogue;
    std::unique_ptr<HostWebService> webService;
    std::unique_ptr<AudioController> audioController;
    std::unique_ptr<HostProject> project;
    std::unique_ptr<HostCommands> hostCommands;
    std::unique_ptr<MainMenu> mainMenu;
    std::unique_ptr<ExportLaunchers> exports;
    std::unique_ptr<ImportLaunchers> imports;
    std::unique_ptr<ProjectBackups> backups;
    PlayStateRelay relay;
    juce::SharedResourcePointer<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<ControlPanel> controlPanel;
    std::unique_ptr<TrackPanel> trackPanel;
    juce::StretchableLayoutManager layout;
    juce::StretchableLayoutResizerBar resizerBar{&layout, 1, false};
    std::unique_ptr<EditorPanel> editorPanel;
    std::unique_ptr<StatusBar> statusBar;
    juce::ValueTree lastEditorState{"LastEditorState"};
    juce::Component::SafePointer<juce::AlertWindow> devicePrompt;
    int demoWaitTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};

}  // namespace cantelo
