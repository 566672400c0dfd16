/*
 * Converts between mode names and the index that stands for a mode. The name table, the constants
 * and the list in FromIndex share one order, so a new mode must take the same place in each of
 * them and raise kCount.
 */
#include "engine/score/ScoreMode.h"

#include <stdexcept>

#include "engine/score/ScoreNameTable.h"

namespace nwsinger2 {

namespace {

const char* const kNames[ScoreMode::kCount] = {"major",      "minor",   "dorian", "phrygian", "lydian",
                                               "mixolydian", "aeolian", "ionian", "locrian",  "none"};

}  // namespace

const ScoreMode ScoreMode::kMajor{uint64_t{0}};
const ScoreMode ScoreMode::kMinor{uint64_t{1}};
const ScoreMode ScoreMode::kDorian{uint64_t{2}};
const ScoreMode ScoreMode::kPhrygian{uint64_t{3}};
const ScoreMode ScoreMode::kLydian{uint64_t{4}};
const ScoreMode ScoreMode::kMixolydian{uint64_t{5}};
const ScoreMode ScoreMode::kAeolian{uint64_t{6}};
const ScoreMode ScoreMode::kIonian{uint64_t{7}};
const ScoreMode ScoreMode::kLocrian{uint64_t{8}};
const ScoreMode ScoreMode::kNone{uint64_t{9}};

ScoreMode::ScoreMode(const std::string& text) {
    Set(text);
}

void ScoreMode::Set(const std::string& text) {
    // The lookup throws before the assignment, so a failed call keeps the old mode. "Dorian" gives
    // index 2.
    index_ = LookUpName(text, kNames, kCount, "ScoreMode::Set() invalid argument");
}

const char* ScoreMode::GetName() const {
    // Needs no range check: index_ comes from the default 0, a successful lookup or one of the
    // constants above.
    return kNames[index_];
}

const ScoreMode& ScoreMode::FromIndex(uint64_t index) {
    static const ScoreMode* const kAll[kCount] = {&kMajor,      &kMinor,   &kDorian, &kPhrygian, &kLydian,
                                                  &kMixolydian, &kAeolian, &kIonian, &kLocrian,  &kNone};
    if (index >= kCount) throw std::out_of_range("ScoreMode::FromIndex() invalid argument");
    return *kAll[index];
}

std::ostream& operator<<(std::ostream& stream, const ScoreMode& mode) {
    return stream << mode.GetName();
}

}  // namespace nwsinger2
