#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

#include "app/hostaudio/ITrackControl.h"

namespace cantelo {

class AudioTrackProcessor;
class SingerProcessor;

// The host's tracks as three parallel lists, kept equal in length by the track edits:
// each track's graph node, its volume-and-pan node and its record. The solo and mute
// rules, volume, pan and name act on the record and the nodes together.
//
// Threads: the lists change on the message thread under the engine lock, so that a
// device block, which holds the lock, never walks one mid-change.
class TrackList {
public:
    using NodePtr = juce::AudioProcessorGraph::Node::Ptr;

    // One track's place in the three lists.
    struct Entry {
        NodePtr node;
        NodePtr post;
        TrackInfo info;
    };

    // The lock outlives the list.
    explicit TrackList(juce::CriticalSection& engineLock);

    int GetCount() const { return static_cast<int>(trackNodes.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < static_cast<int>(trackInfos.size()); }
    const std::vector<TrackInfo>& GetInfos() const { return trackInfos; }
    const std::vector<NodePtr>& GetNodes() const { return trackNodes; }
    const std::vector<NodePtr>& GetPostNodes() const { return postNodes; }
    bool GetInfo(int index, TrackInfo& out) const;
    NodePtr GetNode(int index) const;
    NodePtr GetPostNode(int index) const;
    SingerProcessor* GetSingerProcessor(int index) const;
    AudioTrackProcessor* GetAudioTrackProcessor(int index) const;

    void InsertNode(int index, NodePtr node);
    void InsertPostNode(int index, NodePtr node);
    void InsertInfo(int index, const TrackInfo& info);
    void RemoveNodeAt(int index);
    void RemovePostNodeAt(int index);
    void RemoveInfoAt(int index);
    // Takes a track out of all three lists, or puts one in, at once.
    Entry TakeAt(int index);
    void PutAt(int index, Entry entry);
    // The nodes go first (song tracks with their Singers and engine objects), then the records.
    void Clear();

    void SetState(int index, int state);
    juce::Array<int> GetSoloTracks() const;
    // The solo and mute rules; false when nothing changed that listeners should hear of.
    bool ChangeSolo(int index, bool on);
    bool ChangeMute(int index, bool on);
    void SetSelected(int index, bool selected);
    // The record's own values, applied to the track's post node.
    void ApplyVolume(int index, double decibels);
    void ApplyPan(int index, double pan);
    void ApplyName(int index, const juce::String& name);

    // Bypasses the node and sets its bypass parameter alike; nothing for a null node.
    static void SetNodeBypassed(const NodePtr& node, bool bypassed);

private:
    void Silence(int index);
    void Release(int index);

    juce::CriticalSection& engineLock;
    std::vector<NodePtr> trackNodes;
    std::vector<NodePtr> postNodes;
    std::vector<TrackInfo> trackInfos;
};

}  // namespace cantelo
