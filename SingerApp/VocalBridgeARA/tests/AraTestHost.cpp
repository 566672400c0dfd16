/*
 * Plays the host's side of ARA for tests, either with a plug-in loaded from its VST3 bundle or
 * with a factory passed in by the test. An AraDocument builds a small model of silent audio,
 * region sequences and playback regions, and ties plug-in instances to the regions of one
 * sequence. The plug-in's calls back to the host land in small controller classes that answer from
 * the document's own data or write into its HostRequests and archives. Model changes are made
 * inside edit guards, and teardown runs from renderers back to the factory. ReferenceSong renders
 * the same kind of song without ARA, for comparison.
 */
#include "SingerApp/VocalBridgeARA/tests/AraTestHost.h"

#include <algorithm>
#include <cstring>

#include "app/common/ScoreIds.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/voicelibrary/SavedVoiceCatalogue.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace AraHosting {

namespace {

// Brings samples in the 16-bit range to the range of float audio: 16384 * 2^-15 = 0.5, and 32768
// becomes 1.0.
constexpr float kSongScale = 0.000030517578125f;  // 2^-15
constexpr const char* kArchiveId = "com.Nadirwave.VocalBridgeARA.aradocumentarchive.1.19.2.0";
// The roles given to each bound instance. BindInstance may add further roles to the known ones
// without assigning them.
constexpr ARA::ARAPlugInInstanceRoleFlags kRoles = ARA::kARAPlaybackRendererRole | ARA::kARAEditorRendererRole;

// Host references are opaque to the plug-in, so an object's address serves as one. ObjectOf turns
// it back and must name the same object type, since the cast checks nothing.
template <typename Ref, typename Object>
Ref RefOf(Object* object) {
    return reinterpret_cast<Ref>(object);
}

template <typename Object, typename Ref>
Object* ObjectOf(Ref ref) {
    return reinterpret_cast<Object*>(ref);
}

// Seconds come first and quarters second, as in the ARA struct. The entries {0, 0} and {2, 4} put
// four quarters into two seconds, which is 120 quarters per minute.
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
        // Each reader owns a copy on the heap until destroyContentReader deletes it, so a later
        // SetTempo does not change what an open reader gives. The requested time range is ignored
        // and the whole list is returned.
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
        // The pointer stays good until the reader is destroyed. The index must be below the event
        // count: at() throws otherwise, and a throw from a noexcept function ends the program.
        return &ObjectOf<std::vector<ARA::ARAContentTempoEntry>>(reader)->at(static_cast<size_t>(index));
    }
    void destroyContentReader(ARA::ARAContentReaderHostRef reader) noexcept override {
        delete ObjectOf<std::vector<ARA::ARAContentTempoEntry>>(reader);
    }

private:
    // Refers to the document model's own vector, so readers made after SetTempo see the new
    // entries. The vector must outlive this object, which the document ensures by resetting its
    // controller before the model goes.
    const std::vector<ARA::ARAContentTempoEntry>& tempo;
};

// A playback region's host reference is its index plus one, so that reports name it.
ARA::ARAPlaybackRegionHostRef RegionHostRef(size_t index) {
    return reinterpret_cast<ARA::ARAPlaybackRegionHostRef>(static_cast<intptr_t>(index + 1));
}

// Undoes RegionHostRef: region 0 travels as 1 and comes back as 0. The added one also keeps the
// first region's reference from being null.
int RegionIndexOf(ARA::ARAPlaybackRegionHostRef ref) {
    return static_cast<int>(reinterpret_cast<intptr_t>(ref)) - 1;
}

class RecordingPlayback : public ARA::Host::PlaybackControllerInterface {
public:
    explicit RecordingPlayback(HostRequests& requests) : requests(requests) {}

    void requestStartPlayback() noexcept override { Record("start"); }
    void requestStopPlayback() noexcept override { Record("stop"); }
    void requestSetPlaybackPosition(ARA::ARATimePosition position) noexcept override {
        Record("position " + juce::String(position, 2).toStdString());
    }
    void requestSetCycleRange(ARA::ARATimePosition start, ARA::ARATimeDuration duration) noexcept override {
        Record("cycle " + juce::String(start, 2).toStdString() + " " + juce::String(duration, 2).toStdString());
    }
    void requestEnableCycle(bool enable) noexcept override { Record(enable ? "cycle on" : "cycle off"); }

private:
    void Record(std::string request) {
        // Takes the same mutex as the reading methods of HostRequests, so a request may arrive on
        // another thread while a test reads the list.
        const std::lock_guard<std::mutex> lock(requests.mutex);
        requests.transport.push_back(std::move(request));
    }
    HostRequests& requests;
};

