#pragma once

#include <juce_core/juce_core.h>

// Extensions of the files that can be dropped on the editors: a panel accepts a
// file whose extension is in one of its lists and picks the loader by the list.

namespace cantelo {

// Without the dot, for the song-track editor.
namespace FileExtensions {
extern const juce::StringArray Qsp;
extern const juce::StringArray Qspt;
extern const juce::StringArray QspOrQspt;
extern const juce::StringArray MusicXml;
extern const juce::StringArray Midi;
extern const juce::StringArray SongTrackData;
extern const juce::StringArray MobileProject;
extern const juce::StringArray Ust;
extern const juce::StringArray Svp;
}  // namespace FileExtensions

// With the dot, for the host's track view.
namespace DottedFileExtensions {
extern const juce::StringArray Qsp;
extern const juce::StringArray Qspt;
extern const juce::StringArray MusicXml;
extern const juce::StringArray Midi;
extern const juce::StringArray SongTrackData;
extern const juce::StringArray MobileProject;
extern const juce::StringArray Ust;
extern const juce::StringArray Svp;
}  // namespace DottedFileExtensions

}  // namespace cantelo
