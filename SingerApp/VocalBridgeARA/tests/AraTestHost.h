#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/instrument/tests/MusicalPlayHead.h"
#include "app/singer/Singer.h"

namespace cantelo {

// A small ARA host for the ARA plug-in's tests, on JUCE's ARA hosting: it loads the
// built bundle, keeps one ARA document with a musical context whose tempo map the tests
// set, region sequences with one playback region each, and plug-in instances bound as
// playback and editor renderers, and moves their play head by hand.
namespace AraHosting {

constexpr double kRate = 48000.0;

struct TempoEntry {
    double seconds;
    double quarters;
};

// The archive the host keeps for the document, with what the plug-in reported while
// writing or reading it. Reads from failFrom on fail like a broken disk.
struct HostArchive {
    std::vector<char> bytes;
    std::vector<float> progress;
    size_t failFrom = SIZE_MAX;
};

// What the plug-in asked of the host's transport ("start", "stop", "position 1.50"),
// and the content changes it reported at its last model update, in the order asked.
struct HostRequests {
    struct ContentChange {
        int playbackRegion;      // index of AddRegionSequence's or AddPlaybackRegion's region; -1 for none
        bool audioModification;  // the document's one audio modification
        ARA::ARAContentUpdateFlags flags;
    };
    std::vector<std::string> Transport() const;
    std::vector<ContentChange> ContentChanges() const;
    void Clear();

    mutable std::mutex mutex;
    std::vector<std::string> transport;
    std::vector<ContentChange> contentChanges;
};

class AraDocument;

// One plug-in instance of the document, bound to it and rendering one region sequence.
struct BoundInstance {
    juce::AudioBuffer<float> Play(juce::int64 position, int numSamples, bool playing = true);
    // The instance's own state bytes, as the host passes them through its project.
    juce::MemoryBlock State();
    void SetState(const juce::MemoryBlock& state);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    MusicalPlayHead head{kRate};
    int channels = 2;
};

class AraDocument {
public:
    // The bundle's factory, or the one given; a host without a transport the plug-in may
    // ask to move when hostTransport is false.
    explicit AraDocument(std::vector<TempoEntry> tempo, juce::ARAFactoryWrapper factory = {},
                         bool hostTransport = true);
    ~AraDocument();

    bool IsValid() const;
    // A region sequence with one playback region; its index.
    int AddRegionSequence();
    // Another playback region on the sequence, after its others; the region's index.
    int AddPlaybackRegion(int sequence);
    // The indices of the sequence's regions, in the order added.
    std::vector<int> RegionsOf(int sequence) const;
    // The host deletes the sequence: its regions leave every renderer, then the regions
    // and the sequence are destroyed in one edit.
    void DestroyRegionSequence(int sequence);
    // The host's periodic call that collects the plug-in's content changes.
    void CollectModelUpdates();
    // What the plug-in asked of this host.
    HostRequests& Requests();
    // A new instance bound to the document as playback and editor renderer of the
    // sequence's playback region, prepared for offline blocks; null when it failed. The
    // host names no other role, so the instance takes the editor view role too, unless
    // it is among the withheld roles, which the host names without assigning them.
    BoundInstance* BindInstance(int sequence, int blockSize, int channels = 2,
                                ARA::ARAPlugInInstanceRoleFlags withheldRoles = 0);
    // A processor of this process bound to the document (as extension): the document keeps
    // it, has its renderers render the sequence's playback region (none for -1) and
    // prepares it for offline blocks.
    juce::AudioProcessor* Adopt(std::unique_ptr<juce::AudioProcessor> processor,
                                const ARA::ARAPlugInExtensionInstance* extension, int sequence, int blockSize);
    ARA::ARADocumentControllerRef ControllerRef() const;
    // New tempo entries, told to the plug-in as a content change of the musical context.
    void SetTempo(std::vector<TempoEntry> tempo);

    bool Store(HostArchive& archive);
    bool Restore(HostArchive& archive);

    std::vector<std::unique_ptr<BoundInstance>> instances;
    std::vector<std::unique_ptr<juce::AudioProcessor>> processors;

private:
    void Assign(const juce::ARAHostModel::PlugInExtensionInstance& extension, int sequence);

    struct Model;
    std::unique_ptr<Model> model;
};

inline juce::ValueTree TreeOf(const juce::MemoryBlock& state) {
    return juce::ValueTree::readFromData(state.getData(), state.getSize());
}

// The tempo marks of a state's song as (tick, bpm) pairs.
std::vector<std::pair<int, double>> TempoMarksOf(const juce::MemoryBlock& state);

// The state with its TempoSync flag set as asked.
juce::MemoryBlock WithTempoSync(const juce::MemoryBlock& state, bool on);

// The saved catalogue the plug-in reads, listing the voice alone.
void ListInCatalogue(const juce::ValueTree& voice);

// The bundle the host loads from now on: the built one unless a test installed a copy.
void UseBundle(const juce::String& path);
// The bundle's plug-in descriptions (an empty list when it cannot be loaded).
std::vector<juce::PluginDescription> ScanBundle();

// An instance no ARA document is bound to, prepared for offline blocks unless asked not
// to be; null when it cannot be loaded.
std::unique_ptr<BoundInstance> LoadUnboundInstance(int blockSize, bool prepared = true);

// A song of its own on the tiny voice (installed and listed in the saved catalogue the
// plug-in reads), with the tempo marks 120 BPM from tick 0 and 60 BPM from tick 3840:
// the track's own render and its state as a host keeps it.
struct ReferenceSong {
    explicit ReferenceSong(int variant);
    std::vector<float> Render();
    juce::MemoryBlock State();

    std::unique_ptr<Singer> track;
    bool loaded = false;
};

}  // namespace AraHosting

}  // namespace cantelo
