#include "app/hosteditor/tests/SongEditorWindow.h"

#include "app/pianoroll/tests/RollSong.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

namespace {

constexpr int kLowestNote = 60;
constexpr int kHighestNote = 74;
constexpr int kLowestBpm = 60;
constexpr int kHighestBpm = 180;

SpecialSymbolInformation Expression(const char* name) {
    SpecialSymbolInformation expression;
    expression.displayName = name;
    return expression;
}

// Keys for the commands the host's table leaves without one.
const int kSpareKeys[] = {'A', 'C', 'E', 'F', 'I', 'J', 'L', 'M', 'N', 'O', 'R', 'S', 'U', 'V', 'W', 'X', 'Y', 'Z'};

}  // namespace

// The catalogue is built from this single voice, so its first speaker is the one that lists it.
// The ranges and expressions are then overwritten with the values the voice tests expect.
SpeakerInformation_V2 StandInSpeaker(const juce::ValueTree& voice) {
    SpeakerInformation_V2 speaker = SongTrackTesting::CatalogueOf({voice}).speakers.front();
    speaker.lowerNoteNumber = kLowestNote;
    speaker.upperNoteNumber = kHighestNote;
    speaker.lowerBpm = kLowestBpm;
    speaker.upperBpm = kHighestBpm;
    for (auto& record : speaker.voices) record.specialSymbols = {Expression("Falsetto"), Expression("Soft")};
    return speaker;
}

SongEditorTrack MakeStandInSongTrack(const juce::ValueTree& state) {
    auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    // The stand-in voices hold while the track lives.
    SongTrackTesting::UseStandInVoices();
    // The engine keeps a plain pointer to the singer's score, so it is set before the song is
    // filled in and synchronized.
    static_cast<FakeSingerEngine&>(singer->GetEngine()).score = &singer->GetScore();
    singer->GetScore().SetChangeNotificationsEnabled(true);
    FillWithRollSong(singer->GetScore());
    const juce::ValueTree voice = SongTrackTesting::MakeVoice("Roll");
    singer->SetVoice(voice.createCopy());
    singer->SyncScoreToEngine();
    // Filling the score and setting the voice are preparation, so a test's first undo must not
    // reach them.
    singer->GetUndoManager().clearUndoHistory();
    SongEditorTrack track;
    track.catalogue = std::make_unique<VoiceCatalogue>();
    track.catalogue->speakers.push_back(StandInSpeaker(voice));
    // The processor is given the catalogue by reference. Moving a SongEditorTrack moves only the
    // owning pointers and leaves the catalogue at its address, so the reference holds after the
    // move into the window.
    track.processor = std::make_unique<SingerProcessor>(*track.catalogue, singer, state, nullptr, nullptr);
    return track;
}

SongEditorWindow::SongEditorWindow(SongEditorTrack songTrack, int width, int height, bool dark)
    : TestWindow(width, height, dark), track(std::move(songTrack)) {
    addAndMakeVisible(statusBar);
    addKeyListener(commands.manager.getKeyMappings());
    // Must come before OpenEditor, because a processor without a factory creates no editor.
    track.processor->SetEditorFactory(SingerEditor::MakeFactory(commands.manager, transport));
    OpenEditor();
}

// The editor goes before its processor, and both go while the command manager and the transport
// handed to the factory still exist.
SongEditorWindow::~SongEditorWindow() {
    CloseEditor();
    removeKeyListener(commands.manager.getKeyMappings());
    track.processor.reset();
}

void SongEditorWindow::OpenEditor() {
    if (editor != nullptr) return;
    editor.reset(dynamic_cast<SingerEditor*>(track.processor->createEditorIfNeeded()));
    if (editor != nullptr) {
        // Noted before resized() stretches the editor, as the original size is lost after that.
        openedSize = editor->getBounds();
        addAndMakeVisible(*editor);
    }
    resized();
    Pump(30);
}

void SongEditorWindow::CloseEditor() {
    if (editor == nullptr) return;
    editor.reset();
}

// The status bar takes its strip first and the editor gets the rest: 900 high leaves 876. The
// editor may be absent, since the window can be laid out while it is closed.
void SongEditorWindow::resized() {
    juce::Rectangle<int> area = getLocalBounds();
    statusBar.setBounds(area.removeFromBottom(kStatusBarHeight));
    if (editor != nullptr) editor->setBounds(area);
}

void SongEditorWindow::Key(const juce::KeyPress& key) {
    getPeer()->handleKeyPress(key);
}

// Uses the command's own key if it has one. Otherwise the first spare letter that is still free
// with command and shift is assigned, and the next pass ends the loop because the list is no
// longer empty. The assignment stays in the key map, so later calls find it again. If every spare
// key is taken, nothing is pressed.
void SongEditorWindow::KeyOf(juce::CommandID command) {
    auto* mappings = commands.manager.getKeyMappings();
    auto keys = mappings->getKeyPressesAssignedToCommand(command);
    for (const int spare : kSpareKeys) {
        if (!keys.isEmpty()) break;
        const juce::KeyPress key(spare, juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
        if (mappings->findCommandForKeyPress(key) != 0) continue;
        mappings->addKeyPress(command, key);
        keys = mappings->getKeyPressesAssignedToCommand(command);
    }
    if (!keys.isEmpty()) Key(keys.getFirst());
}

void SongEditorWindow::ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int value) {
    statusBar.SetMessage(kind, text, value);
}

void SongEditorWindow::ClearStatusMessage(int value) {
    statusBar.ClearMessageOf(value);
}

}  // namespace cantelo
