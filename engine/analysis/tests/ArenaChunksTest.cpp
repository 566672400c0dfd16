#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/analysis/ArenaChunks.h"
#include "engine/analysis/StructuredScore.h"
#include "engine/analysis/tests/StructuredScoreText.h"

using namespace nwsinger2;
using nwsinger2::testing::SungNote;

namespace {

constexpr size_t kChunkBytes = 4096;
constexpr size_t kChunkAlignment = 16;

// A song long enough that its label notes fill several chunks of the arena.
void WriteLongSong(StructuredScore& score, int notes, const std::string& lyric = "la") {
    for (int i = 0; i < notes; ++i) score.AddNote(SungNote(i % 12, 480, lyric + std::to_string(i)));
    score.Fix();
}

// What the notes' parts, which lie in the arena, hold.
std::string Lyrics(const StructuredScore& score) {
    std::string text;
    for (const ScoreNoteLabeler* note : score.GetNotes()) {
        for (const ScoreNoteLabeler::NoteData& part : note->GetNoteData())
            text += part.lyric + ":" + std::to_string(part.duration) + "|";
    }
    return text;
}

}  // namespace

TEST(ArenaChunks, AChunkGivenBackIsGivenOutAgainOnlyForItsOwnSizeAndAlignment) {
    ArenaChunks chunks;
    void* first = chunks.allocate(kChunkBytes, kChunkAlignment);
    chunks.deallocate(first, kChunkBytes, kChunkAlignment);
    EXPECT_EQ(chunks.GetKeptBytes(), kChunkBytes);

    struct Ask {
        size_t bytes;
        size_t alignment;
        bool same;
    };
    const Ask asks[] = {
        {kChunkBytes * 2, kChunkAlignment, false},
        {kChunkBytes, kChunkAlignment * 4, false},
        {kChunkBytes, kChunkAlignment, true},
    };
    for (const Ask& ask : asks) {
        void* given = chunks.allocate(ask.bytes, ask.alignment);
        EXPECT_EQ(given == first, ask.same) << ask.bytes << " bytes at " << ask.alignment;
        // What is handed out is writable end to end.
        std::memset(given, 0x5a, ask.bytes);
        if (!ask.same) chunks.deallocate(given, ask.bytes, ask.alignment);
    }
    EXPECT_EQ(chunks.GetReusedCount(), 1u);
    chunks.deallocate(first, kChunkBytes, kChunkAlignment);
}

TEST(ArenaChunks, KeepsNoMoreThanItsLimitAndGivesTheRestBack) {
    ArenaChunks chunks(kChunkBytes * 2);
    void* given[3];
    for (void*& chunk : given) chunk = chunks.allocate(kChunkBytes, kChunkAlignment);
    EXPECT_NE(given[0], given[1]);
    EXPECT_NE(given[1], given[2]);
    for (void* chunk : given) chunks.deallocate(chunk, kChunkBytes, kChunkAlignment);
    EXPECT_EQ(chunks.GetKeptBytes(), kChunkBytes * 2);
    EXPECT_EQ(chunks.GetKeptCount(), 2u);
}

// A score laid out a second time in the chunks its first layout let go of asks
// the system for nothing, and reads as it did.
TEST(ArenaChunks, AScoreLaidOutAgainTakesOnlyTheChunksItLetGo) {
    auto chunks = std::make_shared<ArenaChunks>();
    StructuredScore score;
    score.DrawArenaFrom(chunks);
    constexpr int kNotes = 3000;
    WriteLongSong(score, kNotes);
    const std::string first = Lyrics(score);
    const size_t made = chunks->GetMadeCount();
    EXPECT_GT(made, 1u);
    score.Reset();
    EXPECT_EQ(chunks->GetKeptCount(), made);
    WriteLongSong(score, kNotes);
    EXPECT_TRUE(Lyrics(score) == first) << "laid out again, the score reads otherwise";
    EXPECT_EQ(chunks->GetMadeCount(), made);
    EXPECT_EQ(chunks->GetReusedCount(), made);
}

// Two scores drawing from the same chunks at once never share one, and a score
// may outlive every other owner of its chunks.
TEST(ArenaChunks, ScoresAliveAtOnceKeepTheirOwnChunksAndMayOutliveTheirSource) {
    constexpr int kNotes = 3000;
    auto chunks = std::make_shared<ArenaChunks>();
    {
        StructuredScore gone;
        gone.DrawArenaFrom(chunks);
        WriteLongSong(gone, kNotes);
    }
    const size_t kept = chunks->GetKeptCount();
    ASSERT_GT(kept, 1u);
    auto first = std::make_unique<StructuredScore>();
    auto second = std::make_unique<StructuredScore>();
    first->DrawArenaFrom(chunks);
    second->DrawArenaFrom(chunks);
    WriteLongSong(*first, kNotes, "ka");
    const std::string firstLyrics = Lyrics(*first);
    WriteLongSong(*second, kNotes, "sa");
    EXPECT_TRUE(Lyrics(*first) == firstLyrics) << "the first score changed under the second";
    // The first took the chunks the gone score let go of; the second new ones.
    EXPECT_EQ(chunks->GetReusedCount(), kept);
    EXPECT_EQ(chunks->GetMadeCount(), 2 * kept);
    first.reset();
    chunks.reset();
    EXPECT_FALSE(Lyrics(*second).empty());
    second.reset();
}

TEST(ArenaChunks, AScoreHoldingNotesRefusesAnotherSource) {
    StructuredScore score;
    WriteLongSong(score, 3);
    EXPECT_THROW(score.DrawArenaFrom(std::make_shared<ArenaChunks>()), std::logic_error);
    score.Reset();
    score.DrawArenaFrom(std::make_shared<ArenaChunks>());
    WriteLongSong(score, 3);
    EXPECT_EQ(score.GetNotes().size(), 4u);
}