// Keeps the content changes reported for modifications and playback regions. Analysis progress and
// audio source changes are accepted and dropped.
class RecordingModelUpdates : public ARA::Host::ModelUpdateControllerInterface {
public:
    RecordingModelUpdates(HostRequests& requests, const void* modification)
        : requests(requests), modification(modification) {}

    void notifyAudioSourceAnalysisProgress(ARA::ARAAudioSourceHostRef, ARA::ARAAnalysisProgressState,
                                           float) noexcept override {}
    void notifyAudioSourceContentChanged(ARA::ARAAudioSourceHostRef, const ARA::ARAContentTimeRange*,
                                         ARA::ContentUpdateScopes) noexcept override {}
    void notifyAudioModificationContentChanged(ARA::ARAAudioModificationHostRef ref, const ARA::ARAContentTimeRange*,
                                               ARA::ContentUpdateScopes scopes) noexcept override {
        // A modification has no region index, so -1 stands in its place. The flag tells whether
        // the reference is the one the document gave its own modification.
        Record({-1, reinterpret_cast<const void*>(ref) == modification, scopes});
    }
    void notifyPlaybackRegionContentChanged(ARA::ARAPlaybackRegionHostRef ref, const ARA::ARAContentTimeRange*,
                                            ARA::ContentUpdateScopes scopes) noexcept override {
        Record({RegionIndexOf(ref), false, scopes});
    }

private:
    void Record(HostRequests::ContentChange change) {
        const std::lock_guard<std::mutex> lock(requests.mutex);
        requests.contentChanges.push_back(change);
    }
    HostRequests& requests;
    const void* modification;
};

// Reads and writes archives held in memory. The archive's host reference is the address of the
// HostArchive itself, so the archive must stay alive for the whole store or restore.
class ArchiveAccess : public ARA::Host::ArchivingControllerInterface {
public:
    ARA::ARASize getArchiveSize(ARA::ARAArchiveReaderHostRef reader) noexcept override {
        return ObjectOf<HostArchive>(reader)->bytes.size();
    }
    bool readBytesFromArchive(ARA::ARAArchiveReaderHostRef reader, ARA::ARASize position, ARA::ARASize length,
                              ARA::ARAByte buffer[]) noexcept override {
        const HostArchive& archive = *ObjectOf<HostArchive>(reader);
        // Refuses reads past the end and also reads reaching beyond failFrom, which lets a test
        // make a restore fail part way. With failFrom at 100, ten bytes from 90 are read, while
        // ten bytes from 95 are refused.
        if (position + length > archive.bytes.size() || position + length > archive.failFrom) return false;
        std::memcpy(buffer, archive.bytes.data() + position, length);
        return true;
    }
    bool writeBytesToArchive(ARA::ARAArchiveWriterHostRef writer, ARA::ARASize position, ARA::ARASize length,
                             const ARA::ARAByte buffer[]) noexcept override {
        HostArchive& archive = *ObjectOf<HostArchive>(writer);
        // The archive only grows, so the plug-in may go back and overwrite earlier bytes without
        // cutting off later ones. Four bytes written at position 8 make a shorter archive 12 bytes
        // long.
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

    // Progress calls carry no archive reference, so Store and Restore set this for their duration.
    // While it is null, progress is dropped.
    HostArchive* current = nullptr;
};

// The plug-in never reads the host's audio; a reader gives silence.
class SilentAudioAccess : public ARA::Host::AudioAccessControllerInterface {
public:
    ARA::ARAAudioReaderHostRef createAudioReaderForSource(ARA::ARAAudioSourceHostRef, bool wide) noexcept override {
        // Which of the two members the reference points to tells readAudioSamples the sample
        // width. Nothing is allocated, so destroyAudioReader has nothing to free.
        return RefOf<ARA::ARAAudioReaderHostRef>(wide ? &doubles : &floats);
    }
    bool readAudioSamples(ARA::ARAAudioReaderHostRef reader, ARA::ARASamplePosition, ARA::ARASampleCount count,
                          void* const buffers[]) noexcept override {
        const size_t size = ObjectOf<int>(reader) == &doubles ? sizeof(double) : sizeof(float);
        // Only the first buffer is cleared, which is enough because the document's single audio
        // source is declared with one channel.
        std::memset(buffers[0], 0, static_cast<size_t>(count) * size);
        return true;
    }
    void destroyAudioReader(ARA::ARAAudioReaderHostRef) noexcept override {}

private:
    int floats = 0;
    int doubles = 0;
};

}  // namespace

