#pragma once

#include <juce_core/juce_core.h>

#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

class SingerProcessor;

// What the program brings along for its first start, in the folder demo/ of its install
// folder: the demo voice (a voice file and its catalogue record, voice_catalogue.json)
// and the demo song (a MusicXML file).
namespace DemoContent {

inline constexpr const char* kCatalogueFileName = "voice_catalogue.json";
inline constexpr const char* kSongFileName = "SakuraSakura.musicxml";

juce::File Folder();

// The demo voice's catalogue record read from the demo folder, its install root the
// voices folder; false when the folder holds no readable record of a singing voice.
bool ReadVoiceRecord(const juce::File& demoFolder, const juce::File& voicesFolder, SpeakerInformation_V2& speaker);

// Copies the demo voice's file into the voices folder where its record says it lies
// installed; false when it cannot, or when the copy does not match the record's digest
// (the copy is then removed). An installed voice is recorded as RecordInstalledVoice does.
bool InstallVoice(const juce::File& demoFolder, const juce::File& voicesFolder);

// Records the demo voice's catalogue entry in the catalogue saved beside the voices, which
// the plug-ins read, once its voice file lies installed there; false when it does not or
// the record cannot be written. A saved catalogue that lists the demo speaker already is
// left as it is.
bool RecordInstalledVoice(const juce::File& demoFolder, const juce::File& voicesFolder);

// Lists the demo voice in the catalogue unless a speaker of that name and kind is
// listed already; false when nothing was added.
bool AddToCatalogue(const juce::File& demoFolder, const juce::File& voicesFolder, VoiceCatalogue& catalogue);

// The demo song into the track with the song's own tempo and marks, outside the undo
// history's transactions; false when the track has no voice yet or the file cannot be
// read.
bool LoadSong(SingerProcessor& track, const juce::File& demoFolder);

}  // namespace DemoContent

}  // namespace cantelo
