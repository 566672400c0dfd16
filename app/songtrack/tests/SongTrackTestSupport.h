#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/tests/FakeSingerEngine.h"

namespace cantelo {

// The test program runs with its own install, settings and documents folders (set up
// before anything reads them): the install folder holds the Japanese test language
// data, voices are files the tests write, and voices "load" on the stand-in engine.
namespace SongTrackTesting {

// Lyrics the tests sing, and the numbers of the pitch and volume curves.
constexpr const char* kSa = "\xe3\x81\x95";  // さ
constexpr const char* kKu = "\xe3\x81\x8f";  // く
constexpr const char* kRa = "\xe3\x82\x89";  // ら
constexpr int kPitch = 8;
constexpr int kVolume = 7;

juce::File InstallFolder();
juce::File VoicesFolder();
juce::File FreezeFolder();

// A voice file under the voices folder and its VoiceInformation tree.
juce::ValueTree MakeVoice(const juce::String& name, const juce::String& language = "ja_JP",
                          const juce::String& version = "1.0.0");

// Voices load as stand-ins: a voice file written by MakeVoice loads, anything else fails.
// Holds while any track or pool holder lives.
void UseStandInVoices();
int StandInVoiceLoads();

// A track on the stand-in engine; the engine stays owned by the track. Romaji mode by
// default: the test language data has no English analysis, which Japanese lyrics in
// Latin letters need otherwise.
struct TestTrack {
    explicit TestTrack(juce::UndoManager* undoManager = nullptr, bool romajiMode = true);
    NWSingerWrapper wrapper;
    FakeSingerEngine* engine;
};

// Japanese notes: (clock, duration, kana lyric) with pitch 60.
juce::ValueTree JapaneseNote(int clock, int duration, const std::string& lyricUtf8);
juce::String PhonemesOf(const NWSingerWrapper& wrapper, int noteIndex);

// Deep equality including property order.
inline bool IdenticalTrees(const juce::ValueTree& a, const juce::ValueTree& b) {
    return a.toXmlString() == b.toXmlString();
}

}  // namespace SongTrackTesting

namespace SongTrackTesting {

// A mono WAV file of the samples (on the -1..1 scale); false when it cannot be written.
bool WriteWav(const juce::File& file, const std::vector<float>& samples, double rate = 48000.0, int bits = 16);

// Runs the message loop until the condition holds or ten seconds have passed; the
// condition's last value.
bool PumpMessagesUntil(const std::function<bool()>& condition);
void PumpMessagesFor(int milliseconds);

// The clocks of a track's events, and the ends (clock + duration) of its notes.
std::vector<int> Clocks(const EventTrack& track);
std::vector<int> Ends(const EventTrack& track);

}  // namespace SongTrackTesting

}  // namespace cantelo
