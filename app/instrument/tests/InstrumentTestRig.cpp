/*
 * Runs a SingerPluginProcessor on a fake engine, with one listed voice and an optional two-note
 * song, so tests can render block by block and compare samples with Expected. The constructor
 * prepares the processor and waits for the voice check. Block then moves the play head, processes
 * and delivers the queued commands on the calling thread, so the log can be read right after it.
 */
#include "app/instrument/tests/InstrumentTestRig.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace InstrumentTesting {

bool CommandLog::Holds(ProcessorCommandIDs::CommandID id) const {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

namespace {

// The tests' settings keep crash reports off unless a test wrote settings of its own first.
void KeepCrashReportsOffUnlessSet() {
    static const bool settled = [] {
        Config& config = Config::GetInstance();
        if (!config.GetSettingsFile().existsAsFile()) config.SetSendReport(false);
        return true;
    }();
    (void)settled;
}

}  // namespace

InstrumentRig::InstrumentRig(int outputChannels, bool withSong) : channels(outputChannels) {
    juce::MessageManager::getInstance();
    KeepCrashReportsOffUnlessSet();
    const juce::ValueTree voice = MakeVoice("Instrument");
    processor = std::make_unique<SingerPluginProcessor>(std::make_unique<FakeSingerEngine>());
    // The voice pool lives while a track holds it, so the stand-ins go in after.
    UseStandInVoices();
    Singer& track = *processor->GetSinger();
    // The unique_ptr above gave the engine to the processor, so this is a borrowed pointer that
    // must not outlive it.
    engine = static_cast<FakeSingerEngine*>(&track.GetEngine());
    engine->score = &track.GetScore();
    processor->GetVoiceCatalogue() = CatalogueOf({voice});
    if (withSong) {
        track.GetScore().noteTrack.Add(JapaneseNote(0, 960, kSa), nullptr);
        track.GetScore().noteTrack.Add(JapaneseNote(960, 960, kSa), nullptr);
    }
    processor->AddCommandListener(&log);
    processor->setPlayHead(&head);
    processor->setPlayConfigDetails(0, channels, kRate, kBlock);
    processor->prepareToPlay(kRate, kBlock);
    PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); });
    processor->DeliverAudioThreadNews();
    // Commands from preparing are delivered first and then dropped, so a test finds just those
    // that came after construction.
    log.ids.clear();
}

InstrumentRig::~InstrumentRig() {
    // The log is declared after the processor and so destroyed before it; unregistering here keeps
    // the processor from holding a dead listener.
    processor->RemoveCommandListener(&log);
}

juce::AudioBuffer<float> InstrumentRig::Block(juce::int64 position, bool playing, double bpm) {
    head.MoveTo(playing, position, bpm);
    return BlockWithoutHead();
}

juce::AudioBuffer<float> InstrumentRig::BlockWithoutHead() {
    juce::AudioBuffer<float> buffer(channels, kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock(buffer, midi);
    processor->DeliverAudioThreadNews();
    return buffer;
}

float InstrumentRig::Expected(juce::int64 sample) {
    // The factor is 1/32768: a fake sample of 16384 becomes 0.5, and 40000 would be clamped to 1.
    return std::clamp(static_cast<float>(FakeSingerEngine::SampleAt(sample) * 0.000030517578125), -1.0f, 1.0f);
}

}  // namespace InstrumentTesting

}  // namespace cantelo
