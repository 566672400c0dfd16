#include "SingerApp/VocalBridgeARA/tests/AraTestHost.h"

#include <algorithm>
#include <cstring>

#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/voicelibrary/SavedVoiceCatalogue.h"

using namespace SongTrackTesting;

namespace AraHosting {

namespace {

constexpr float kSongScale = 0.000030517578125f;  // 2^-15
constexpr const char* kArchiveId = "com.Nadirwave.VocalBridgeARA.aradocumentarchive.1.19.2.0";
constexpr ARA::ARAPlugInInstanceRoleFlags kRoles = ARA::kARAPlaybackRendererRole | ARA::kARAEditorRendererRole;

template <typename Ref, typename Object>
Ref RefOf(Object* object) {
    return reinterpret_cast<Ref>(object);
}

template <typename Object, typename Ref>
Object* ObjectOf(Ref ref) {
    return reinterpret_cast<Object*>(ref);
}

std::vector<ARA::ARAContentTempoEntry> EntriesOf(const std::vector<TempoEntry>& tempo) {
    std::vector<ARA::ARAContentTempoEntry> entries;
    for (const auto& entry : tempo) entries.push_back({entry.seconds, entry.quarters});
    return entries;
}

// The musical context's tempo entries, read through content readers of their own copy.
class TempoContentAccess : public ARA::Host::ContentAccessControllerInterface {
public:
    explicit TempoContentAccess(const std::vector<ARA::ARAContentTempoEntry>& entries) : tempo(entries) {}

    bool isMusicalContextContentAvailable(ARA::ARAMusicalContextHostRef, ARA::ARAContentType type) noexcept override {
        return type == ARA::kARAContentTypeTempoEntries;
    }
    ARA::ARAContentGrade getMusicalContextContentGrade(ARA::ARAMusicalContextHostRef,
                                                       ARA::ARAContentType) noexcept override {
        return ARA::kARAContentGradeAdjusted;
    }
    ARA::ARAContentReaderHostRef createMusicalContextContentReader(ARA::ARAMusicalContextHostRef,
                                                                   ARA::ARAContentType type,
                                                                   const ARA::ARAContentTimeRange*) noexcept override {
        if (type != ARA::kARAContentTypeTempoEntries) return nullptr;
        return RefOf<ARA::ARAContentReaderHostRef>(new std::vector<ARA::ARAContentTempoEntry>(tempo));
    }
    bool isAudioSourceContentAvailable(ARA::ARAAudioSourceHostRef, ARA::ARAContentType) noexcept override {
        return false;
    }
    ARA::ARAContentGrade getAudioSourceContentGrade(ARA::ARAAudioSourceHostRef, ARA::ARAContentType) noexcept override {
        return ARA::kARAContentGradeInitial;
    }
    ARA::ARAContentReaderHostRef createAudioSourceContentReader(ARA::ARAAudioSourceHostRef, ARA::ARAContentType,
                                                                const ARA::ARAContentTimeRange*) noexcept override {
        return nullptr;
    }
    ARA::ARAInt32 getContentReaderEventCount(ARA::ARAContentReaderHostRef reader) noexcept override {
        return static_cast<ARA::ARAInt32>(ObjectOf<std::vector<ARA::ARAContentTempoEntry>>(reader)->size());
    }
    const void* getContentReaderDataForEvent(ARA::ARAContentReaderHostRef reader,
                                             ARA::ARAInt32 index) noexcept override {
        return &ObjectOf<std::vector<ARA::ARAContentTempoEntry>>(reader)->at(static_cast<size_t>(index));
    }
    void destroyContentReader(ARA::ARAContentReaderHostRef reader) noexcept override {
        delete ObjectOf<std::vector<ARA::ARAContentTempoEntry>>(reader);
    }

private:
    const std::vector<ARA::ARAContentTempoEntry>& tempo;
};

class ArchiveAccess : public ARA::Host::ArchivingControllerInterface {
public:
    ARA::ARASize getArchiveSize(ARA::ARAArchiveReaderHostRef reader) noexcept override {
        return ObjectOf<HostArchive>(reader)->bytes.size();
    }
    bool readBytesFromArchive(ARA::ARAArchiveReaderHostRef reader, ARA::ARASize position, ARA::ARASize length,
                              ARA::ARAByte buffer[]) noexcept override {
        const HostArchive& archive = *ObjectOf<HostArchive>(reader);
        if (position + length > archive.bytes.size() || position + length > archive.failFrom) return false;
        std::memcpy(buffer, archive.bytes.data() + position, length);
        return true;
    }
    bool writeBytesToArchive(ARA::ARAArchiveWriterHostRef writer, ARA::ARASize position, ARA::ARASize length,
                             const ARA::ARAByte buffer[]) noexcept override {
        HostArchive& archive = *ObjectOf<HostArchive>(writer);
        if (archive.bytes.size() < position + length) archive.bytes.resize(position + length);
        std::memcpy(archive.bytes.data() + position, buffer, length);
        return true;
    }
    void notifyDocumentArchivingProgress(float value) noexcept override {
        if (current != nullptr) current->progress.push_back(value);
    }
    void notifyDocumentUnarchivingProgress(float value) noexcept override {
        if (current != nullptr) current->progress.push_back(value);
    }
    ARA::ARAPersistentID getDocumentArchiveID(ARA::ARAArchiveReaderHostRef) noexcept override { return kArchiveId; }

