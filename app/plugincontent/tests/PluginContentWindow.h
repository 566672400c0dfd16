#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

#include "app/plugincontent/IAudioProcessor.h"
#include "app/plugincontent/PluginContent.h"
#include "app/editorstate/PluginStatus.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/webservice/FermataApiClient.h"
#include "app/widgets/ApplicationShortcutBlocker.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

class Singer;

// The command target of a plug-in editor: the plug-in command table with its default
// keys (Space alone plays, as outside an ARA view) and its rules read from the content
// when one is set; every command performed is recorded.
class PluginCommandTarget : public juce::ApplicationCommandTarget {
public:
    explicit PluginCommandTarget(bool araView = false);
    ~PluginCommandTarget() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& ids) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

    const bool araView;
    juce::ApplicationCommandManager manager;
    juce::Array<juce::CommandID> performed;
    PluginContent* content = nullptr;
};

// The processor side as a plug-in editor would give it: the editor's own playback moves
// the play status; every other call is recorded.
class TestAudioProcessor : public IAudioProcessor {
public:
    TestAudioProcessor(Singer& singer, PluginStatus& status) : singer(singer), status(status) {}

    void GetState(juce::MemoryBlock& destination) override;
    // The state file holds the state bytes; what a load or SetState reads is kept.
    bool SaveStateToFile(const juce::File& file) override {
        calls.push_back("save " + file.getFileName().toStdString());
        if (!saveSucceeds) return false;
        juce::MemoryBlock state;
        GetState(state);
        return file.replaceWithData(state.getData(), state.getSize());
    }
    bool SetState(juce::InputStream& input) override {
        calls.push_back("set state");
        stateRead.reset();
        input.readIntoMemoryBlock(stateRead);
        return stateTaken;
    }
    bool LoadStateFromFile(const juce::String& path) override {
        calls.push_back("load " + path.toStdString());
        stateRead.reset();
        return juce::File(path).loadFileAsData(stateRead) && stateTaken;
    }
    void SetTempoSync(bool on) override { calls.push_back(on ? "sync on" : "sync off"); }
    void StartPlayback() override { status.StartEditorPlayback(); }
    void StopPlayback() override { status.Stop(); }

    std::vector<std::string> calls;
    bool saveSucceeds = true;
    bool stateEmpty = false;  // as the ARA editor's with no track bound
    // Whether the state read is taken.
    bool stateTaken = true;
    juce::MemoryBlock stateRead;

private:
    Singer& singer;
    PluginStatus& status;
};

// A song track and the voice catalogue that lists its voice.
struct PluginSongTrack {
    std::unique_ptr<Singer> singer;
    std::vector<SpeakerInformation_V2> speakers;
};

// The piano roll's test song cut to 32 notes on the stand-in engine, its voice listed
// under a speaker with recommended notes C4-D5 and tempos 60-180.
PluginSongTrack MakeStandInPluginTrack();
// A song of the given number of notes, eighths apart, on the stand-in engine.
PluginSongTrack MakeLongStandInPluginTrack(int notes);

// Stands in for a plug-in editor: a window holding the content of a real song track with
// a real command manager, download manager (whose service does not answer) and status.
class PluginContentWindow : public TestWindow {
public:
    PluginContentWindow(PluginSongTrack track, int width = 1024, int height = 576, bool dark = true,
                        bool hostTempoAvailable = false, bool tempoSync = false, bool araView = false);
    ~PluginContentWindow() override;

    // A new content over the same track (the old one goes first).
    void Reopen();
    PluginContent& Content() { return *content; }
    Singer& Track() { return *track.singer; }
    void Key(const juce::KeyPress& key);
    void DoubleClick(juce::Component& target);
    void resized() override;
    // As the plug-in editors do when asked: the stored display language's texts.
    void lookAndFeelChanged() override;

    PluginCommandTarget commands;
    PluginStatus status{true};
    juce::MidiKeyboardState keyboardState;
    FermataApiClient client;
    SpeakerDataDownloadManager downloads;
    PluginSongTrack track;
    TestAudioProcessor processor;
    bool hostTempoAvailable;
    bool tempoSync;
    std::unique_ptr<PluginContent> content;
    std::unique_ptr<ApplicationShortcutBlocker> shortcutBlocker;
    int guiStatusChanges = 0;
    bool followDisplayLanguage = false;
    int lookAndFeelChanges = 0;
};

}  // namespace cantelo
