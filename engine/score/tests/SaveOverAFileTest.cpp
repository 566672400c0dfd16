/*
 * Checks that a save interrupted at any point leaves a complete file behind. A forked child
 * overwrites one file with two scores in turn until the parent kills it, and the parent then
 * compares the file with the full text of each score.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "engine/core/tests/ScratchFolder.h"
#include "engine/score/SingerScore.h"

using namespace nwsinger2;
using nwsinger2::testing::ScratchFolder;

namespace {

constexpr int kSaveNotes = 40;
// Long lyrics make writing the file, not building the document, most of a save.
constexpr size_t kLyricLength = 8000;

void FillScore(SingerScore& score, const std::string& lyric) {
    score.AddTempoMark(120.0);
    ScoreNote note;
    note.rest = false;
    note.duration = 480;
    // The two scores differ in the last letter of each lyric, so a file mixed from both would
    // match neither.
    note.lyric = std::string(kLyricLength, lyric[0]) + lyric;
    for (int i = 0; i < kSaveNotes; ++i) score.AddNote(note);
}

// A missing file reads as empty text, which matches neither score and so fails the comparison.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

// A child saving one score and then another over a good file, again and
// again, is killed at random moments.
TEST(SaveOverAFile, AnExportKilledAtAnyMomentLeavesTheOldOrTheNewScore) {
    ScratchFolder folder;
    const std::string path = folder.File("song.musicxml");
    const std::string newPath = folder.File("new.musicxml");
    SingerScore oldScore;
    SingerScore newScore;
    FillScore(oldScore, "la");
    FillScore(newScore, "lu");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(newScore.SaveMusicXml(newPath), StatusCode::Success);
    const auto saveTime = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(oldScore.SaveMusicXml(path), StatusCode::Success);
    const std::string oldText = FileText(path);
    const std::string newText = FileText(newPath);
    ASSERT_NE(oldText, newText);

    std::mt19937 random(55);
    // Delays run up to twice the time of one save, so kills land in the first save, the second or
    // between them.
    std::uniform_int_distribution<int64_t> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 2);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                if (newScore.SaveMusicXml(path) != StatusCode::Success) _exit(1);
                // Leaves with _exit so that the child doesn't run the parent's exit handlers or
                // flush its copied buffers.
                if (oldScore.SaveMusicXml(path) != StatusCode::Success) _exit(1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting also ensures that the child has stopped writing before the file is read.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "every save succeeded until the kill";
        const std::string text = FileText(path);
        ASSERT_TRUE(text == oldText || text == newText) << "a file of " << text.size() << " bytes";
    }
}
