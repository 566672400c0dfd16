/*
 * Assembles the main window and keeps its parts in step: the constructor builds the audio
 * controller, project, menus, panels, web service and backups so that each part finds what it
 * needs, and the destructor takes them down in an order of its own. Play-control events reach the
 * panels through the relay, while changes of the graph, undo history, controller and audio device
 * arrive in changeListenerCallback, which swaps the editor shown and refreshes the track rows. The
 * audio device's callbacks pass to the audio controller. Callbacks can come while a member is not
 * yet made or already reset, hence the many null tests.
 */
#include "app/host/MainComponent.h"

#include <sys/stat.h>

#include "app/common/AppVersion.h"
#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/common/StartUpSettings.h"
#include "app/hosteditor/SingerEditor.h"
#include "app/hosteditor/SingerPluginContent.h"
#include "app/host/DemoContent.h"
#include "app/host/ProjectPrompts.h"
#include "app/preferences/PreferenceComponent.h"
#include "app/processor/SingerProcessor.h"
#include "app/reporter/CrashReporterSetup.h"
#include "app/trackview/EventDisplayContent.h"
#include "app/translations/Translations.h"
#include "app/voicelibrary/SavedVoiceCatalogue.h"
#include "platform/FolderTree.h"

namespace cantelo {

namespace {

constexpr int kDemoPollMilliseconds = 20;
// 60 * 1000 / 20 gives 3000 ticks; as it is derived from the poll interval, changing that interval
// keeps the limit at a minute.
constexpr int kDemoWaitTicks = 60 * 1000 / kDemoPollMilliseconds;  // a minute for the voice to load
constexpr const char* kApplicationName = "Cantelo";
constexpr const char* kNoDeviceText = "No audio output device is open.";
constexpr double kRateWithoutDevice = 48000.0;
// For the layout manager a positive size is in pixels and a negative one a share of the total
// height: with 800 pixels to divide, -0.25 asks for 200 and -0.99 allows 792.
constexpr double kTrackViewMinimum = 44.0, kTrackViewMaximum = -0.99, kTrackViewPreferred = -0.25;
constexpr double kResizerHeight = 3.0;
constexpr double kEditorMinimum = 400.0, kEditorMaximum = -0.99, kEditorPreferred = 540.0;

}  // namespace

MainComponent::MainComponent(juce::ApplicationCommandManager& commands, bool initialiseNewProject)
    : MainComponent(commands, initialiseNewProject, Options{}) {}

MainComponent::MainComponent(juce::ApplicationCommandManager& commands, bool initialiseNewProject, Options options)
    : lookAndFeel(LookAndFeel_NW::IsDarkColourMode(Config::GetInstance().GetColorMode())), commandManager(commands) {
    Config& config = Config::GetInstance();
    // Tested before anything below could write the settings file, whose presence would make a
    // first start look like a later one. The answer chooses between installing and recording the
    // demo voice here, and decides on the demo song further down.
    firstStart = !config.GetSettingsFile().existsAsFile();
    CreateTemporaryFolder();
    crashReporter = CreateCrashReporterIfAllowed(
        config, {kApplicationName, kApplicationVersion, DefaultFolders::Get().GetLogFolder()});
    if (firstStart) DemoContent::InstallVoice(DemoContent::Folder(), config.GetVoicesDirectory());
    else DemoContent::RecordInstalledVoice(DemoContent::Folder(), config.GetVoicesDirectory());
    // The catalogue is filled before the web service and the audio controller are given it.
    FillVoiceCatalogue();
    webService = std::make_unique<HostWebService>(catalogue, *this, *this, WebServiceHooks());

    // The stored defaults have to be loaded before the metronome setting is read from them below.
    DefaultSettings::GetInstance().FromString(config.GetDefaultSettings());
    audioController = std::make_unique<AudioController>(crashReporter, catalogue, *this);
    audioController->SetSongEditorFactory(SingerEditor::MakeFactory(commandManager, *audioController));
    audioController->SetMetronome(DefaultSettings::GetInstance().GetBool(DefaultSettings::Metronome), false);
    project = std::make_unique<HostProject>(*audioController, MakeProjectPrompts(*this));
    project->GetRecentFiles().restoreFromString(config.GetRecentFiles());
    ShowLoadMessages();
    hostCommands = std::make_unique<HostCommands>(*this);
    mainMenu = std::make_unique<MainMenu>(*this, commandManager);
    exports = std::make_unique<ExportLaunchers>(*this, audioController);
    // The launchers keep a reference to the audioController pointer itself, not to the object, so
    // the destructor resets them while that pointer is still set.
    imports = std::make_unique<ImportLaunchers>(*this, audioController);
    audioController->AddPlayControlListener(&relay);
    audioController->addChangeListener(this);
    audioController->GetGraph().addChangeListener(this);
    audioController->GetUndoManager().addChangeListener(this);
    deviceManager.addChangeListener(this);

    UseInterfaceFont();
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    juce::Typeface::clearTypefaceCache();
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        juce::Desktop::getInstance().getComponent(i)->sendLookAndFeelChange();
    // Comes before the panels are made, so that texts they look up while being built are already
    // in the chosen language.
    SetUpTranslations(config.GetDisplayLanguage());

    controlPanel = std::make_unique<ControlPanel>(*audioController, commandManager);
    controlPanel->mayPlay = [this] { return MayPlay(); };
    addAndMakeVisible(*controlPanel);
    // The relay has been listening since before the panels were made, and they are reset one by
    // one at the end, so each handler tests the panel it is about to use.
    relay.onPosition = [this](double seconds) {
        if (controlPanel != nullptr) controlPanel->SetTimeText(seconds);
        if (trackPanel != nullptr) trackPanel->SetPlayPosition(seconds);
    };
    relay.onPlayState = [this](bool playing) {
        if (controlPanel != nullptr) controlPanel->SetPlayState(playing);
    };
    relay.onLoopState = [this](bool on) {
        if (controlPanel != nullptr) controlPanel->SetLoopState(on);
    };
    relay.onMetronomeState = [this](bool on) {
        if (controlPanel != nullptr) controlPanel->SetMetronomeState(on);
    };

    // The panel is given the address of the web service's download manager, so the service must
    // exist first and be reset later than the panel.
    trackPanel = std::make_unique<TrackPanel>(*audioController, *audioController, commandManager,
                                              TrackVoiceSources{&catalogue, &webService->GetDownloadManager()});
    addAndMakeVisible(*trackPanel);
    trackPanel->GetEventArea().GetContent().onScoreFileDropped = [this](const juce::File& file) {
        if (imports != nullptr) imports->ImportPath(file.getFullPathName());
    };
    // These callbacks use trackPanel without a test; the destructor therefore replaces them with
    // empty ones before it resets the panel.
    project->SetViewState({[this](juce::ValueTree status) { trackPanel->StoreGUIStatus(status); },
                           [this](const juce::ValueTree& status) { trackPanel->RestoreGUIStatus(status); }});
    editorPanel = std::make_unique<EditorPanel>(commandManager);
    addAndMakeVisible(*editorPanel);
    addAndMakeVisible(resizerBar);
    // The indices 0, 1 and 2 match the order of the rows array in resized: tracks, resizer bar,
    // editor.
    layout.setItemLayout(0, kTrackViewMinimum, kTrackViewMaximum, kTrackViewPreferred);
    layout.setItemLayout(1, kResizerHeight, kResizerHeight, kResizerHeight);
    layout.setItemLayout(2, kEditorMinimum, kEditorMaximum, kEditorPreferred);
    const juce::Component::SafePointer<MainComponent> self(this);
    // The editor's view is read from the editor shown, so it is stored before SetNode(nullptr)
    // lets go of it. Removing a track that is not being shown leaves the editor alone. editorPanel
    // is tested because the destructor resets it before the audio controller.
    audioController->onRemovingTrackNode = [self](juce::AudioProcessorGraph::Node* node) {
        if (self == nullptr || self->editorPanel == nullptr || self->editorPanel->GetNode() != node) return;
        self->StoreEditorState();
        self->editorPanel->SetNode(nullptr);
    };
    statusBar = std::make_unique<StatusBar>();
    addAndMakeVisible(*statusBar);

    // Set before UpdateDeviceMessage reads it. A caller that drives the graph itself needs no
    // device, so then no warning is shown and MayPlay does not refuse.
    callerDrivesGraph = !options.openAudioDevice;
    // Opening a device leads to prepareToPlay, which passes the block size and rate on only if the
    // audio controller already exists.
    if (options.openAudioDevice) OpenAudioDevice();
    UpdateDeviceMessage();

    // Tracks are wired to the graph's two outputs as they are added, so the graph is
    // prepared for them even when no device did it.
    if (!HasAudioDevice()) audioController->PrepareToPlay(AudioController::kDefaultBlockSize, kRateWithoutDevice);
    if (initialiseNewProject) {
        audioController->InitializeNewProject();
        if (firstStart)
            StartDemoSong();
        else
            project->SelectFirstSongTrack();
    }
    // Started only now that the track panel exists, since the service's hooks refresh it.
    webService->Start();
    // Setting the size calls resized, which places the rows only when both the track panel and the
    // editor panel are there.
    setSize(kInitialWidth, kInitialHeight);
    // The state is fetched through project at each call, so backups must go before project does;
    // the destructor resets them first of all its members.
    backups = std::make_unique<ProjectBackups>([this] { return project->GetProjectState(); },
                                               [] { return Config::GetInstance().GetBackupDirectory(); });
    backups->Start();
}

MainComponent::~MainComponent() {
    Config::GetInstance().SetRecentFiles(project->GetRecentFiles().toString());
    backups.reset();
    if (auto* dialog = mainMenu->GetActiveDialog()) dialog->exitModalState(0);
    // The prompt deletes itself when it is dismissed, which leaves this pointer null and the
    // delete without effect; only a prompt still open is deleted here.
    delete devicePrompt.getComponent();
    mainMenu.reset();
    exports.reset();
    imports.reset();
    stopTimer();
    // The editor lets go of its track's node while the audio controller that owns the graph still
    // exists.
    if (editorPanel != nullptr) editorPanel->SetNode(nullptr);
    relay.Flush();
    audioController->RemovePlayControlListener(&relay);
    // Broadcasters keep plain pointers to their listeners, so this one is taken off each of them
    // before the members its callback uses are reset.
    audioController->removeChangeListener(this);
    audioController->GetGraph().removeChangeListener(this);
    audioController->GetUndoManager().removeChangeListener(this);
    deviceManager.removeChangeListener(this);

    // The settings are read while the device is still open. createStateXml gives null when no
    // device settings were explicitly chosen, and a stored file then stays as it was.
    if (const std::unique_ptr<juce::XmlElement> state = deviceManager.createStateXml())
        state->writeTo(Config::GetInstance().GetHostDataDirectory().getChildFile(kDeviceSettingsFileName));
    // Stops the device's callbacks, so that no audio block is asked for while the audio controller
    // is being destroyed below.
    shutdownAudio();
    // Another host of this user may have recorded into it.
    if (temporaryFolderUse.IsLastUser())
        cantelo::platform::RemoveFolderTree(TemporaryFolder().getFullPathName().toStdString());

    // The panels go before the engine they show, and the look-and-feel stops being the
    // default before it goes.
    controlPanel.reset();
    project->SetViewState({});
    trackPanel.reset();
    editorPanel.reset();
    webService.reset();
    statusBar.reset();
    hostCommands.reset();
    project.reset();
    audioController.reset();
    crashReporter.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

juce::File MainComponent::TemporaryFolder() { return AudioController::TemporaryFolder(); }

std::string MainComponent::TemporaryFolderUseName() {
    // Hosts working in the same temporary folder arrive at the same name, which is what lets the
    // destructor tell whether it is the last user. Hashing the path keeps its separators out of
    // the name.
    return "Cantelo_temporary_folder_" +
           juce::String::toHexString(TemporaryFolder().getFullPathName().hashCode64()).toStdString();
}

void MainComponent::CreateTemporaryFolder() {
    const juce::File folder = TemporaryFolder();
    // Leaves access to the owner alone. createDirectory also succeeds for a folder that already
    // exists, so an existing one has its mode set again at each start.
    if (folder.createDirectory().wasOk()) chmod(folder.getFullPathName().toRawUTF8(), S_IRWXU);
}

void MainComponent::FillVoiceCatalogue() {
    const juce::File voices = Config::GetInstance().GetVoicesDirectory();
    catalogue.installRoots.entries[0] = voices.getFullPathName();
    ReadSavedVoiceCatalogue(voices, catalogue);
    DemoContent::AddToCatalogue(DemoContent::Folder(), voices, catalogue);
}

HostWebService::Hooks MainComponent::WebServiceHooks() {
    HostWebService::Hooks hooks;
    // Adds the demo voice again after the service has filled the catalogue, as FillVoiceCatalogue
    // does at start-up.
    hooks.onCatalogueFilled = [this] {
        DemoContent::AddToCatalogue(DemoContent::Folder(), Config::GetInstance().GetVoicesDirectory(), catalogue);
    };
    hooks.onVoicesChanged = [this] {
        if (trackPanel != nullptr) trackPanel->Refresh(false);
    };
    // Tracks that lacked a voice are reloaded before the rows are read again, so that the rows
    // show the outcome. The service is reset after the track panel, so the panel may already be
    // gone here.
    hooks.onVoiceDownloaded = [this] {
        if (audioController != nullptr) audioController->ReloadTracksWithoutVoice();
        if (trackPanel != nullptr) trackPanel->Refresh(false);
    };
    return hooks;
}

void MainComponent::CheckForUpdate(bool atStartUp) { webService->GetUpdateCheck().CheckForUpdate(atStartUp); }

void MainComponent::UseInterfaceFont() {
    juce::MemoryBlock bytes;
    // A missing, unreadable or empty font file leaves the look-and-feel's typeface as it is.
    if (Config::GetInstance().GetFontFile().loadFileAsData(bytes) && bytes.getSize() > 0)
        lookAndFeel.SetTypeface(bytes.getData(), bytes.getSize());
}

void MainComponent::OpenAudioDevice() {
    const juce::File stored = Config::GetInstance().GetHostDataDirectory().getChildFile(kDeviceSettingsFileName);
    std::unique_ptr<juce::XmlElement> state;
    juce::MemoryBlock bytes;
    // A file that is missing, too large or unreadable leaves the state null, and setAudioChannels
    // then opens the default device. The size is checked before the file is loaded. No input
    // channels are requested, only two outputs.
    if (stored.existsAsFile() && stored.getSize() <= static_cast<juce::int64>(kMaxDeviceSettingsBytes) &&
        stored.loadFileAsData(bytes))
        state = ReadDeviceSettings(bytes.getData(), bytes.getSize());
    setAudioChannels(0, 2, state.get());
}

bool MainComponent::HasAudioDevice() { return deviceManager.getCurrentAudioDevice() != nullptr; }

// Lasts as long as the device is missing, under the passing messages.
void MainComponent::UpdateDeviceMessage() {
    const bool missing = !HasAudioDevice() && !callerDrivesGraph;
    if (statusBar != nullptr)
        statusBar->SetStandingMessage(StatusBar::Kind::Warning, missing ? TRANS(kNoDeviceText) : juce::String());
}

// Without a device the transport would run silently with its clock standing still, so
// Play is refused: it says why and offers the page where a device is chosen.
bool MainComponent::MayPlay() {
    if (HasAudioDevice() || callerDrivesGraph) return true;
    ShowStatusMessage(StatusBar::Kind::Warning, TRANS(kNoDeviceText), 0);
    // A second Play while the prompt is open repeats the status message but does not stack another
    // window.
    if (devicePrompt != nullptr) return false;
    auto* prompt = new juce::AlertWindow(kApplicationName,
                                         TRANS(kNoDeviceText) + "\n" + TRANS("Choose an output device in the Audio preferences."),
                                         juce::MessageBoxIconType::WarningIcon, this);
    prompt->addButton(TRANS("Audio Preferences..."), 1, juce::KeyPress(juce::KeyPress::returnKey));
    prompt->addButton(TRANS("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    devicePrompt = prompt;
    const juce::Component::SafePointer<MainComponent> self(this);
    // The call returns at once and the answer comes later, perhaps when this window has gone, so
    // self is tested. The last argument makes the prompt delete itself on closing, which is why
    // nothing here frees it.
    prompt->enterModalState(true, juce::ModalCallbackFunction::create([self](int result) {
                                if (self != nullptr && result == 1) self->mainMenu->ShowPreferences(PreferenceComponent::Audio);
                            }),
                            true);
    return false;
}

bool MainComponent::IsPlaying() const { return audioController != nullptr && audioController->IsPlaying(); }

// The demo track takes the default installed voice (the demo voice) at once, so that the
// song can be loaded as soon as the voice's check is over.
void MainComponent::StartDemoSong() {
    auto* track = audioController->GetSingerProcessor(0);
    if (track == nullptr) return;
    track->LoadStateInformation(true);
    audioController->SetSelected(0, true);
    ShowEditorOfSelectedTrack();
    demoWaitTicks = 0;
    startTimer(kDemoPollMilliseconds);
}

void MainComponent::timerCallback() {
    auto* track = audioController != nullptr ? audioController->GetSingerProcessor(0) : nullptr;
    Singer* singer = track != nullptr ? track->GetSinger() : nullptr;
    // Gives up when the track or its singer has gone, or on tick 3001, one past the limit of 3000.
    if (singer == nullptr || ++demoWaitTicks > kDemoWaitTicks) {
        stopTimer();
        return;
    }
    if (singer->IsVoiceCheckRunning()) return;
    // The timer stops before the song is loaded, so loading is tried once, whether it succeeds or
    // not. The undo history is cleared after a success, so that Undo does not take the demo song
    // away.
    stopTimer();
    if (DemoContent::LoadSong(*track, DemoContent::Folder())) audioController->GetUndoManager().clearUndoHistory();
}

void MainComponent::prepareToPlay(int samplesPerBlockExpected, double sampleRate) {
    if (audioController != nullptr) audioController->PrepareToPlay(samplesPerBlockExpected, sampleRate);
}

void MainComponent::getNextAudioBlock(const juce::AudioSourceChannelInfo& info) {
    // The buffer is silenced first because nothing else fills it when the controller is missing or
    // the graph is in non-realtime mode. In that mode the graph is being rendered outside the
    // device's clock, and the device callback must not process it as well.
    info.clearActiveBufferRegion();
    if (audioController != nullptr && !audioController->GetGraph().isNonRealtime())
        audioController->ProcessBlock(info);
}

void MainComponent::releaseResources() {
    if (audioController != nullptr) audioController->GetGraph().releaseResources();
}

void MainComponent::ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int value) {
    if (statusBar != nullptr) statusBar->SetMessage(kind, text, value);
}

void MainComponent::ClearStatusMessage(int value) {
    if (statusBar != nullptr) statusBar->ClearMessageOf(value);
}

// The view of the editor shown goes to the next one shown, so that moving between song
// tracks keeps the edit mode, the panels and the visible range.
void MainComponent::ShowEditorOfSelectedTrack() {
    if (audioController == nullptr || editorPanel == nullptr) return;
    // Must come before SetNode, which may replace the editor the view is read from.
    StoreEditorState();
    bool changed = false;
    editorPanel->SetNode(audioController->GetSelectedSongTrackNode().get(), changed);
    // Only a newly shown editor receives the stored view; for an unchanged one this would be
    // pointless work. When the selection has no song editor, lastEditorState keeps the last view
    // until a song track is shown again.
    if (SingerEditor* editor = GetSongEditor(); changed && editor != nullptr)
        editor->RestoreGUIStatus(lastEditorState);
}

void MainComponent::StoreEditorState() {
    if (SingerEditor* editor = GetSongEditor()) editor->StoreGUIStatus(lastEditorState);
}

SingerEditor* MainComponent::GetSongEditor() const {
    // The cast gives null both when no editor is shown and when the one shown is of another type,
    // so callers treat the two cases alike.
    return editorPanel != nullptr ? dynamic_cast<SingerEditor*>(editorPanel->GetEditor()) : nullptr;
}

bool MainComponent::IsCurrentEditMode(int mode) const {
    SingerEditor* editor = GetSongEditor();
    // Without a song editor the answer is false for every mode, so no mode counts as current.
    return editor != nullptr && editor->GetContent().GetControlPanelStatus().GetEditMode() == mode;
}

bool MainComponent::IsCurrentEditTool(int tool) const {
    SingerEditor* editor = GetSongEditor();
    return editor != nullptr && editor->GetContent().GetControlPanelStatus().editTool == tool;
}

// A changed graph or undo history may have changed the set of tracks, so the track view
// makes its rows again; the controller's own changes keep the rows and re-read them.
void MainComponent::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == &deviceManager) UpdateDeviceMessage();
    // Runs for every source, since any of these changes may alter which track is selected or
    // whether its node still exists.
    ShowEditorOfSelectedTrack();
    if (trackPanel != nullptr && audioController != nullptr) {
        if (source == &audioController->GetGraph() || source == &audioController->GetUndoManager())
            trackPanel->Refresh(true);
        else if (source == audioController.get())
            trackPanel->Refresh(false);
        // A track an import added goes where the user sees it: selected, its editor shown
        // and its row scrolled into the view.
        if (const int imported = imports != nullptr ? imports->TakeFirstImportedTrack() : -1; imported >= 0) {
            // TakeFirstImportedTrack reports an import once and then gives -1, so a change message
            // caused by this selection does not select the track again. The editor call above used
            // the old selection, hence the second one, and the rows are re-read to show the new
            // one before scrolling.
            audioController->SetSelected(imported, true);
            ShowEditorOfSelectedTrack();
            trackPanel->Refresh(false);
            trackPanel->ScrollToTrack(imported);
        }
    }
    repaint();
}

bool MainComponent::IsEditorActive() const {
    // The argument true also counts focus held by a child, such as a control inside the editor.
    return editorPanel != nullptr && editorPanel->hasKeyboardFocus(true);
}

bool MainComponent::PerformCommand(const juce::ApplicationCommandTarget::InvocationInfo& info) {
    return hostCommands->Perform(info);
}

void MainComponent::UpdateWindowTitle() { project->UpdateWindowTitle(); }

// A project's song tracks that sing with another voice, or whose stored data could not
// be read, are named to the user once per load.
void MainComponent::ShowLoadMessages() {
    const juce::Component::SafePointer<MainComponent> self(this);
    // Callers pass the untranslated text, which NEEDS_TRANS merely marks; TRANS looks it up when
    // the message is shown, so a language chosen since then applies. The lambda is copied into
    // both handlers and holds a safe pointer, which gives null for the parent once this window has
    // gone.
    const auto show = [self](const juce::String& text, const juce::String& tracks) {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, kApplicationName,
                                               TRANS(text) + "\n\n" + tracks, {}, self.getComponent());
    };
    audioController->onVoicesSubstituted = [show](const juce::String& tracks) {
        show(NEEDS_TRANS("The following tracks are assigned different voice libraries because the voice libraries "
                         "do not exist in the current environment."),
             tracks);
    };
    audioController->onTracksDamaged = [show](const juce::String& tracks) {
        show(NEEDS_TRANS("Failed to load the following tracks because their stored data is damaged."), tracks);
    };
}

