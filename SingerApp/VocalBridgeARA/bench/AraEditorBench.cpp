#include <benchmark/benchmark.h>

#include <deque>

#include "SingerApp/VocalBridgeARA/tests/InProcessAra.h"
#include "app/araplugin/VocalBridgeARAAudioProcessor.h"
#include "app/araplugin/VocalBridgeARAAudioProcessorEditor.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/plugincontent/PluginContent.h"
#include "app/common/Config.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/webservice/tests/LocalHttpServer.h"

// The plug-in's window in this process over two bound sequences of 600 notes each: made
// and painted for the first time, and switched from one sequence to the other by the
// host's editor-view selection. The web service is a local server that answers every
// request (the news and the update check each content makes).

namespace cantelo {

using namespace AraHosting;

namespace {

constexpr int kEditorBenchBlock = 480;
constexpr int kSongNotes = 600;
constexpr int kNoteTicks = 480;
constexpr int kWidth = 1024;
constexpr int kHeight = 576;

// Set before the document exists: its client takes the address when it is made.
LocalHttpServer& Service() {
    static auto* server = new LocalHttpServer([](const SeenRequest&) {
        ServerReply reply;
        reply.body = "[]";
        return reply;
    });
    Config::GetInstance().SetWebSiteURL(juce::String(server->Address()));
    return *server;
}

struct TwoLongSongs {
    TwoLongSongs() {
        for (int i = 0; i < 2; ++i) {
            auto* processor = BindInProcess(document, document.AddRegionSequence(), kEditorBenchBlock,
                                            heads.emplace_back(kRate), true);
            if (processor == nullptr || processor->GetRegionSequence() == nullptr) continue;
            const juce::MemoryBlock state = song.State();
            processor->GetRegionSequence()->SetStateInformation(state.getData(), static_cast<int>(state.getSize()));
            Score& score = processor->GetRegionSequence()->GetSinger().GetScore();
            static const char* const lyrics[] = {SongTrackTesting::kSa, SongTrackTesting::kKu, SongTrackTesting::kRa};
            const int start = score.noteTrack.GetNumEvents() > 0 ? 16 * kNoteTicks : 0;
            for (int n = score.noteTrack.GetNumEvents(); n < kSongNotes; ++n)
                score.noteTrack.Add(NoteTrack::MakeEvent(start + n * kNoteTicks, kNoteTicks - 60, lyrics[n % 3],
                                                         60 + (n * 5) % 12, 0, 3, false, false, false, 1, false),
                                    nullptr);
            processors.push_back(processor);
        }
    }
    void Select(VocalBridgeARAAudioProcessor& view, VocalBridgeAraRegionSequence* sequence) {
        std::vector<ARA::ARAPlaybackRegionRef> refs;
        for (auto* region : sequence->getPlaybackRegions<juce::ARAPlaybackRegion>())
            refs.push_back(ARA::PlugIn::toRef(static_cast<ARA::PlugIn::PlaybackRegion*>(region)));
        ARA::ARAViewSelection selection{};
        selection.structSize = sizeof(selection);
        selection.playbackRegionRefsCount = refs.size();
        selection.playbackRegionRefs = refs.data();
        view.getEditorView()->notifySelection(&selection);
    }

    ReferenceSong song{0};
    AraDocument document{{{0.0, 0.0}, {2.0, 4.0}}, InProcessFactory()};
    std::deque<MusicalPlayHead> heads;
    std::vector<VocalBridgeARAAudioProcessor*> processors;
};

// Made once and kept to the end of the process, as JUCE is.
TwoLongSongs& Songs() {
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    Service();
    static auto* songs = new TwoLongSongs();
    juce::ignoreUnused(juce);
    return *songs;
}

void Paint(juce::Component& component) {
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
}

// The host opens the window on a selected sequence: editor, content and first paint.
void BM_OpenEditorToFirstPaint(benchmark::State& state) {
    TwoLongSongs& songs = Songs();
    if (songs.processors.size() < 2) {
        state.SkipWithError("not bound");
        return;
    }
    VocalBridgeARAAudioProcessor& view = *songs.processors[0];
    songs.Select(view, view.GetRegionSequence());
    for (auto _ : state) {
        std::unique_ptr<juce::AudioProcessorEditor> editor(view.createEditor());
        editor->setSize(kWidth, kHeight);
        Paint(*editor);
    }
    state.counters["notes"] = kSongNotes;
    state.counters["requests"] = static_cast<double>(Service().Requests().size());
}
BENCHMARK(BM_OpenEditorToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// The host's selection moves to the other sequence: GUI status stored, content made
// anew, status restored, painted.
void BM_SwitchBoundSequence(benchmark::State& state) {
    TwoLongSongs& songs = Songs();
    if (songs.processors.size() < 2) {
        state.SkipWithError("not bound");
        return;
    }
    VocalBridgeARAAudioProcessor& view = *songs.processors[0];
    songs.Select(view, view.GetRegionSequence());
    std::unique_ptr<juce::AudioProcessorEditor> editor(view.createEditor());
    editor->setSize(kWidth, kHeight);
    size_t next = 1;
    for (auto _ : state) {
        songs.Select(view, songs.processors[next]->GetRegionSequence());
        Paint(*editor);
        next = 1 - next;
    }
}
BENCHMARK(BM_SwitchBoundSequence)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

}  // namespace cantelo
