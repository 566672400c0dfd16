#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/api/NWScore.h"
#include "engine/api/tests/ForwardingScore.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// A song track may let go of an analysed score on another thread than the one
// that analyses the next edit: the memory the kept analysis lays scores out in,
// and the score let go of that the next analysis takes its changes into, pass
// between the two, and every score reads back as the song analysed afresh.

using namespace nwsinger2;
using nwsinger2::testing::JapanesePackage;

namespace {

constexpr int kAnalyses = 40;

// The song with its first note twice as long: laid out afresh after the song,
// and the song after it.
class LongerFirstNote : public nwsinger2::testing::ForwardingScore {
public:
    explicit LongerFirstNote(INWScore& target) : ForwardingScore(target) {}
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        const uint64_t length = first_ ? 2 * duration : duration;
        first_ = false;
        return target_.AddNote(length, lyric, noteNumber, accent, staccato, tie, slur, syllabic, breath, language);
    }

private:
    bool first_ = true;
};

std::string PhonemeReadingsOf(const NWAnalyzedScore& analysed) {
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote, inSyllable, languages;
    analysed.GetPhonemeReadings(phonemes, inNote, inSyllable, languages, true);
    std::string text;
    for (size_t i = 0; i < phonemes.size(); ++i) {
        text += phonemes[i] + "/" + std::to_string(inNote[i]) + "/" + std::to_string(inSyllable[i]) + "/" +
                std::to_string(languages[i]) + " ";
    }
    return text;
}

// Destroys what it is handed, on its own thread, until told to stop.
class ScoreFreer {
public:
    ScoreFreer() : thread_([this] { Run(); }) {}
    ~ScoreFreer() {
        {
            const std::lock_guard<std::mutex> held(lock_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void Free(std::unique_ptr<NWAnalyzedScore> score) {
        {
            const std::lock_guard<std::mutex> held(lock_);
            scores_.push_back(std::move(score));
        }
        wake_.notify_one();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> held(lock_);
        for (;;) {
            wake_.wait(held, [this] { return stop_ || !scores_.empty(); });
            while (!scores_.empty()) {
                std::unique_ptr<NWAnalyzedScore> score = std::move(scores_.front());
                scores_.pop_front();
                held.unlock();
                score.reset();
                held.lock();
            }
            if (stop_) return;
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::unique_ptr<NWAnalyzedScore>> scores_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

TEST(KeptAnalysisThreads, ScoresLetGoOnAnotherThreadLeaveTheNextAnalysesAsAnalysedAfresh) {
    std::ifstream file(std::string(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/songs/japanese-song.musicxml",
                       std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const std::string document = text.str();
    NWScore score;
    ASSERT_EQ(score.LoadMusicXml(document.data(), document.size()), 0);
    const JapanesePackage japanese;
    NWAnalyzer analyzer;
    ASSERT_EQ(analyzer.Initialize("ja_JPr", japanese.Blocks(), nullptr, 0), 0);
    NWScore longer;
    LongerFirstNote lengthening(longer);
    ASSERT_EQ(score.CopyTo(lengthening), 0);
    NWScore* const songs[2] = {&score, &longer};
    std::string expected[2];
    for (int k = 0; k < 2; ++k) {
        NWAnalyzedScore fresh;
        ASSERT_EQ(analyzer.Analyze(*songs[k], fresh), 0);
        expected[k] = PhonemeReadingsOf(fresh);
        ASSERT_FALSE(expected[k].empty());
    }

    // Two analyses of each song in turn: the second may take the first's
    // score in place, once the other thread has let go of it.
    NWKeptAnalysis kept;
    {
        ScoreFreer freer;
        for (int i = 0; i < kAnalyses; ++i) {
            const int k = (i / 2) % 2;
            auto analysed = std::make_unique<NWAnalyzedScore>();
            ASSERT_EQ(analyzer.Analyze(*songs[k], *analysed, kept), 0);
            EXPECT_EQ(PhonemeReadingsOf(*analysed), expected[k]) << "analysis " << i;
            freer.Free(std::move(analysed));
        }
    }
    EXPECT_GT(kept.GetReusedMemoryChunkCount() + kept.GetTakenInPlaceCount(), 0u);
}