// Returns a copy made under the lock, so the caller can go through it while further requests
// arrive.
std::vector<std::string> HostRequests::Transport() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return transport;
}

std::vector<HostRequests::ContentChange> HostRequests::ContentChanges() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return contentChanges;
}

void HostRequests::Clear() {
    const std::lock_guard<std::mutex> lock(mutex);
    transport.clear();
    contentChanges.clear();
}

// Saves a catalogue with one voice, built from the voice tree's own properties so that the two
// agree on file name, version and hash. The speaker's name is used for both the voice and its
// speaker.
void ListInCatalogue(const juce::ValueTree& voice) {
    const juce::String speaker = voice["CharacterName"].toString();
    const juce::String json = "[{\"voices\":{\"name\":\"" + speaker +
                              "\",\"type\":{\"id\":1},\"language\":{\"name\":\"ja_JP\"},\"speaker\":{\"name\":\"" +
                              speaker + "\"},\"voicefiles\":[{\"name\":\"" + voice["VoiceFileName"].toString() +
                              "\",\"version\":\"" + voice["VoiceVersion"].toString() + "\",\"hash\":\"" +
                              voice["VoiceHash"].toString() + "\"}]}}]";
    SaveVoiceCatalogue(VoicesFolder(), json);
}

namespace {

// Starts as the bundle path set at build time. UseBundle replaces it for later scans in the same
// process; instances that are already loaded are not affected.
juce::String& AraBundlePath() {
    static juce::String path = CANTELO_ARA_PLUGIN_BUNDLE;
    return path;
}

}  // namespace

void UseBundle(const juce::String& path) { AraBundlePath() = path; }

std::vector<juce::PluginDescription> ScanBundle() {
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, AraBundlePath());
    std::vector<juce::PluginDescription> descriptions;
    // The descriptions are copied by value because the OwnedArray deletes its own when this
    // function returns.
    for (const auto* description : found) descriptions.push_back(*description);
    return descriptions;
}

// Loads a plug-in instance that belongs to no ARA document. The result is null if the bundle lists
// no plug-in or the first one cannot be created. With prepared false, the call to prepareToPlay is
// left to the caller.
std::unique_ptr<BoundInstance> LoadUnboundInstance(int blockSize, bool prepared) {
    const std::vector<juce::PluginDescription> descriptions = ScanBundle();
    if (descriptions.empty()) return nullptr;
    auto loaded = std::make_unique<BoundInstance>();
    juce::VST3PluginFormat format;
    juce::String error;
    loaded->instance = format.createInstanceFromDescription(descriptions.front(), kRate, blockSize, error);
    if (loaded->instance == nullptr) return nullptr;
    // The instance keeps a pointer to a play head inside the same BoundInstance. That object lives
    // on the heap, so handing over its unique_ptr leaves the address unchanged.
    loaded->instance->setPlayHead(&loaded->head);
    loaded->instance->setNonRealtime(true);
    if (prepared) loaded->instance->prepareToPlay(kRate, blockSize);
    return loaded;
}

juce::AudioBuffer<float> BoundInstance::Play(juce::int64 position, int numSamples, bool playing) {
    // The play head moves first, because the plug-in asks it for the position during processBlock.
    // The buffer starts out silent, so sound in the result was put there by the plug-in.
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
    // If the host state is not readable as XML or has no IComponent element, the returned block
    // stays empty.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize())))
        if (auto* element = xml->getChildByName("IComponent")) component.fromBase64Encoding(element->getAllSubText());
    return component;
}

