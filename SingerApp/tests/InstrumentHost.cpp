/*
 * Hosts the instrument's VST3 bundle through JUCE and supplies the song its output is measured
 * against. HostedInstrument scans the bundle, creates an instance, and then moves a play head by
 * hand for each processed block. ReferenceSong renders the same kind of audio straight from a
 * Singer track, and its State() bytes can be handed to HostedInstrument::SetState, so both sides
 * can sing one song. The bundle path is shared by the whole process. Failures don't throw: they
 * show as an empty list, a null instance or a false loaded, which callers check first.
 */
#include "SingerApp/tests/InstrumentHost.h"

#include <algorithm>

#include "app/songtrack/FileDigest.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/voicelibrary/SavedVoiceCatalogue.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace InstrumentHosting {

namespace {

// A track sample of 16384 becomes 0.5 at this scale.
constexpr float kSongScale = 0.000030517578125f;  // 2^-15

// The catalogue the instrument reads beside the voices, listing the tiny voice.
void ListInCatalogue(const juce::ValueTree& voice) {
    // The values go into the JSON text unescaped, so the voice's properties must hold no quotes or
    // backslashes.
    const juce::String json = "[{\"voices\":{\"name\":\"Tiny\",\"type\":{\"id\":1},\"language\":{\"name\":\"ja_JP\"},"
                              "\"speaker\":{\"name\":\"Tiny\"},\"voicefiles\":[{\"name\":\"" +
                              voice["VoiceFileName"].toString() + "\",\"version\":\"" +
                              voice["VoiceVersion"].toString() + "\",\"hash\":\"" + voice["VoiceHash"].toString() +
                              "\"}]}}]";
    SaveVoiceCatalogue(VoicesFolder(), json);
}

// Returns a reference so that UseBundle can assign through it; the static starts as the built
// bundle on the first call.
juce::String& BundlePath() {
    static juce::String path = CANTELO_INSTRUMENT_BUNDLE;
    return path;
}

}  // namespace

void UseBundle(const juce::String& path) { BundlePath() = path; }

// The OwnedArray deletes its descriptions on return, hence the copies by value.
std::vector<juce::PluginDescription> ScanBundle() {
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, BundlePath());
    std::vector<juce::PluginDescription> descriptions;
    for (const auto* description : found) descriptions.push_back(*description);
    return descriptions;
}

// Any failure leaves instance null, and Play and the state methods dereference it unchecked.
HostedInstrument::HostedInstrument(int outputChannels, int blockSize) : channels(outputChannels) {
    const std::vector<juce::PluginDescription> descriptions = ScanBundle();
    if (descriptions.empty()) return;
    juce::VST3PluginFormat format;
    juce::String error;
    instance = format.createInstanceFromDescription(descriptions.front(), kRate, blockSize, error);
    if (instance == nullptr) return;
    // The layout has to be settled before prepareToPlay; a bundle that refuses mono counts as a
    // failed creation.
    if (channels == 1) {
        juce::AudioProcessor::BusesLayout mono;
        mono.outputBuses.add(juce::AudioChannelSet::mono());
        if (!instance->setBusesLayout(mono)) {
            instance.reset();
            return;
        }
    }
    // The instance holds a pointer to the head member, so this object must stay in place while the
    // instance is in use.
    instance->setPlayHead(&head);
    instance->setNonRealtime(true);
    instance->prepareToPlay(kRate, blockSize);
}

// The head moves before processBlock, which is when a plug-in asks for the position. The buffer is
// cleared because JUCE leaves new sample memory uninitialised.
juce::AudioBuffer<float> HostedInstrument::Play(juce::int64 position, int numSamples, bool playing,
                                                juce::MidiBuffer midi) {
    head.MoveTo(playing, position);
    juce::AudioBuffer<float> buffer(channels, numSamples);
    buffer.clear();
    instance->processBlock(buffer, midi);
    return buffer;
}

// JUCE's host keeps a VST3 instance's state as XML holding the component's bytes in
// Base64; the component's bytes are the instrument's state, followed by the wrapper's
// own data, which the instrument's reader leaves alone.
juce::MemoryBlock HostedInstrument::State() {
    juce::MemoryBlock hostState;
    instance->getStateInformation(hostState);
    juce::MemoryBlock component;
    // Unreadable XML or a missing IComponent element gives an empty block, not an error.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize())))
        if (auto* element = xml->getChildByName("IComponent")) component.fromBase64Encoding(element->getAllSubText());
    return component;
}

// Builds the wrapping that State() takes apart, so bytes that never came from a host can be loaded
// too. The Base64 is JUCE's own MemoryBlock format and has to be written and read by its matching
// pair of methods.
void HostedInstrument::SetState(const juce::MemoryBlock& state) {
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement("IComponent")->addTextElement(state.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(xml, hostState);
    instance->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
}

ReferenceSong::ReferenceSong() {
    juce::MessageManager::getInstance();
    track = std::make_unique<Singer>(1, nullptr, nullptr, nullptr, nullptr);
    NoteTrack& notes = track->GetScore().noteTrack;
    notes.Add(JapaneseNote(960, 480, kSa), nullptr);
    notes.Add(JapaneseNote(1440, 480, kKu), nullptr);
    notes.Add(JapaneseNote(1920, 960, kRa), nullptr);
    const juce::ValueTree voice = TinyVoice();
    ListInCatalogue(voice);
    // The chain stops at the first failure. The voice check finishes while messages are pumped, so
    // the voice is asked for only after it has ended.
    loaded = track->LoadVoice(voice) && track->SetSampleRate(static_cast<uint64_t>(kRate)) &&
             PumpMessagesUntil([this] { return !track->IsVoiceCheckRunning(); }) && track->HasVoiceAndAnalyzer();
}

std::vector<float> ReferenceSong::Render() {
    std::vector<double> samples;
    bool rendered = false;
    // Rewinds the synthesis, so that a repeated call starts at the song's beginning again.
    track->ResetSynthPosition();
    const auto length = static_cast<int>(track->GetLengthInSamples());
    track->RenderBlock(0, length, kRate, false, samples, &rendered);
    std::vector<float> scaled;
    // The product is formed in double and rounded to float once, which matters because tests
    // compare samples exactly. A sample of 40000 scales to about 1.22 and is clamped to 1.0.
    for (double sample : samples) scaled.push_back(std::clamp(static_cast<float>(sample * kSongScale), -1.0f, 1.0f));
    return scaled;
}

juce::MemoryBlock ReferenceSong::State() {
    juce::ValueTree state("StateInformation");
    track->GetState(state, true);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out(bytes, false);
    state.writeToStream(out);
    // The stream may grow the block beyond what was written; flush trims it to the real size
    // before it is returned.
    out.flush();
    return bytes;
}

}  // namespace InstrumentHosting

}  // namespace cantelo
