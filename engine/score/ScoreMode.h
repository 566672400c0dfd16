#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace nwsinger2 {

// The mode of a key: "major", "minor", the church modes, or "none".
class ScoreMode {
public:
    static constexpr uint64_t kCount = 10;

    ScoreMode() = default;
    // Set from the text.
    explicit ScoreMode(const std::string& text);
    ScoreMode(const ScoreMode&) = default;
    ScoreMode& operator=(const ScoreMode&) = default;
    ~ScoreMode() = default;

    // A mode name in any letter case; anything else throws std::runtime_error
    // and leaves the value as it was.
    void Set(const std::string& text);
    const char* GetName() const;
    uint64_t GetIndex() const { return index_; }

    bool operator==(const ScoreMode& other) const { return index_ == other.index_; }
    bool operator!=(const ScoreMode& other) const { return index_ != other.index_; }

    // The constant of an index; above 9 throws std::out_of_range.
    static const ScoreMode& FromIndex(uint64_t index);

    static const ScoreMode kMajor;
    static const ScoreMode kMinor;
    static const ScoreMode kDorian;
    static const ScoreMode kPhrygian;
    static const ScoreMode kLydian;
    static const ScoreMode kMixolydian;
    static const ScoreMode kAeolian;
    static const ScoreMode kIonian;
    static const ScoreMode kLocrian;
    static const ScoreMode kNone;

private:
    explicit ScoreMode(uint64_t index) : index_(index) {}

    uint64_t index_ = 0;
};

// Writes the mode name.
std::ostream& operator<<(std::ostream& stream, const ScoreMode& mode);

}  // namespace nwsinger2