// The reverse of State: it wraps raw component bytes in the XML that JUCE's host expects, so a
// block from State can be edited and handed back. Only the IComponent element is written.
void BoundInstance::SetState(const juce::MemoryBlock& state) {
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement("IComponent")->addTextElement(state.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(xml, hostState);
    instance->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
}

// Several vectors here run in step. Entry k of the two renderer lists and of boundSequences
// describes the same bound instance, and sequences and sequenceRegions share the sequence index.
// Each pair or triple must grow together, or regions would go to the wrong renderer.
struct AraDocument::Model {
    std::vector<ARA::ARAContentTempoEntry> tempo;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> factoryInstance;
    juce::ARAFactoryWrapper factory;
    // Points to an object that the controller owns, so it may be used only while the controller
    // exists.
    ArchiveAccess* archiving = nullptr;
    std::unique_ptr<juce::ARAHostDocumentController> controller;
    std::unique_ptr<juce::ARAHostModel::MusicalContext> context;
    std::unique_ptr<juce::ARAHostModel::AudioSource> source;
    std::unique_ptr<juce::ARAHostModel::AudioModification> modification;
    std::vector<std::unique_ptr<juce::ARAHostModel::RegionSequence>> sequences;
    // Destroyed regions and sequences leave empty places, so that indices stay.
    std::vector<std::unique_ptr<juce::ARAHostModel::PlaybackRegion>> regions;
    // For each sequence, the indices of its living regions in the regions vector.
    std::vector<std::vector<int>> sequenceRegions;
    std::vector<juce::ARAHostModel::PlaybackRendererInterface> playbackRenderers;
    std::vector<juce::ARAHostModel::EditorRendererInterface> editorRenderers;
    // The sequence whose playback regions each bound instance renders (-1: none).
    std::vector<int> boundSequences;
    // Only the addresses of these two matter: they serve as host references. The second one lets
    // RecordingModelUpdates recognise the document's modification.
    int hostRefs = 0;
    int modificationRef = 0;
    HostRequests requests;

    // Both renderers of an instance get the same regions. The region must still exist, since its
    // place is dereferenced; the same holds for removal.
    void AddToRenderers(size_t instance, int region) {
        playbackRenderers[instance].add(*regions[static_cast<size_t>(region)]);
        editorRenderers[instance].add(*regions[static_cast<size_t>(region)]);
    }
    void RemoveFromRenderers(size_t instance, int region) {
        playbackRenderers[instance].remove(*regions[static_cast<size_t>(region)]);
        editorRenderers[instance].remove(*regions[static_cast<size_t>(region)]);
    }

    ARA::Host::DocumentController& Controller() { return controller->getDocumentController(); }
};

// Each step that fails returns early and leaves the controller null, so callers must ask IsValid
// before using the document. Without hostTransport the plug-in gets no playback controller at all.
AraDocument::AraDocument(std::vector<TempoEntry> tempo, juce::ARAFactoryWrapper factory, bool hostTransport)
    : model(std::make_unique<Model>()) {
    model->tempo = EntriesOf(tempo);
    model->factory = std::move(factory);
    // A factory passed in is used as it is, without touching the bundle. Otherwise a plug-in is
    // created just to supply one, and it stays loaded until the controller is gone.
    if (model->factory.get() == nullptr) {
        const std::vector<juce::PluginDescription> descriptions = ScanBundle();
        if (descriptions.empty()) return;
        model->description = descriptions.front();
        juce::VST3PluginFormat format;
        juce::String error;
        model->factoryInstance = format.createInstanceFromDescription(model->description, kRate, 512, error);
        if (model->factoryInstance == nullptr) return;
        bool answered = false;
        // The answer can come through a later message, so messages are pumped until it does. The
        // separate flag ends the wait even when the answer holds no factory, which is checked
        // afterwards.
        juce::createARAFactoryAsync(*model->factoryInstance, [this, &answered](juce::ARAFactoryWrapper found) {
            model->factory = std::move(found);
            answered = true;
        });
        PumpMessagesUntil([&answered] { return answered; });
        if (model->factory.get() == nullptr) return;
    }

    auto archiving = std::make_unique<ArchiveAccess>();
    // The plain pointer is taken before ownership moves to the controller, because Store and
    // Restore need it later.
    model->archiving = archiving.get();
    model->controller = juce::ARAHostDocumentController::create(
        model->factory, "Song", std::make_unique<SilentAudioAccess>(), std::move(archiving),
        std::make_unique<TempoContentAccess>(model->tempo),
        std::make_unique<RecordingModelUpdates>(model->requests, &model->modificationRef),
        hostTransport ? std::make_unique<RecordingPlayback>(model->requests) : nullptr);
    if (model->controller == nullptr) return;

    // ARA allows changes to the model only while the document is being edited. This one guard
    // spans the creation of the context, the source and the modification.
    const juce::ARAEditGuard guard(model->Controller());
    auto contextProperties = juce::ARAHostModel::MusicalContext::getEmptyProperties();
    contextProperties.name = "Song";
    contextProperties.orderIndex = 0;
    model->context = std::make_unique<juce::ARAHostModel::MusicalContext>(
        RefOf<ARA::ARAMusicalContextHostRef>(&model->tempo), model->Controller(), contextProperties);
    auto sourceProperties = juce::ARAHostModel::AudioSource::getEmptyProperties();
    sourceProperties.name = "Silence";
    sourceProperties.persistentID = "silence";
    // Sixty seconds of audio, the same length as each playback region. At a rate of 48000 that
    // would be 2880000 samples.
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
        RefOf<ARA::ARAAudioModificationHostRef>(&model->modificationRef), model->Controller(), *model->source,
        modificationProperties);
}

