#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

// A dynamics mark, from pppp (index 0) to ffff (index 10); index 5 is the
// neutral "other-dynamics".
class ScoreDynamics {
public:
    static constexpr uint64_t kCount = 11;

    ScoreDynamics() = default;
    // Set from the text.
    explicit ScoreDynamics(const std::string& text);
    ScoreDynamics(const ScoreDynamics&) = default;
    ScoreDynamics& operator=(const ScoreDynamics&) = default;
    ~ScoreDynamics() = default;

    // Accepts a short code ("p4" .. "f4", "n", "mp", "mf") or a long name
    // ("pppp" .. "ffff", "other-dynamics") in any letter case; anything else
    // throws std::runtime_error and leaves the value as it was.
    void Set(const std::string& text);
    const char* GetCode() const;
    // The MusicXML element name.
    const char* GetName() const;
    uint64_t GetIndex() const { return index_; }

    bool operator==(const ScoreDynamics& other) const { return index_ == other.index_; }
    bool operator!=(const ScoreDynamics& other) const { return index_ != other.index_; }

    // The constant of an index; above 10 throws std::out_of_range.
    static const ScoreDynamics& FromIndex(uint64_t index);

    static const ScoreDynamics kP4;
    static const ScoreDynamics kP3;
    static const ScoreDynamics kP2;
    static const ScoreDynamics kP1;
    static const ScoreDynamics kMp;
    static const ScoreDynamics kN;
    static const ScoreDynamics kMf;
    static const ScoreDynamics kF1;
    static const ScoreDynamics kF2;
    static const ScoreDynamics kF3;
    static const ScoreDynamics kF4;

private:
    static constexpr uint64_t kNeutral = 5;
    explicit ScoreDynamics(uint64_t index) : index_(index) {}

    uint64_t index_ = kNeutral;
};

}  // namespace nwsinger2
