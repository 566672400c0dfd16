#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/hosteditor/SingerEditor.h"
#include "app/hosteditor/SingerPluginContent.h"
#include "app/editorbase/StatusBar.h"
#include "app/editorbase/tests/SongEditorCommandTarget.h"
#include "app/processor/SingerProcessor.h"
#include "app/transport/IPlayControl.h"
#include "app/voicelibrary/VoiceCatalogue.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

// The transport as a host would give it, remembering what the editor asked of it.
class RecordingPlayControl : public IPlayControl {
public:
    void TransportPlay(bool play, bool) override { playing = play; }
    void TransportLoop(bool, bool) override {}
    void SetLoopRange(juce::Range<double>) override {}
    juce::Range<double> GetLoopRange() override { return {}; }
    void MovePosition(double delta) override { position += delta; }
    void MoveToStartPosition() override { position = 0.0; }
    void SetPlayPosition(double seconds) override { position = seconds; }
    double GetPlayPosition() override { return position; }
    bool IsPlaying() override { return playing; }
    bool SetMetronome(bool, bool) override { return false; }
    bool IsMetronomeOn() override { return false; }

    double position = 0.0;
    bool playing = false;
};

// A song track's processor and the voice catalogue it was made with.
struct SongEditorTrack {
    std::unique_ptr<VoiceCatalogue> catalogue;
    std::unique_ptr<SingerProcessor> processor;
};

// The piano roll's test song on the stand-in engine, with a stand-in voice the catalogue
// lists under a speaker with recommended notes C4-D5 and tempos 60-180 and the
// expressions Falsetto and Soft.
SongEditorTrack MakeStandInSongTrack(const juce::ValueTree& state = {});
// The same speaker's record, for catalogues of other tests.
SpeakerInformation_V2 StandInSpeaker(const juce::ValueTree& voice);

// Stands in for the host: a window whose main component holds the song editor of a
// real song track processor above a real status bar, with the song editor's commands
// registered in a real command manager whose key map listens to the window's keys.
class SongEditorWindow : public TestWindow, public StatusBarContainer {
public:
    static constexpr int kStatusBarHeight = 24;

    SongEditorWindow(SongEditorTrack track, int width = 1600, int height = 900, bool dark = true);
    ~SongEditorWindow() override;

    // Opens the processor's editor (created through its factory) or closes it.
    void OpenEditor();
    void CloseEditor();
    SingerEditor& Editor() { return *editor; }
    SingerPluginContent& Content() { return editor->GetContent(); }
    SingerProcessor& Processor() { return *track.processor; }
    Singer& Track() { return *track.processor->GetSinger(); }

    // A key press as the window's peer hands it over.
    void Key(const juce::KeyPress& key);
    // The key press of a command in the test command table.
    void KeyOf(juce::CommandID command);

    void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int value) override;
    void ClearStatusMessage(int value) override;
    void resized() override;

    SongEditorCommandTarget commands;
    RecordingPlayControl transport;
    StatusBar statusBar;
    SongEditorTrack track;
    std::unique_ptr<SingerEditor> editor;
    // The editor's size as it came from the processor, before the window laid it out.
    juce::Rectangle<int> openedSize;
};

}  // namespace cantelo