// Tears down in the reverse of the order of use: regions leave the renderers, renderer interfaces
// go, then the plug-in instances, the model objects, the controller and last the instance that
// supplied the factory. The first step needs the regions alive.
AraDocument::~AraDocument() {
    // JUCE's renderer registries take their regions out one by one here: left to their
    // destructors, they would erase from the map they are walking.
    for (size_t k = 0; k < model->boundSequences.size(); ++k)
        if (model->boundSequences[k] >= 0)
            for (const int region : model->sequenceRegions[static_cast<size_t>(model->boundSequences[k])])
                model->RemoveFromRenderers(k, region);
    model->playbackRenderers.clear();
    model->editorRenderers.clear();
    // Answers the prepareToPlay made at binding, before the instances are destroyed.
    for (auto& bound : instances) bound->instance->releaseResources();
    instances.clear();
    for (auto& processor : processors) processor->releaseResources();
    processors.clear();
    {
        const bool valid = model->controller != nullptr;
        // Without a controller there is no document to edit and no model object was made, so the
        // guard must not be opened.
        if (valid) {
            const juce::ARAEditGuard guard(model->Controller());
            // Objects go before those they refer to: regions before their sequences and
            // modification, the modification before its source, and the context at the end.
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
    // The modification is created last in the constructor, so its presence shows that the whole
    // basic model was built.
    return model->controller != nullptr && model->modification != nullptr;
}

// Returns the sequence's index, which is never used again since destroyed sequences keep their
// place. The new sequence starts with one region.
int AraDocument::AddRegionSequence() {
    int index = 0;
    {
        const juce::ARAEditGuard guard(model->Controller());
        index = static_cast<int>(model->sequences.size());
        auto sequenceProperties = juce::ARAHostModel::RegionSequence::getEmptyProperties();
        sequenceProperties.name = "Track";
        sequenceProperties.orderIndex = index;
        sequenceProperties.musicalContextRef = model->context->getPluginRef();
        model->sequences.push_back(std::make_unique<juce::ARAHostModel::RegionSequence>(
            RefOf<ARA::ARARegionSequenceHostRef>(&model->hostRefs), model->Controller(), sequenceProperties));
        model->sequenceRegions.emplace_back();
    }
    // The guard above has ended by now, so the sequence and its first region reach the plug-in as
    // two separate edits.
    AddPlaybackRegion(index);
    return index;
}

// Region indices count across the whole document. If sequences 0 and 1 hold regions 0 and 1,
// another region on sequence 0 gets index 2, and RegionsOf(0) gives 0 and 2.
int AraDocument::AddPlaybackRegion(int sequence) {
    const juce::ARAEditGuard guard(model->Controller());
    const size_t index = model->regions.size();
    auto regionProperties = juce::ARAHostModel::PlaybackRegion::getEmptyProperties();
    regionProperties.transformationFlags = ARA::kARAPlaybackTransformationNoChanges;
    // The region shows the full sixty seconds of the modification from time zero, so several
    // regions on one sequence lie exactly on top of each other.
    regionProperties.startInModificationTime = 0.0;
    regionProperties.durationInModificationTime = 60.0;
    regionProperties.startInPlaybackTime = 0.0;
    regionProperties.durationInPlaybackTime = 60.0;
    regionProperties.musicalContextRef = model->context->getPluginRef();
    regionProperties.regionSequenceRef = model->sequences[static_cast<size_t>(sequence)]->getPluginRef();
    regionProperties.name = "Region";
    model->regions.push_back(std::make_unique<juce::ARAHostModel::PlaybackRegion>(
        RegionHostRef(index), model->Controller(), *model->modification, regionProperties));
    model->sequenceRegions[static_cast<size_t>(sequence)].push_back(static_cast<int>(index));
    // Instances bound earlier to this sequence get the new region too; Assign only hands over the
    // regions present at binding.
    for (size_t k = 0; k < model->boundSequences.size(); ++k)
        if (model->boundSequences[k] == sequence) model->AddToRenderers(k, static_cast<int>(index));
    return static_cast<int>(index);
}

std::vector<int> AraDocument::RegionsOf(int sequence) const {
    return model->sequenceRegions[static_cast<size_t>(sequence)];
}

// Regions are taken out of the renderers before they are destroyed, and the sequence goes after
// its regions. Instances bound to it stay alive but render nothing from then on.
void AraDocument::DestroyRegionSequence(int sequence) {
    const juce::ARAEditGuard guard(model->Controller());
    for (size_t k = 0; k < model->boundSequences.size(); ++k) {
        if (model->boundSequences[k] != sequence) continue;
        for (const int region : model->sequenceRegions[static_cast<size_t>(sequence)])
            model->RemoveFromRenderers(k, region);
        // Marks the instance as having no sequence, so later additions and the destructor pass
        // over it.
        model->boundSequences[k] = -1;
    }
    for (const int region : model->sequenceRegions[static_cast<size_t>(sequence)])
        model->regions[static_cast<size_t>(region)].reset();
    model->sequenceRegions[static_cast<size_t>(sequence)].clear();
    model->sequences[static_cast<size_t>(sequence)].reset();
}

void AraDocument::CollectModelUpdates() {
    {
        // The lock must be released before notifyModelUpdates, because the plug-in reports changes
        // from within that call and RecordingModelUpdates takes the same mutex. Clearing first
        // leaves out changes reported earlier.
        const std::lock_guard<std::mutex> lock(model->requests.mutex);
        model->requests.contentChanges.clear();
    }
    model->Controller().notifyModelUpdates();
}

HostRequests& AraDocument::Requests() {
    return model->requests;
}

// Creates another instance from the description found by the constructor's scan, so it needs a
// document made without a passed factory; processors of the test program come in through Adopt.
// The result is null if creation, the mono layout or the binding fails. The document owns the
// instance.
BoundInstance* AraDocument::BindInstance(int sequence, int blockSize, int channels,
                                         ARA::ARAPlugInInstanceRoleFlags withheldRoles) {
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
    // The first set of roles is what the host knows of, the second what it assigns. A withheld
    // role appears only in the first, so the plug-in can tell that it was left out.
    const auto extension = model->controller->bindDocumentToPluginInstance(*bound->instance, kRoles | withheldRoles, kRoles);
    if (!extension.isValid()) return nullptr;
    // Binding and regions come before prepareToPlay, so the plug-in is prepared with its regions
    // already in place.
    Assign(extension, sequence);
    bound->instance->setPlayHead(&bound->head);
    bound->instance->setNonRealtime(true);
    bound->instance->prepareToPlay(kRate, blockSize);
    instances.push_back(std::move(bound));
    // The pointer stays good when more instances are added, since the vector moves only the owning
    // pointers.
    return instances.back().get();
}

// Adds the new instance's entry to all three parallel lists, then gives its renderers the
// sequence's current regions. A negative sequence leaves the instance bound but without regions.
void AraDocument::Assign(const juce::ARAHostModel::PlugInExtensionInstance& extension, int sequence) {
    model->playbackRenderers.push_back(extension.getPlaybackRendererInterface());
    model->editorRenderers.push_back(extension.getEditorRendererInterface());
    model->boundSequences.push_back(sequence);
    if (sequence >= 0) {
        const juce::ARAEditGuard guard(model->Controller());
        for (const int region : model->sequenceRegions[static_cast<size_t>(sequence)])
            model->AddToRenderers(model->boundSequences.size() - 1, region);
    }
}

// Takes over a processor that is already bound, as its extension shows. If either is null the
// result is null, and a processor passed in is destroyed with the parameter. No play head is set
// here, so the caller must have seen to it.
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
    // The entries are replaced before the plug-in is told, because it may read them back during
    // the update. The null range below stands for the whole timeline.
    model->tempo = EntriesOf(tempo);
    const juce::ARAEditGuard guard(model->Controller());
    model->Controller().updateMusicalContextContent(model->context->getPluginRef(), nullptr,
                                                    ARA::ContentUpdateScopes::everythingIsAffected());
}

bool AraDocument::Store(HostArchive& archive) {
    // Old bytes must go first, since writing only grows the archive and a shorter store would keep
    // the former tail. The null filter passed below asks for the whole document.
    archive.bytes.clear();
    archive.progress.clear();
    model->archiving->current = &archive;
    const bool stored =
        model->Controller().storeObjectsToArchive(RefOf<ARA::ARAArchiveWriterHostRef>(&archive), nullptr);
    model->archiving->current = nullptr;
    return stored;
}

bool AraDocument::Restore(HostArchive& archive) {
    archive.progress.clear();
    model->archiving->current = &archive;
    bool restored = false;
    {
        // Restoring changes the model and so needs an edit guard, unlike storing. The guard ends
        // while the archive is still current, so progress reported as editing closes is kept as
        // well.
        const juce::ARAEditGuard guard(model->Controller());
        restored =
            model->Controller().restoreObjectsFromArchive(RefOf<ARA::ARAArchiveReaderHostRef>(&archive), nullptr);
    }
    model->archiving->current = nullptr;
    return restored;
}

// Variant 0 gives one song and any other value the second, which has the same three syllables in
// another order and at other places. Both share the tempo event at 3840.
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
    // The voice is listed before it is loaded. The chain below stops at the first failure and asks
    // for the voice and analyzer only once the voice check has finished, with messages pumped
    // meanwhile.
    ListInCatalogue(voice);
    loaded = track->LoadVoice(voice) && track->SetSampleRate(static_cast<uint64_t>(kRate)) &&
             PumpMessagesUntil([this] { return !track->IsVoiceCheckRunning(); }) && track->HasVoiceAndAnalyzer();
}

