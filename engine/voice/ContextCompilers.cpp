/*
 * Turns the text of one or two label contexts into a number for a model input. Each Compute
 * extracts its text, gives 0.0 for a missing value and otherwise scales a number, looks a name up
 * in a table or tests an accent position. The helpers at the top read short integers and compare
 * short texts directly, and leave other numbers to the standard conversions.
 */
#include "engine/voice/ContextCompilers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/FixedLengthStringList.h"

namespace nwsinger2 {

namespace {

// The tests run left to right and stop at the terminator, so a short text is not read past its
// end. A text such as "x1" is not missing.
bool IsMissing(const char* value) {
    return value[0] == 'x' && (value[1] == '\0' || (value[1] == 'x' && value[2] == '\0'));
}

// A value of at most `digits` decimal digits after an optional minus sign, as
// an integer: no rounding can happen there, so the standard conversions would
// give the same number. False for anything else.
bool ReadPlainInteger(const char* value, int digits, int64_t& out) {
    const bool negative = *value == '-';
    const char* c = negative ? value + 1 : value;
    int64_t magnitude = 0;
    int count = 0;
    for (; *c >= '0' && *c <= '9'; ++c) {
        // Leading zeros count as digits too: with a limit of 9, "0000000001" is refused here and
        // goes to the standard conversion.
        if (++count > digits) return false;
        magnitude = magnitude * 10 + (*c - '0');
    }
    // Refuses a lone "-" as well as texts with anything after the digits, such as "12.5".
    if (count == 0 || *c != '\0') return false;
    out = negative ? -magnitude : magnitude;
    return true;
}

double ToDouble(const char* value) {
    if (*value == '\0') return 0.0;
    int64_t integer = 0;
    // 15 digits stay below 2^53, where every integer is a double; "-0" is -0.0.
    if (ReadPlainInteger(value, 15, integer)) {
        // The sign comes from the text, because the integer read from "-0" is a plain 0 and has
        // lost it.
        const auto number = static_cast<double>(integer);
        return *value == '-' ? -std::fabs(number) : number;
    }
    return std::stod(value);
}

// strcmp's order, without the call: texts here are a few letters long.
int CompareTexts(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const auto x = static_cast<unsigned char>(*a);
        const auto y = static_cast<unsigned char>(*b);
        // Bytes are compared unsigned, and the terminator of the shorter text sorts before any
        // other byte, so "C" comes before "C1".
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

int ToInt(const char* value) {
    if (*value == '\0') return 0;
    int64_t integer = 0;
    // Nine digits reach at most 999999999, which fits a 32-bit int; longer texts go to stoi, which
    // throws when the number does not fit.
    if (ReadPlainInteger(value, 9, integer)) return static_cast<int>(integer);
    return std::stoi(value);
}

}  // namespace

IntQuestion::IntQuestion(const LabelContextExtractor& extractor, double min, double max, double clipMin, double clipMax)
    : extractor_(extractor), min_(min), max_(max), clipMin_(clipMin), clipMax_(clipMax) {}

bool IntQuestion::Compute(const FixedLengthStringList& contexts, double& out) const {
    const char* value = extractor_.Extract(contexts);
    if (IsMissing(value)) {
        out = 0.0;
        return true;
    }
    double clipped = ToDouble(value);
    if (clipped < clipMin_) clipped = clipMin_;
    if (clipped > clipMax_) clipped = clipMax_;
    // When min equals max, every number falls into one of the first two cases, so the division
    // below has no zero divisor. With min 2 and max 10, a clipped value of 4 gives (4 - 2) / (10 -
    // 2) = 0.25.
    if (clipped <= min_) {
        out = 0.0;
    } else if (clipped >= max_) {
        out = 1.0;
    } else {
        out = (clipped - min_) / (max_ - min_);
    }
    return true;
}

const char* const SpecialQuestion::kNoteNames[] = {
    "C0",  "Db0", "D0",  "Eb0", "E0",  "F0",  "Gb0", "G0",  "Ab0", "A0",  "Bb0", "B0",  "C1",  "Db1", "D1",
    "Eb1", "E1",  "F1",  "Gb1", "G1",  "Ab1", "A1",  "Bb1", "B1",  "C2",  "Db2", "D2",  "Eb2", "E2",  "F2",
    "Gb2", "G2",  "Ab2", "A2",  "Bb2", "B2",  "C3",  "Db3", "D3",  "Eb3", "E3",  "F3",  "Gb3", "G3",  "Ab3",
    "A3",  "Bb3", "B3",  "C4",  "Db4", "D4",  "Eb4", "E4",  "F4",  "Gb4", "G4",  "Ab4", "A4",  "Bb4", "B4",
    "C5",  "Db5", "D5",  "Eb5", "E5",  "F5",  "Gb5", "G5",  "Ab5", "A5",  "Bb5", "B5",  "C6",  "Db6", "D6",
    "Eb6", "E6",  "F6",  "Gb6", "G6",  "Ab6", "A6",  "Bb6", "B6",  "C7",  "Db7", "D7",  "Eb7", "E7",  "F7",
    "Gb7", "G7",  "Ab7", "A7",  "Bb7", "B7",  "C8",  "Db8", "D8",  "Eb8", "E8",  "F8",  "Gb8", "G8",  "Ab8",
    "A8",  "Bb8", "B8",  "C9",  "Db9", "D9",  "Eb9", "E9",  "F9",  "Gb9", "G9",  "Ab9", "A9",  "Bb9", "B9",
};

// The position of a name decides the feature's value, so the order must not change: "p0" is entry
// 19 and gives 19 / 39.
const char* const SpecialQuestion::kIntervals[] = {
    "m19", "m18", "m17", "m16", "m15", "m14", "m13", "m12", "m11", "m10", "m9",  "m8",  "m7",
    "m6",  "m5",  "m4",  "m3",  "m2",  "m1",  "p0",  "p1",  "p2",  "p3",  "p4",  "p5",  "p6",
    "p7",  "p8",  "p9",  "p10", "p11", "p12", "p13", "p14", "p15", "p16", "p17", "p18", "p19",
};

const char* const SpecialQuestion::kDynamicsMarks[] = {"p4", "p3", "p2", "p1", "mp", "n", "mf", "f1", "f2", "f3", "f4"};

// The counts are declared apart from the tables; one too large would make SpecialQuestion read
// past the end of its table.
static_assert(std::size(SpecialQuestion::kNoteNames) == SpecialQuestion::kNoteNameCount);
static_assert(std::size(SpecialQuestion::kIntervals) == SpecialQuestion::kIntervalCount);
static_assert(std::size(SpecialQuestion::kDynamicsMarks) == SpecialQuestion::kDynamicsMarkCount);

// Only the pointer to the table is kept, so the table must outlive the question. Sorting indices
// instead of names keeps each name's original place, which Compute needs.
SpecialQuestion::SpecialQuestion(const LabelContextExtractor& extractor, const char* const* table, uint64_t length)
    : extractor_(extractor), table_(table), length_(length) {
    for (uint64_t i = 0; i < length; ++i) sorted_.push_back(i);
    // Equal names keep their order, so that the first of them is found.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [table](uint64_t a, uint64_t b) { return CompareTexts(table[a], table[b]) < 0; });
}

bool SpecialQuestion::Compute(const FixedLengthStringList& contexts, double& out) const {
    const char* value = extractor_.Extract(contexts);
    out = 0.0;
    if (IsMissing(value)) return true;
    // Finds the first entry not below the value, which may be a different name or the end; hence
    // both tests below.
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), value, [this](uint64_t entry, const char* v) {
        return CompareTexts(table_[entry], v) < 0;
    });
    if (found != sorted_.end() && CompareTexts(table_[*found], value) == 0) {
        // "C4" is entry 48 of 120 and gives 0.4. Entry 0 gives 0.0, the same as a name not found.
        out = static_cast<double>(*found) / static_cast<double>(length_);
    }
    return true;
}

HLQuestion::HLQuestion(const LabelContextExtractor& firstExtractor, const LabelContextExtractor& secondExtractor,
                       bool isHigh)
    : firstExtractor_(firstExtractor), secondExtractor_(secondExtractor), isHigh_(isHigh) {}

bool HLQuestion::Compute(const FixedLengthStringList& contexts, double& out) const {
    const char* first = firstExtractor_.Extract(contexts);
    const char* second = secondExtractor_.Extract(contexts);
    out = 0.0;
    // With either context missing, the question for high and the one for low both give 0.0.
    if (IsMissing(first) || IsMissing(second)) return true;
    const int a = ToInt(first);
    const int b = ToInt(second);
    // For example, 3 is low whatever the second context holds, -2 is low with 1 and high with 2,
    // and 0 is high.
    const bool low = a > 0 || (a < 0 && b == 1);
    if (isHigh_ != low) out = 1.0;
    return true;
}

}  // namespace nwsinger2
