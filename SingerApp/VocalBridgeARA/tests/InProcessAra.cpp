#include "SingerApp/VocalBridgeARA/tests/InProcessAra.h"

#include "app/araplugin/VocalBridgeAraDocumentController.h"

namespace AraHosting {

namespace {

constexpr ARA::ARAPlugInInstanceRoleFlags kInProcessRoles = ARA::kARAPlaybackRendererRole | ARA::kARAEditorRendererRole;

void IgnoreAssert(ARA::ARAAssertCategory, const void*, const char*) {}

}  // namespace

juce::ARAFactoryWrapper InProcessFactory() {
    static std::weak_ptr<const ARA::ARAFactory> live;
    if (auto existing = live.lock()) return juce::ARAFactoryWrapper(existing);
    const ARA::ARAFactory* factory =
        juce::ARADocumentControllerSpecialisation::createARAFactory<VocalBridgeAraDocumentController>();
    static ARA::ARAAssertFunction assertFunction = &IgnoreAssert;
    const auto configuration = juce::makeARASizedStruct(&ARA::ARAInterfaceConfiguration::assertFunctionAddress,
                                                        ARA::kARAAPIGeneration_2_0_Final, &assertFunction);
    factory->initializeARAWithConfiguration(&configuration);
    std::shared_ptr<const ARA::ARAFactory> shared(factory, [](const ARA::ARAFactory* f) { f->uninitializeARA(); });
    live = shared;
    return juce::ARAFactoryWrapper(shared);
}

VocalBridgeARAAudioProcessor* BindInProcess(AraDocument& document, int sequence, int blockSize,
                                            juce::AudioPlayHead& head) {
    auto processor = std::make_unique<VocalBridgeARAAudioProcessor>();
    processor->setPlayHead(&head);
    const auto* extension = processor->bindToARA(document.ControllerRef(), kInProcessRoles, kInProcessRoles);
    return static_cast<VocalBridgeARAAudioProcessor*>(
        document.Adopt(std::move(processor), extension, sequence, blockSize));
}

}  // namespace AraHosting
