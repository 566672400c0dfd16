/*
 * Runs the plug-in's processor and document controller inside the test program instead of loading
 * them from a bundle. The factory makes the document, a processor bound through that document's
 * controller is handed over to it, and a serialised song state gives the processor's region
 * sequence something to sing.
 */
#include "SingerApp/VocalBridgeARA/tests/InProcessAra.h"

#include "app/araplugin/VocalBridgeAraDocumentController.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

namespace AraHosting {

namespace {

constexpr ARA::ARAPlugInInstanceRoleFlags kInProcessRoles = ARA::kARAPlaybackRendererRole | ARA::kARAEditorRendererRole;

void IgnoreAssert(ARA::ARAAssertCategory, const void*, const char*) {}

}  // namespace

juce::ARAFactoryWrapper InProcessFactory() {
    // Only a weak reference stays here, so ARA remains initialised while some wrapper holds the
    // factory, and a call after the last one is gone initialises it again.
    static std::weak_ptr<const ARA::ARAFactory> live;
    if (auto existing = live.lock()) return juce::ARAFactoryWrapper(existing);
    const ARA::ARAFactory* factory =
        juce::ARADocumentControllerSpecialisation::createARAFactory<VocalBridgeAraDocumentController>();
    // Static because the configuration passes this variable's address, which ARA may read until it
    // is uninitialised.
    static ARA::ARAAssertFunction assertFunction = &IgnoreAssert;
    const auto configuration = juce::makeARASizedStruct(&ARA::ARAInterfaceConfiguration::assertFunctionAddress,
                                                        ARA::kARAAPIGeneration_2_0_Final, &assertFunction);
    factory->initializeARAWithConfiguration(&configuration);
    // The deleter ends the ARA session and frees nothing.
    std::shared_ptr<const ARA::ARAFactory> shared(factory, [](const ARA::ARAFactory* f) { f->uninitializeARA(); });
    live = shared;
    return juce::ARAFactoryWrapper(shared);
}

VocalBridgeARAAudioProcessor* BindInProcess(AraDocument& document, int sequence, int blockSize,
                                            juce::AudioPlayHead& head, bool editorView) {
    auto processor = std::make_unique<VocalBridgeARAAudioProcessor>();
    processor->setPlayHead(&head);
    const ARA::ARAPlugInInstanceRoleFlags roles =
        editorView ? (kInProcessRoles | ARA::kARAEditorViewRole) : kInProcessRoles;
    // The roles are passed as both known and assigned, so without editorView the editor view role
    // is simply not named.
    const auto* extension = processor->bindToARA(document.ControllerRef(), roles, roles);
    return static_cast<VocalBridgeARAAudioProcessor*>(
        document.Adopt(std::move(processor), extension, sequence, blockSize));
}

juce::MemoryBlock StandInSongState(const juce::ValueTree& voice, int notes) {
    SongTrackTesting::TestTrack source;
    const char* const lyrics[] = {SongTrackTesting::kSa, SongTrackTesting::kKu, SongTrackTesting::kRa};
    // Notes lie end to end and the lyrics repeat after three: i = 3 starts at tick 1440 with kSa
    // again.
    for (int i = 0; i < notes; ++i)
        source.wrapper.GetScore().noteTrack.Add(SongTrackTesting::JapaneseNote(480 * i, 480, lyrics[i % 3]), nullptr);
    source.wrapper.LoadVoice(voice);
    juce::ValueTree state("StateInformation");
    source.wrapper.GetState(state, true);
    juce::MemoryOutputStream out;
    state.writeToStream(out);
    return out.getMemoryBlock();
}

}  // namespace AraHosting

}  // namespace cantelo