std::vector<float> ReferenceSong::Render() {
    std::vector<double> samples;
    bool rendered = false;
    // Starts from the beginning again, so that a second call does not go on from where the last
    // one ended. The whole song is then rendered as one block.
    track->ResetSynthPosition();
    const auto length = static_cast<int>(track->GetLengthInSamples());
    track->RenderBlock(0, length, kRate, false, samples, &rendered);
    std::vector<float> scaled;
    // A sample of 16384 becomes 0.5, while 40000 would give about 1.22 and is held at 1.0.
    for (double sample : samples) scaled.push_back(std::clamp(static_cast<float>(sample * kSongScale), -1.0f, 1.0f));
    return scaled;
}

juce::MemoryBlock ReferenceSong::State() {
    juce::ValueTree state("StateInformation");
    track->GetState(state, true);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out(bytes, false);
    state.writeToStream(out);
    // The stream reserves more room in the block than it has written. Flushing trims the block to
    // its true length before it is returned.
    out.flush();
    return bytes;
}

// Gives clock and tempo pairs in the order they stand in the tree, from every child of the Song
// node. A state without that node gives an empty list.
std::vector<std::pair<int, double>> TempoMarksOf(const juce::MemoryBlock& state) {
    std::vector<std::pair<int, double>> marks;
    const juce::ValueTree song = TreeOf(state).getChildWithName("Song");
    for (const auto& track : song)
        for (const auto& event : track)
            if (event.hasType(ScoreIds::Sound))
                marks.emplace_back(static_cast<int>(event[ScoreIds::Clock]), static_cast<double>(event[ScoreIds::Tempo]));
    return marks;
}

// Works on a tree read from the bytes and writes a new block, so the state passed in stays as it
// was. The property is added if it was not there, and the flush trims the block as in State.
juce::MemoryBlock WithTempoSync(const juce::MemoryBlock& state, bool on) {
    juce::ValueTree tree = TreeOf(state);
    tree.setProperty("TempoSync", on, nullptr);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out(bytes, false);
    tree.writeToStream(out);
    out.flush();
    return bytes;
}

}  // namespace AraHosting

}  // namespace cantelo
