#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/hostaudio/AudioController.h"
#include "app/processor/SingerProcessor.h"
#include "app/processor/fuzz/FuzzTracks.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/voicelibrary/VoiceCatalogue.h"

// Any bytes as a MIDI file imported by the host audio controller onto a project of two
// song tracks that sing on the stand-in engine (the first byte picks the import's
// options): a file JUCE's reader refuses, or one whose picked tracks are none of its
// own, changes nothing and leaves no undo step; any other import is one undo step that
// adds a track for each picked MIDI track, and its undo gives back the tracks before it.

namespace cantelo {

namespace {

constexpr int kMostTracks = 4;

// The host's project: the controller as the main component holds it, with two
// voiced song tracks, kept for every input (each import is undone again).
struct HostProject {
    HostProject() {
        juce::MessageManager::getInstance();
        for (const auto& lyrics : {std::vector<std::string>{SongTrackTesting::kSa, SongTrackTesting::kKu},
                                   std::vector<std::string>{SongTrackTesting::kRa}}) {
            std::unique_ptr<Singer> singer = NewFuzzTrack(true, lyrics);
            juce::ValueTree state;
            auto processor = controller.CreatePluginInstance(ITrackControl::SongTrack, singer, state);
            const int index = controller.GetTrackCount();
            auto& graph = controller.GetGraph();
            TrackInfo info;
            info.name = controller.MakeTrackName(ITrackControl::SongTrack);
            controller.InsertTrackNode(index, graph.addNode(std::move(processor)));
            controller.InsertPostNode(index, graph.addNode(AudioController::CreatePostProcessor(info)));
            controller.InsertTrackInfo(index, info);
            controller.ConnectTrackToOutput(index, false);
            if (!SongTrackTesting::PumpMessagesUntil(
                    [&] { return !controller.GetSingerProcessor(index)->GetSinger()->IsVoiceCheckRunning(); }))
                __builtin_trap();
        }
    }
    std::unique_ptr<SentryWrapper> reporter;
    VoiceCatalogue catalogue = SongTrackTesting::CatalogueOf({FuzzVoice()});
    juce::Component owner;
    AudioController controller{reporter, catalogue, owner};
};

HostProject& Project() {
    static HostProject* const project = new HostProject();
    return *project;
}

// What an import may change and its undo gives back: each track's record and song,
// and the project's marks.
juce::String TracksOf(AudioController& controller) {
    juce::String text;
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        TrackInfo info;
        if (!controller.GetTrackInfo(i, info)) __builtin_trap();
        text << info.name << '|' << info.type << '|' << info.state << '\n';
        if (SingerProcessor* processor = controller.GetSingerProcessor(i))
            if (Singer* singer = processor->GetSinger())
                text << singer->GetScore().noteTrack.tree.toXmlString();
    }
    text << controller.GetTempoTrack().tree.toXmlString() << controller.GetTimeSignatureTrack().tree.toXmlString()
         << controller.GetKeyTrack().tree.toXmlString();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t options = data[0];
    juce::MemoryInputStream stream(data + 1, size - 1, false);
    juce::MidiFile midi;
    if (!midi.readFrom(stream)) return 0;

    // Every track the file has (up to a few), with an index before and one past them.
    juce::Array<int> picked;
    int added = 0;
    for (int i = -1; i <= std::min(midi.getNumTracks(), kMostTracks); ++i) {
        if ((options & 0x40) != 0 && i == 0) continue;
        picked.add(i);
        if (i >= 0 && i < midi.getNumTracks()) ++added;
    }

    AudioController& controller = Project().controller;
    juce::UndoManager& undo = controller.GetUndoManager();
    undo.clearUndoHistory();
    const int tracksBefore = controller.GetTrackCount();
    const juce::String before = TracksOf(controller);
    controller.ImportMIDIData(midi, (options & 1) != 0 ? 120 : 0, picked, (options & 2) != 0, (options >> 2) & 1,
                              (options & 8) != 0, (options & 0x10) != 0 ? "la" : "");
    if (added == 0) {
        if (undo.canUndo() || TracksOf(controller) != before) __builtin_trap();
        return 0;
    }
    if (controller.GetTrackCount() != tracksBefore + added) __builtin_trap();
    if (undo.getUndoDescriptions().size() != 1) __builtin_trap();
    if (!undo.undo() || undo.canUndo()) __builtin_trap();
    if (controller.GetTrackCount() != tracksBefore || TracksOf(controller) != before) __builtin_trap();
    return 0;
}

}  // namespace cantelo
