#include "app/plugincontent/tests/PluginContentWindow.h"

#include "app/common/Config.h"
#include "app/document/Score.h"
#include "app/pianoroll/tests/RollSong.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/translations/Translations.h"

namespace cantelo {

namespace {

constexpr int kSongNotes = 32;

// Takes the first speaker of a catalogue made from this one voice and overwrites its recommended
// limits with fixed numbers, so range checks have known edges: notes 60 to 74 and tempos 60 to
// 180, whatever the catalogue helper puts there.
SpeakerInformation_V2 ListedSpeaker(const juce::ValueTree& voice) {
    SpeakerInformation_V2 speaker = SongTrackTesting::CatalogueOf({voice}).speakers.front();
    speaker.lowerNoteNumber = 60;
    speaker.upperNoteNumber = 74;
    speaker.lowerBpm = 60;
    speaker.upperBpm = 180;
    return speaker;
}

PluginSongTrack StandInTrack(const std::function<void(Score&)>& fill) {
    auto singer = std::make_unique<Singer>(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    // The stand-in voices hold while the track lives.
    SongTrackTesting::UseStandInVoices();
    static_cast<FakeSingerEngine&>(singer->GetEngine()).score = &singer->GetScore();
    singer->GetScore().SetChangeNotificationsEnabled(true);
    fill(singer->GetScore());
    const juce::ValueTree voice = SongTrackTesting::MakeVoice("Roll");
    singer->SetVoice(voice.createCopy());
    singer->SyncScoreToEngine();
    // The result of the voice check arrives on the message thread, so messages have to run here
    // before the track has its voice and analyzer.
    SongTrackTesting::PumpMessagesUntil(
        [&singer] { return !singer->IsVoiceCheckRunning() && singer->HasVoiceAndAnalyzer(); });
    singer->SetSampleRate(48000);
    // Clearing the history last lets tests count undo steps from zero, without any step left by
    // the setup.
    singer->GetUndoManager().clearUndoHistory();
    PluginSongTrack track;
    track.singer = std::move(singer);
    track.speakers.push_back(ListedSpeaker(voice));
    return track;
}

}  // namespace

// Registering calls back into getAllCommands and getCommandInfo at once. Both members they read
// are ready by then: araView is set in the initialiser list and content is still null, which
// selects the default context.
PluginCommandTarget::PluginCommandTarget(bool ara) : araView(ara) {
    manager.registerAllCommandsForTarget(this);
    manager.setFirstCommandTarget(this);
}

PluginCommandTarget::~PluginCommandTarget() {
    manager.setFirstCommandTarget(nullptr);
}

void PluginCommandTarget::getAllCommands(juce::Array<juce::CommandID>& ids) {
    ids.addArray(PluginCommandTable::AllIds());
}

// Without a content the rules come from a default context that carries just the ARA flag, so
// commands can be described before the first content exists and while Reopen swaps it.
void PluginCommandTarget::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) {
    PluginCommandTable::Context context;
    context.araView = araView;
    PluginCommandTable::FillInfo(id, info, content != nullptr ? content->GetCommandContext(araView) : context);
}

bool PluginCommandTarget::perform(const InvocationInfo& info) {
    // The command is noted but not carried out; returning true tells the manager it was handled.
    performed.add(info.commandID);
    return true;
}

// With stateEmpty set the destination is left as the caller passed it. Otherwise the stream is
// opened without appending, so earlier bytes in the block are replaced.
void TestAudioProcessor::GetState(juce::MemoryBlock& destination) {
    if (stateEmpty) return;
    juce::ValueTree state("StateInformation");
    singer.GetState(state, false);
    juce::MemoryOutputStream stream(destination, false);
    state.writeToStream(stream);
}

// Notes are removed from the end, so the song keeps its opening, and without an undo manager, so
// the cut is no undo step.
PluginSongTrack MakeStandInPluginTrack() {
    return StandInTrack([](Score& score) {
        FillWithRollSong(score);
        while (score.noteTrack.GetNumEvents() > kSongNotes) score.noteTrack.Remove(score.noteTrack.GetNumEvents() - 1, nullptr);
    });
}

PluginSongTrack MakeLongStandInPluginTrack(int notes) {
    return StandInTrack([notes](Score& score) {
        static const char* const kana[] = {SongTrackTesting::kSa, SongTrackTesting::kKu, SongTrackTesting::kRa};
        for (int i = 0; i < notes; ++i) {
            // Each note starts where the one before it ends. The value 60 + (i * 5) % 12 runs 60,
            // 65, 70, 63, 68 and so on, which stays within 60 to 71 and so inside the listed
            // speaker's 60 to 74.
            score.noteTrack.Add(NoteTrack::MakeEvent(i * kEighth, kEighth, kana[i % 3], 60 + (i * 5) % 12, 0, 3, false,
                                                     false, false, 1, false),
                                nullptr);
        }
    });
}

PluginContentWindow::PluginContentWindow(PluginSongTrack songTrack, int width, int height, bool dark, bool hostTempo,
                                         bool sync, bool araView)
    : TestWindow(width, height, dark),
      commands(araView),
      client(juce::URL("http://127.0.0.1:1/api/v1"), juce::StringArray()),
      downloads(client, SongTrackTesting::VoicesFolder()),
      track(std::move(songTrack)),
      processor(*track.singer, status),
      hostTempoAvailable(hostTempo),
      tempoSync(sync) {
    // The blocker asks for the content at the time of a key press, so one blocker serves each
    // content that Reopen creates.
    shortcutBlocker = PluginContent::MakeShortcutBlocker(*commands.manager.getKeyMappings(),
                                                         [this] { return content.get(); });
    addKeyListener(shortcutBlocker.get());
    status.SetPosition(0.0);
    Reopen();
}

// The content refers to the singer, so it goes first and the singer last. The key listener is
// taken off while the blocker it points to still exists.
PluginContentWindow::~PluginContentWindow() {
    commands.content = nullptr;
    content.reset();
    removeKeyListener(shortcutBlocker.get());
    track.singer.reset();
}

// Resetting first destroys the old content before the new one is built; a plain assignment would
// have both alive over the same singer for a moment. References obtained from Content() before
// this call are no longer valid after it.
void PluginContentWindow::Reopen() {
    commands.content = nullptr;
    content.reset();
    content = std::make_unique<PluginContent>(nullptr, processor, downloads, *track.singer, status, commands.manager,
                                              hostTempoAvailable, tempoSync, track.speakers,
                                              juce::SharedResourcePointer<Clipboard>(), keyboardState);
    content->onGUIStatusChanged = [this] { ++guiStatusChanges; };
    commands.content = content.get();
    addAndMakeVisible(*content);
    resized();
    Pump(30);
}

void PluginContentWindow::lookAndFeelChanged() {
    ++lookAndFeelChanges;
    if (followDisplayLanguage) Translations::InstallTranslations(Config::GetInstance().GetDisplayLanguage());
}

void PluginContentWindow::resized() {
    if (content != nullptr) content->setBounds(getLocalBounds());
}

// Keys enter through the native peer, so they pass the focused component and the key listeners,
// the shortcut blocker among them. The window must be on the desktop, or there is no peer.
void PluginContentWindow::Key(const juce::KeyPress& key) {
    getPeer()->handleKeyPress(key);
    Pump(10);
}

void PluginContentWindow::DoubleClick(juce::Component& target) {
    for (int i = 0; i < 2; ++i) {
        MouseDown(target);
        MouseUp(target);
    }
    Pump();
}

}  // namespace cantelo