    HostArchive* current = nullptr;
};

// The plug-in never reads the host's audio; a reader gives silence.
class SilentAudioAccess : public ARA::Host::AudioAccessControllerInterface {
public:
    ARA::ARAAudioReaderHostRef createAudioReaderForSource(ARA::ARAAudioSourceHostRef, bool wide) noexcept override {
        return RefOf<ARA::ARAAudioReaderHostRef>(wide ? &doubles : &floats);
    }
    bool readAudioSamples(ARA::ARAAudioReaderHostRef reader, ARA::ARASamplePosition, ARA::ARASampleCount count,
                          void* const buffers[]) noexcept override {
        const size_t size = ObjectOf<int>(reader) == &doubles ? sizeof(double) : sizeof(float);
        std::memset(buffers[0], 0, static_cast<size_t>(count) * size);
        return true;
    }
    void destroyAudioReader(ARA::ARAAudioReaderHostRef) noexcept override {}

private:
    int floats = 0;
    int doubles = 0;
};

}  // namespace

void ListInCatalogue(const juce::ValueTree& voice) {
    const juce::String speaker = voice["CharacterName"].toString();
    const juce::String json = "[{\"voices\":{\"name\":\"" + speaker +
                              "\",\"type\":{\"id\":1},\"language\":{\"name\":\"ja_JP\"},\"speaker\":{\"name\":\"" +
                              speaker + "\"},\"voicefiles\":[{\"name\":\"" +
                              voice["VoiceFileName"].toString() + "\",\"version\":\"" +
                              voice["VoiceVersion"].toString() + "\",\"hash\":\"" + voice["VoiceHash"].toString() +
                              "\"}]}}]";
    SaveVoiceCatalogue(VoicesFolder(), json);
}

std::vector<juce::PluginDescription> ScanBundle() {
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, CANTELO_ARA_PLUGIN_BUNDLE);
    std::vector<juce::PluginDescription> descriptions;
    for (const auto* description : found) descriptions.push_back(*description);
    return descriptions;
}

std::unique_ptr<BoundInstance> LoadUnboundInstance(int blockSize, bool prepared) {
    const std::vector<juce::PluginDescription> descriptions = ScanBundle();
    if (descriptions.empty()) return nullptr;
    auto loaded = std::make_unique<BoundInstance>();
    juce::VST3PluginFormat format;
    juce::String error;
    loaded->instance = format.createInstanceFromDescription(descriptions.front(), kRate, blockSize, error);
    if (loaded->instance == nullptr) return nullptr;
    loaded->instance->setPlayHead(&loaded->head);
    loaded->instance->setNonRealtime(true);
    if (prepared) loaded->instance->prepareToPlay(kRate, blockSize);
    return loaded;
}