void MainComponent::handleCommandMessage(int commandId) {
    // Component command messages are delivered on the message thread, so the panel may be touched
    // here whichever thread posted the command.
    if (commandId != AudioController::kTrackUnfrozenCommand) return;
    if (trackPanel != nullptr) trackPanel->Refresh(false);
    ShowStatusMessage(StatusBar::Kind::Advice, TRANS("Track was unlocked."), 0);
}

void MainComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::ContentBackground));
    if (onPainted) onPainted();
}

void MainComponent::resized() {
    auto bounds = getLocalBounds();
    // Each bar is limited to the height still left: in a very low window the transport is served
    // first, the status bar gets the remainder and the rows may get nothing.
    if (controlPanel != nullptr) controlPanel->setBounds(bounds.removeFromTop(juce::jmin(kTransportHeight, bounds.getHeight())));
    if (statusBar != nullptr) statusBar->setBounds(bounds.removeFromBottom(juce::jmin(kStatusBarHeight, bounds.getHeight())));
    // The first true stacks the rows vertically and the second gives each the full width.
    juce::Component* rows[] = {trackPanel.get(), &resizerBar, editorPanel.get()};
    if (trackPanel != nullptr && editorPanel != nullptr)
        layout.layOutComponents(rows, 3, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), true, true);
}

void MainComponent::SetUpTranslations(const juce::String& languageCode) { Translations::InstallTranslations(languageCode); }

// The preferences send a look-and-feel change after storing a display language or
// colour mode; both are re-read here, before the children re-read their texts. The
// window title of a new project is such a text too.
void MainComponent::lookAndFeelChanged() {
    SetUpTranslations(Config::GetInstance().GetDisplayLanguage());
    // The project may not exist yet, or no longer, when a look-and-feel change arrives.
    if (project != nullptr) project->UpdateWindowTitle();
    const bool dark = LookAndFeel_NW::IsDarkColourMode(Config::GetInstance().GetColorMode());
    // The colours are set again only when the mode differs, so a change of language alone leaves
    // them untouched.
    if (dark != lookAndFeel.IsDarkMode()) lookAndFeel.SetColourMode(dark);
}

}  // namespace cantelo
