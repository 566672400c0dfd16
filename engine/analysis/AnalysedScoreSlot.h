#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

namespace nwsinger2 {

class SingerAnalyzedScore;

// The last analysed score of one song that its holder let go of, kept so that
// the next analysis of the same song can take the song's changes into it in
// place. Holds at most one: a score kept later takes the place of one kept
// before. Safe to share between threads.
class AnalysedScoreSlot {
public:
    AnalysedScoreSlot();
    ~AnalysedScoreSlot();
    AnalysedScoreSlot(const AnalysedScoreSlot&) = delete;
    AnalysedScoreSlot& operator=(const AnalysedScoreSlot&) = delete;

    void Keep(std::unique_ptr<SingerAnalyzedScore> score);
    // The kept score, which the slot then no longer holds (null: none).
    std::unique_ptr<SingerAnalyzedScore> Take();
    void Forget();
    // The bytes of the kept score's arena.
    size_t GetArenaBytes() const;

private:
    mutable std::mutex lock_;
    std::unique_ptr<SingerAnalyzedScore> score_;
};

}  // namespace nwsinger2
