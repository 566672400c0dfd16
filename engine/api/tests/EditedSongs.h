/*
 * Builds a song as a plain vector of notes, makes a changed copy of it with the caller's random
 * generator, and turns a song into an analysed score that a singer can take. Edited leaves the
 * song it is given untouched, so a caller can keep earlier songs and go back to one. Going back is
 * the caller's own step, as kUndo returns the song unchanged here.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWScore.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// A song of short Japanese notes in phrases, its random edits of every kind
// (lyric, pitch, length, a note added or taken away, an edit undone), most of
// them late in the song, and their analysis.
namespace nwsinger2::testing::edited {

using nwsinger2::testing::JapanesePackage;

inline constexpr uint64_t kEditedTimingKind = 1;
inline constexpr double kEditedOpenBound = -1e10;
inline constexpr uint64_t kEditedQuarter = kTicksPerQuarterNote;
inline constexpr int kEditedSongNotes = 32;
inline constexpr int kEditedNotesPerPhrase = 8;

inline const char* const kEditedKana[] = {"か", "さ", "た", "な", "は", "ま", "や", "ら", "あ", "い", "う", "え"};

struct EditedNote {
    uint64_t length;
    // Index into kEditedKana, which Analyse reads without a bounds check, so whatever sets it must
    // stay within 0 to 11.
    int kana;
    uint64_t pitch;
    bool restAfter;
};

using EditedSong = std::vector<EditedNote>;

inline EditedSong FirstSong() {
    EditedSong song;
    for (int n = 0; n < kEditedSongNotes; ++n) {
        const uint64_t length = n % 3 == 0 ? kEditedQuarter : kEditedQuarter / 2;
        // Stepping by 5 modulo 12 gives twelve different pitches in a row, 60, 65, 70, 63 and so
        // on up to 71 at most. Notes 7, 15, 23 and 31 carry the rest that ends a phrase.
        song.push_back({length, n % 12, 60 + static_cast<uint64_t>((n * 5) % 12),
                        n % kEditedNotesPerPhrase == kEditedNotesPerPhrase - 1});
    }
    return song;
}

enum class EditKind { kLyric, kPitch, kLength, kInsert, kDelete, kUndo };

// One random edit of the song; most land in its last three quarters.
inline EditedSong Edited(const EditedSong& song, EditKind kind, std::mt19937& random) {
    EditedSong edited = song;
    const int size = static_cast<int>(song.size());
    // One draw in four leaves the whole song open; otherwise the first quarter is spared, so 32
    // notes give positions 8 to 31. The song must not be empty, or the next range would end before
    // it starts.
    const int first = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? 0 : size / 4;
    const auto at = static_cast<size_t>(std::uniform_int_distribution<int>(first, size - 1)(random));
    EditedNote& note = edited[at];
    switch (kind) {
        // Adding 1 to 11 modulo 12 cannot give the old kana back: kana 10 with a draw of 5 becomes
        // 16 % 12 = 4.
        case EditKind::kLyric: note.kana = (note.kana + 1 + static_cast<int>(random() % 11)) % 12; break;
        case EditKind::kPitch: note.pitch += 1 + random() % 3; break;
        case EditKind::kLength:
            note.length = note.length == kEditedQuarter ? kEditedQuarter * 3 / 2 : kEditedQuarter;
            break;
        case EditKind::kInsert:
            // Inserting may move the notes in memory, so the reference taken above must not be
            // used from here on.
            edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at),
                          EditedNote{kEditedQuarter / 2, static_cast<int>(random() % 12), 64, false});
            break;
        case EditKind::kDelete:
            if (edited.size() > 8) edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case EditKind::kUndo: break;
    }
    return edited;
}

class EditedSongs {
public:
    EditedSongs() { EXPECT_EQ(analyzer_.Initialize("ja_JPr", package_.Blocks(), nullptr, 0), 0); }

    void Analyse(const EditedSong& song, NWAnalyzedScore& analysed) {
        NWScore score;
        score.AddTempoMark(150.0);
        for (const EditedNote& note : song) {
            score.AddNote(note.length, kEditedKana[note.kana], note.pitch, false, false, 0, 0, kNWSyllabicSingle, false,
                          1);
            if (note.restAfter) score.AddRest(kEditedQuarter);
        }
        // A fatal assertion needs a function that returns void, which is why the result goes out
        // through a parameter.
        ASSERT_EQ(analyzer_.Analyze(score, analysed), 0);
    }

private:
    // Declared before the analyzer so that the package whose blocks initialise it is built first
    // and destroyed last.
    JapanesePackage package_;
    NWAnalyzer analyzer_;
};

}  // namespace nwsinger2::testing::edited
