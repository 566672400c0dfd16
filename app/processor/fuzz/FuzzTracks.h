#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

// The fuzz targets' song tracks: on the tests' stand-in engine, singing the stand-in
// voice "Fuzz" when asked, with the given notes (one a quarter long after the other)
// analysed as a track's notes are before any edit.

namespace cantelo {

inline const juce::ValueTree& FuzzVoice() {
    static const juce::ValueTree voice = SongTrackTesting::MakeVoice("Fuzz");
    return voice;
}

inline std::unique_ptr<Singer> NewFuzzTrack(bool withVoice, const std::vector<std::string>& lyrics) {
    // A track that lives on keeps the voice's analyser loaded for the tracks of every input.
    static Singer* const keeper = [] {
        auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
        SongTrackTesting::UseStandInVoices();
        if (!singer->SetVoice(FuzzVoice())) __builtin_trap();
        return singer;
    }();
    (void)keeper;
    auto singer = std::make_unique<Singer>(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    static_cast<FakeSingerEngine&>(singer->GetEngine()).score = &singer->GetScore();
    SongTrackTesting::UseStandInVoices();
    if (!withVoice) return singer;
    if (!singer->SetVoice(FuzzVoice())) __builtin_trap();
    for (size_t i = 0; i < lyrics.size(); ++i)
        singer->GetScore().noteTrack.Add(SongTrackTesting::JapaneseNote(static_cast<int>(i) * 480, 480, lyrics[i]),
                                         nullptr);
    if (!singer->SyncScoreToEngine()) __builtin_trap();
    return singer;
}

}  // namespace cantelo
