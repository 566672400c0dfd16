#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace cantelo {

// What the song editor takes from files dropped on it: the kind of a file by its
// extension, and the song-track trees inside stored tracks (".nwsprj") and mobile
// projects (".nwmsln"), read without trusting their bytes.
namespace DroppedScoreFiles {

// In the order the extensions are tested.
enum class Kind { None, Qsp, TrackData, Midi, MusicXml, MobileProject, Ust, Svp };

// Stored tracks and mobile projects larger than this are not ours.
constexpr juce::int64 kMaxContainerBytes = juce::int64{256} << 20;

// The kind of a path by the text after the last dot of its file name (either
// separator), case ignored; a name without a dot has no kind.
Kind KindOfPath(const juce::String& path);
// Only the first of the paths counts.
bool IsInterested(const juce::StringArray& paths);

// The song-track tree of a stored track, or an invalid tree when the bytes are not one.
juce::ValueTree ReadTrackData(const void* data, size_t size);
// The song-track tree inside a mobile project (its MobileSinger child's binary
// ModileSingerData), or an invalid tree.
juce::ValueTree ReadMobileProject(const void* data, size_t size);
// The same from files: an invalid tree for a missing, unreadable or oversized file.
juce::ValueTree ReadTrackDataFile(const juce::File& file);
juce::ValueTree ReadMobileProjectFile(const juce::File& file);

}  // namespace DroppedScoreFiles

}  // namespace cantelo
