#pragma once

#include <cstdint>
#include <vector>

namespace nwsinger2 {

// The slur numbers a note starts and stops (MusicXML numbering). A number
// started and stopped on the same note vanishes from both lists.
class ScoreSlur {
public:
    ScoreSlur() = default;
    ScoreSlur(const ScoreSlur&) = default;
    ScoreSlur& operator=(const ScoreSlur&) = default;
    ~ScoreSlur() = default;

    void Start(int32_t number);
    void Stop(int32_t number);
    // Stops other's stopped numbers, then starts its started ones, in order.
    void Apply(const ScoreSlur& other);
    void Clear();
    bool IsEmpty() const { return started_.empty() && stopped_.empty(); }

    const std::vector<int32_t>& GetStarted() const { return started_; }
    const std::vector<int32_t>& GetStopped() const { return stopped_; }

private:
    std::vector<int32_t> started_;
    std::vector<int32_t> stopped_;
};

}  // namespace nwsinger2
