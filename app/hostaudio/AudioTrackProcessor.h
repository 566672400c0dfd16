#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

#include "app/hostaudio/AudioFileProcessor.h"

namespace cantelo {

// An audio track: a graph of its own with one node per audio event, in event order,
// each fed from the track's (silent) input and summed into its output. Changes run on
// the message thread with the track's processing suspended, so the device thread
// renders the track as silence meanwhile.
class AudioTrackProcessor : public juce::AudioProcessorGraph {
public:
    AudioTrackProcessor();

    void AppendEvent(const juce::String& path, double offsetSeconds);
    void InsertEvent(int index, const juce::String& path, double offsetSeconds);
    void RemoveEvent(int index);
    void SetEventPosition(int index, double seconds);

    int GetNumEvents() const { return static_cast<int>(eventNodes.size()); }
    // False when there is no such event.
    bool GetEventInfo(int index, AudioEventInfo& out) const;
    // The end of the last event in seconds, 0 without events.
    double GetLength() const;
    // True for an event that does not exist.
    bool IsEventThumbnailReady(int index) const;
    void DrawEvent(int index, juce::Graphics& g, juce::Rectangle<int> area, double startSeconds, double endSeconds);

    const juce::String getName() const override { return "AudioTrackProcessor"; }

private:
    void ConnectEventNode(int index);
    AudioFileProcessor* EventAt(int index) const;

    Node::Ptr inputNode;
    Node::Ptr outputNode;
    std::vector<Node::Ptr> eventNodes;
};

}  // namespace cantelo