juce::AudioBuffer<float> BoundInstance::Play(juce::int64 position, int numSamples, bool playing) {
    head.MoveTo(playing, position);
    juce::AudioBuffer<float> buffer(channels, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    instance->processBlock(buffer, midi);
    return buffer;
}

// JUCE's host keeps a VST3 instance's state as XML holding the component's bytes in
// Base64.
juce::MemoryBlock BoundInstance::State() {
    juce::MemoryBlock hostState;
    instance->getStateInformation(hostState);
    juce::MemoryBlock component;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize())))
        if (auto* element = xml->getChildByName("IComponent")) component.fromBase64Encoding(element->getAllSubText());
    return component;
}

void BoundInstance::SetState(const juce::MemoryBlock& state) {
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement("IComponent")->addTextElement(state.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(xml, hostState);
    instance->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
}

struct AraDocument::Model {
    std::vector<ARA::ARAContentTempoEntry> tempo;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> factoryInstance;
    juce::ARAFactoryWrapper factory;
    ArchiveAccess* archiving = nullptr;
    std::unique_ptr<juce::ARAHostDocumentController> controller;
    std::unique_ptr<juce::ARAHostModel::MusicalContext> context;
    std::unique_ptr<juce::ARAHostModel::AudioSource> source;
    std::unique_ptr<juce::ARAHostModel::AudioModification> modification;
    std::vector<std::unique_ptr<juce::ARAHostModel::RegionSequence>> sequences;
    std::vector<std::unique_ptr<juce::ARAHostModel::PlaybackRegion>> regions;
    std::vector<juce::ARAHostModel::PlaybackRendererInterface> playbackRenderers;
    std::vector<juce::ARAHostModel::EditorRendererInterface> editorRenderers;
    // The playback region each bound instance renders (-1: none).
    std::vector<int> boundRegions;
    int hostRefs = 0;

    ARA::Host::DocumentController& Controller() { return controller->getDocumentController(); }
};

AraDocument::AraDocument(std::vector<TempoEntry> tempo, juce::ARAFactoryWrapper factory)
    : model(std::make_unique<Model>()) {
    model->tempo = EntriesOf(tempo);
    model->factory = std::move(factory);
    if (model->factory.get() == nullptr) {
        const std::vector<juce::PluginDescription> descriptions = ScanBundle();
        if (descriptions.empty()) return;
        model->description = descriptions.front();
        juce::VST3PluginFormat format;
        juce::String error;
        model->factoryInstance = format.createInstanceFromDescription(model->description, kRate, 512, error);
        if (model->factoryInstance == nullptr) return;
        bool answered = false;
        juce::createARAFactoryAsync(*model->factoryInstance, [this, &answered](juce::ARAFactoryWrapper found) {
            model->factory = std::move(found);
            answered = true;
        });
        PumpMessagesUntil([&answered] { return answered; });
        if (model->factory.get() == nullptr) return;
    }

    auto archiving = std::make_unique<ArchiveAccess>();
    model->archiving = archiving.get();
    model->controller = juce::ARAHostDocumentController::create(
        model->factory, "Song", std::make_unique<SilentAudioAccess>(), std::move(archiving),
        std::make_unique<TempoContentAccess>(model->tempo));
    if (model->controller == nullptr) return;

    const juce::ARAEditGuard guard(model->Controller());
    auto contextProperties = juce::ARAHostModel::MusicalContext::getEmptyProperties();
    contextProperties.name = "Song";
    contextProperties.orderIndex = 0;
    model->context = std::make_unique<juce::ARAHostModel::MusicalContext>(
        RefOf<ARA::ARAMusicalContextHostRef>(&model->tempo), model->Controller(), contextProperties);
    auto sourceProperties = juce::ARAHostModel::AudioSource::getEmptyProperties();
    sourceProperties.name = "Silence";
    sourceProperties.persistentID = "silence";
    sourceProperties.sampleCount = static_cast<ARA::ARASampleCount>(kRate * 60.0);
    sourceProperties.sampleRate = kRate;
    sourceProperties.channelCount = 1;
    sourceProperties.merits64BitSamples = false;
    model->source = std::make_unique<juce::ARAHostModel::AudioSource>(
        RefOf<ARA::ARAAudioSourceHostRef>(&model->hostRefs), model->Controller(), sourceProperties);
    auto modificationProperties = juce::ARAHostModel::AudioModification::getEmptyProperties();
    modificationProperties.name = "Silence";
    modificationProperties.persistentID = "silence-modification";
    model->modification = std::make_unique<juce::ARAHostModel::AudioModification>(
        RefOf<ARA::ARAAudioModificationHostRef>(&model->hostRefs), model->Controller(), *model->source,
        modificationProperties);
}

AraDocument::~AraDocument() {
    // JUCE's renderer registries take their regions out one by one here: left to their
    // destructors, they would erase from the map they are walking.
    for (size_t k = 0; k < model->boundRegions.size(); ++k) {
        if (model->boundRegions[k] < 0) continue;
        auto& region = *model->regions[static_cast<size_t>(model->boundRegions[k])];
        model->playbackRenderers[k].remove(region);
        model->editorRenderers[k].remove(region);
    }
    model->playbackRenderers.clear();
    model->editorRenderers.clear();
    for (auto& bound : instances) bound->instance->releaseResources();
    instances.clear();
    for (auto& processor : processors) processor->releaseResources();
    processors.clear();
    {
        const bool valid = model->controller != nullptr;
        if (valid) {
            const juce::ARAEditGuard guard(model->Controller());
            model->regions.clear();
            model->sequences.clear();
            model->modification.reset();
            model->source.reset();
            model->context.reset();
        }
    }
    model->controller.reset();
    model->factoryInstance.reset();
}

bool AraDocument::IsValid() const {
    return model->controller != nullptr && model->modification != nullptr;
}

int AraDocument::AddRegionSequence() {
    const juce::ARAEditGuard guard(model->Controller());
    const int index = static_cast<int>(model->sequences.size());
    auto sequenceProperties = juce::ARAHostModel::RegionSequence::getEmptyProperties();
    sequenceProperties.name = "Track";
    sequenceProperties.orderIndex = index;
    sequenceProperties.musicalContextRef = model->context->getPluginRef();
    model->sequences.push_back(std::make_unique<juce::ARAHostModel::RegionSequence>(
        RefOf<ARA::ARARegionSequenceHostRef>(&model->hostRefs), model->Controller(), sequenceProperties));
    auto regionProperties = juce::ARAHostModel::PlaybackRegion::getEmptyProperties();
    regionProperties.transformationFlags = ARA::kARAPlaybackTransformationNoChanges;
    regionProperties.startInModificationTime = 0.0;
    regionProperties.durationInModificationTime = 60.0;
    regionProperties.startInPlaybackTime = 0.0;
    regionProperties.durationInPlaybackTime = 60.0;
    regionProperties.musicalContextRef = model->context->getPluginRef();
    regionProperties.regionSequenceRef = model->sequences.back()->getPluginRef();
    regionProperties.name = "Region";
    model->regions.push_back(std::make_unique<juce::ARAHostModel::PlaybackRegion>(
        RefOf<ARA::ARAPlaybackRegionHostRef>(&model->hostRefs), model->Controller(), *model->modification,
        regionProperties));
    return index;
}

BoundInstance* AraDocument::BindInstance(int sequence, int blockSize, int channels) {
    auto bound = std::make_unique<BoundInstance>();
    bound->channels = channels;
    juce::VST3PluginFormat format;
    juce::String error;
    bound->instance = format.createInstanceFromDescription(model->description, kRate, blockSize, error);
    if (bound->instance == nullptr) return nullptr;
    if (channels == 1) {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add(juce::AudioChannelSet::mono());
        mono.outputBuses.add(juce::AudioChannelSet::mono());
        if (!bound->instance->setBusesLayout(mono)) return nullptr;
    }
    const auto extension = model->controller->bindDocumentToPluginInstance(*bound->instance, kRoles, kRoles);
    if (!extension.isValid()) return nullptr;
    Assign(extension, sequence);
    bound->instance->setPlayHead(&bound->head);
    bound->instance->setNonRealtime(true);
    bound->instance->prepareToPlay(kRate, blockSize);
    instances.push_back(std::move(bound));
    return instances.back().get();
}

void AraDocument::Assign(const juce::ARAHostModel::PlugInExtensionInstance& extension, int sequence) {
    model->playbackRenderers.push_back(extension.getPlaybackRendererInterface());
    model->editorRenderers.push_back(extension.getEditorRendererInterface());
    model->boundRegions.push_back(sequence);
    if (sequence >= 0) {
        const juce::ARAEditGuard guard(model->Controller());
        model->playbackRenderers.back().add(*model->regions[static_cast<size_t>(sequence)]);
        model->editorRenderers.back().add(*model->regions[static_cast<size_t>(sequence)]);
    }
}

juce::AudioProcessor* AraDocument::Adopt(std::unique_ptr<juce::AudioProcessor> processor,
                                         const ARA::ARAPlugInExtensionInstance* extension, int sequence,
                                         int blockSize) {
    if (processor == nullptr || extension == nullptr) return nullptr;
    Assign(juce::ARAHostModel::PlugInExtensionInstance(extension), sequence);
    processor->setPlayConfigDetails(2, 2, kRate, blockSize);
    processor->setNonRealtime(true);
    processor->prepareToPlay(kRate, blockSize);
    processors.push_back(std::move(processor));
    return processors.back().get();
}

ARA::ARADocumentControllerRef AraDocument::ControllerRef() const {
    return model->controller->getDocumentController().getRef();
}

void AraDocument::SetTempo(std::vector<TempoEntry> tempo) {
    model->tempo = EntriesOf(tempo);
    const juce::ARAEditGuard guard(model->Controller());
    model->Controller().updateMusicalContextContent(model->context->getPluginRef(), nullptr,
                                                    ARA::ContentUpdateScopes::everythingIsAffected());
}

bool AraDocument::Store(HostArchive& archive) {
    archive.bytes.clear();
    archive.progress.clear();
    model->archiving->current = &archive;
    const bool stored = model->Controller().storeObjectsToArchive(RefOf<ARA::ARAArchiveWriterHostRef>(&archive), nullptr);
    model->archiving->current = nullptr;
    return stored;
}

bool AraDocument::Restore(HostArchive& archive) {
    archive.progress.clear();
    model->archiving->current = &archive;
    bool restored = false;
    {
        const juce::ARAEditGuard guard(model->Controller());
        restored = model->Controller().restoreObjectsFromArchive(RefOf<ARA::ARAArchiveReaderHostRef>(&archive), nullptr);
    }
    model->archiving->current = nullptr;
    return restored;
}

ReferenceSong::ReferenceSong(int variant) {
    juce::MessageManager::getInstance();
    track = std::make_unique<Singer>(1, nullptr, nullptr, nullptr, nullptr);
    TempoTrack& tempo = track->GetTempoTrack();
    tempo.Add(TempoTrack::MakeEvent(3840, 60.0), nullptr);
    NoteTrack& notes = track->GetScore().noteTrack;
    if (variant == 0) {
        notes.Add(JapaneseNote(960, 480, kSa), nullptr);
        notes.Add(JapaneseNote(1440, 480, kKu), nullptr);
        notes.Add(JapaneseNote(3840, 960, kRa), nullptr);
    } else {
        notes.Add(JapaneseNote(480, 960, kRa), nullptr);
        notes.Add(JapaneseNote(2880, 480, kSa), nullptr);
        notes.Add(JapaneseNote(4320, 480, kKu), nullptr);
    }
    const juce::ValueTree voice = TinyVoice();
    ListInCatalogue(voice);
    loaded = track->LoadVoice(voice) && track->SetSampleRate(static_cast<uint64_t>(kRate)) &&
             PumpMessagesUntil([this] { return !track->IsVoiceCheckRunning(); }) && track->HasVoiceAndAnalyzer();
}

std::vector<float> ReferenceSong::Render() {
    std::vector<double> samples;
    bool rendered = false;
    track->ResetSynthPosition();
    const auto length = static_cast<int>(track->GetLengthInSamples());
    track->RenderBlock(0, length, kRate, false, samples, &rendered);
    std::vector<float> scaled;
    for (double sample : samples) scaled.push_back(std::clamp(static_cast<float>(sample * kSongScale), -1.0f, 1.0f));
    return scaled;
}

juce::MemoryBlock ReferenceSong::State() {
    juce::ValueTree state("StateInformation");
    track->GetState(state, true);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out(bytes, false);
    state.writeToStream(out);
    out.flush();
    return bytes;
}

}  // namespace AraHosting
