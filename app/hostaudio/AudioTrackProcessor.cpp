/*
 * Mixes a track's audio events in a small processor graph. Every event is a node of its own
 * between the track's input and output, so events sound in parallel, and a direct connection
 * passes the input through. The vector of event nodes gives the events their indices and must
 * match the graph. Changes to the events run with processing suspended, and the change message
 * goes out once it has resumed.
 */
#include "app/hostaudio/AudioTrackProcessor.h"

#include <algorithm>

namespace cantelo {

namespace {

using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;

// Holds a track's processing off for one change of its events.
class ScopedTrackSuspension {
public:
    // JUCE keeps a single suspended flag, not a count, so these guards must not be nested: the
    // inner one would resume processing too early.
    explicit ScopedTrackSuspension(juce::AudioProcessor& track) : suspended(track) {
        suspended.suspendProcessing(true);
    }
    ~ScopedTrackSuspension() { suspended.suspendProcessing(false); }

private:
    juce::AudioProcessor& suspended;
};

}  // namespace

AudioTrackProcessor::AudioTrackProcessor() {
    enableAllBuses();
    inputNode = addNode(std::make_unique<IO>(IO::audioInputNode), {}, UpdateKind::sync);
    outputNode = addNode(std::make_unique<IO>(IO::audioOutputNode), {}, UpdateKind::sync);
    // Index -1 stands for the direct path from input to output, which keeps the input audible in a
    // track without events.
    ConnectEventNode(-1);
}

void AudioTrackProcessor::ConnectEventNode(int index) {
    const auto connect = [this](NodeID source, NodeID target) {
        for (int channel = 0; channel < 2; ++channel) {
            const Connection connection{{source, channel}, {target, channel}};
            // Connections that exist already or that the nodes' channels do not allow are skipped,
            // so repeating a call does no harm.
            if (!isConnected(connection) && canConnect(connection)) addConnection(connection, UpdateKind::async);
        }
    };
    if (index == -1) {
        connect(inputNode->nodeID, outputNode->nodeID);
        return;
    }
    if (index < 0 || index >= GetNumEvents()) return;
    connect(inputNode->nodeID, eventNodes[static_cast<size_t>(index)]->nodeID);
    connect(eventNodes[static_cast<size_t>(index)]->nodeID, outputNode->nodeID);
}

void AudioTrackProcessor::AppendEvent(const juce::String& path, double offsetSeconds) {
    InsertEvent(GetNumEvents(), path, offsetSeconds);
}

void AudioTrackProcessor::InsertEvent(int index, const juce::String& path, double offsetSeconds) {
    // An index equal to the event count is allowed and appends.
    if (index < 0 || index > GetNumEvents()) return;
    {
        const ScopedTrackSuspension suspension(*this);
        auto node =
            addNode(std::make_unique<AudioFileProcessor>(path, std::max(0.0, offsetSeconds)), {}, UpdateKind::async);
        // Has to come before connecting, which finds the node by its index in this vector.
        eventNodes.insert(eventNodes.begin() + index, node);
        ConnectEventNode(index);
    }
    sendChangeMessage();
}

void AudioTrackProcessor::RemoveEvent(int index) {
    if (index < 0 || index >= GetNumEvents()) return;
    {
        const ScopedTrackSuspension suspension(*this);
        // Also drops the node's connections. It runs before the erase because the node is looked
        // up through the vector.
        removeNode(eventNodes[static_cast<size_t>(index)].get(), UpdateKind::async);
        eventNodes.erase(eventNodes.begin() + index);
    }
    sendChangeMessage();
}

void AudioTrackProcessor::SetEventPosition(int index, double seconds) {
    auto* event = EventAt(index);
    if (event == nullptr) return;
    {
        const ScopedTrackSuspension suspension(*this);
        // Negative times become 0 in SetOffset, and the new place is taken up at the next rendered
        // stretch.
        event->SetOffset(seconds);
    }
    sendChangeMessage();
}

// Null covers both an index out of range and a node with another kind of processor; the event
// queries build on this.
AudioFileProcessor* AudioTrackProcessor::EventAt(int index) const {
    if (index < 0 || index >= GetNumEvents()) return nullptr;
    return dynamic_cast<AudioFileProcessor*>(eventNodes[static_cast<size_t>(index)]->getProcessor());
}

bool AudioTrackProcessor::GetEventInfo(int index, AudioEventInfo& out) const {
    const auto* event = EventAt(index);
    if (event == nullptr) return false;
    event->GetEventInfo(out);
    return true;
}

double AudioTrackProcessor::GetLength() const {
    double length = 0.0;
    AudioEventInfo info;
    for (int i = 0; i < GetNumEvents(); ++i)
        if (GetEventInfo(i, info)) length = std::max(length, info.offset + info.length);
    return length;
}

bool AudioTrackProcessor::IsEventThumbnailReady(int index) const {
    const auto* event = EventAt(index);
    // A missing event counts as ready, so nobody waits for a waveform that will not come.
    return event == nullptr || event->IsThumbnailReady();
}

void AudioTrackProcessor::DrawEvent(int index, juce::Graphics& g, juce::Rectangle<int> area, double startSeconds,
                                    double endSeconds) {
    if (auto* event = EventAt(index)) event->DrawThumbnail(g, area, startSeconds, endSeconds);
}

}  // namespace cantelo
