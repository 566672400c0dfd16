#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <vector>

namespace cantelo {

class AudioController;
class Score;
class TrackEditRecorder;

// The engine's part of a project tree (root "NWSolution"): the transport as
// "PlayControl" and the tracks as "Tracks", written from the controller's tracks and
// loaded into them. Message thread only.
class ProjectState {
public:
    // Both outlive the state.
    ProjectState(AudioController& controller, TrackEditRecorder& recorder);

    // Appends "PlayControl" and "Tracks" to the root, audio files relative to the
    // project folder. A file in the program's temporary folder or among an unsaved
    // project's audio is copied into the project folder once and that copy is written;
    // false, writing nothing, when such a copy fails.
    bool Write(juce::ValueTree& root, const juce::String& projectFolder);
    // Replaces the project with the tree's; the song track of Track child markTrack
    // (-1: every song track in turn) gives the marks.
    void Load(const juce::ValueTree& root, int markTrack, const juce::String& projectFolder);

    // The song tracks of a project tree, each one's score on marks of its own (empty
    // when its stored bytes are damaged), its index among the Tracks children and its
    // name, appended to the three lists together.
    static void ExtractSongTracks(const juce::ValueTree& root, std::vector<std::unique_ptr<Score>>& scores,
                                  std::vector<int>& indices, juce::StringArray& names);
    // A song track's stored bytes, also in the plug-in preset layout; an invalid tree
    // when they are damaged.
    static juce::ValueTree DecodePluginData(const juce::MemoryBlock& data);
    static juce::File TemporaryFolder();
    static juce::File UnsavedProjectAudioFolder();

private:
    AudioController& controller;
    TrackEditRecorder& recorder;
    // Temporary files already copied into a project folder, and their copies.
    std::map<juce::String, juce::File> projectCopies;
};

}  // namespace cantelo
