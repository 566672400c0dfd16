#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace nwsinger2 {

// Where a note's lyric stands in its word: "single", "begin", "end" or "middle".
class ScoreSyllabic {
public:
    static constexpr uint64_t kCount = 4;

    ScoreSyllabic() = default;
    // Set from the text.
    explicit ScoreSyllabic(const std::string& text);
    ScoreSyllabic(const ScoreSyllabic&) = default;
    ScoreSyllabic& operator=(const ScoreSyllabic&) = default;
    ~ScoreSyllabic() = default;

    // A syllabic name in any letter case; anything else throws
    // std::runtime_error and leaves the value as it was.
    void Set(const std::string& text);
    const char* GetName() const;
    uint64_t GetIndex() const { return index_; }

    bool operator==(const ScoreSyllabic& other) const { return index_ == other.index_; }
    bool operator!=(const ScoreSyllabic& other) const { return index_ != other.index_; }

    static const ScoreSyllabic kSingle;
    static const ScoreSyllabic kBegin;
    static const ScoreSyllabic kEnd;
    static const ScoreSyllabic kMiddle;

private:
    explicit ScoreSyllabic(uint64_t index) : index_(index) {}

    uint64_t index_ = 0;
};

// Writes the syllabic name.
std::ostream& operator<<(std::ostream& stream, const ScoreSyllabic& syllabic);

}  // namespace nwsinger2
