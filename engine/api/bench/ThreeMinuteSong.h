#pragma once

#include <cstdint>
#include <functional>

#include "engine/api/NWScore.h"

namespace nwsinger2::testing {

// A three-minute Japanese song of 600 notes: ten notes and a quarter rest per
// phrase, 9.5 beats or 3 s at 190 per minute, 60 phrases. A note number
// other than -1 is sung a whole tone higher; so is every note for which
// `raised` says so.
constexpr int kSongPhrases = 60;
constexpr int kSongNotesPerPhrase = 10;
constexpr int kSongNotes = kSongPhrases * kSongNotesPerPhrase;

inline void WriteThreeMinuteSong(NWScore& score, int phrases, const std::function<bool(int)>& raised) {
    static const char* const kKana[] = {"か", "さ", "た", "な", "は", "ま", "や", "ら", "あ", "い",
                                        "う", "え", "お", "き", "し", "に", "み", "り", "こ", "そ"};
    constexpr uint64_t kJapanese = 1;
    constexpr uint64_t kSingle = kNWSyllabicSingle;
    constexpr uint64_t kQuarter = kTicksPerQuarterNote;
    constexpr uint64_t kEighth = kQuarter / 2;
    score.AddTempoMark(190.0);
    int note = 0;
    for (int phrase = 0; phrase < phrases; ++phrase) {
        for (int n = 0; n < kSongNotesPerPhrase; ++n, ++note) {
            const uint64_t length = n % 3 == 0 ? kQuarter : kEighth * 3 / 2;
            const uint64_t pitch = 60 + static_cast<uint64_t>((n * 5) % 12) + (raised(note) ? 2 : 0);
            score.AddNote(length, kKana[note % 20], pitch, false, n == 4, 0, 0, kSingle, false, kJapanese);
        }
        score.AddRest(kQuarter);
    }
}

inline void WriteThreeMinuteSong(NWScore& score, int phrases = kSongPhrases, int raisedNote = -1) {
    WriteThreeMinuteSong(score, phrases, [raisedNote](int note) { return note == raisedNote; });
}

}  // namespace nwsinger2::testing
