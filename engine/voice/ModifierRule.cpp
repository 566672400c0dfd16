/*
 * Parses, stores and applies a rule that changes part of a vector of doubles when a label pattern
 * matches. For a rule given as text, the operation must be set before ParsePairs, which uses it to
 * decide which pairs to drop; ParseRange yields indices relative to a block, and ShiftRange then
 * moves them by an offset. On use, FindValue picks the value and Apply works it into the range.
 * Pairs hold pattern ids, not patterns, so they mean something only together with the pool that
 * issued them.
 */
#include "engine/voice/ModifierRule.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/FixedLengthStringList.h"
#include "engine/core/NumberConversions.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StringTokenizer.h"
#include "engine/voice/LabelPatternPool.h"

namespace nwsinger2 {

namespace {

constexpr char kRangeDash = '-';
constexpr uint64_t kLargestIndex = std::numeric_limits<uint32_t>::max();

// The largest index accepted is 4294967295; 4294967296 throws here, where the cast alone would
// have cut it to 0.
uint32_t ParseIndex(const std::string& text) {
    if (text.empty()) return 0;
    const uint64_t value = ConvertToUInt64(text);
    if (value > kLargestIndex) throw std::out_of_range("stoul argument out of range");
    return static_cast<uint32_t>(value);
}

bool CannotChange(char operation, double value) {
    return (operation == ModifierRule::kAdd && value == 0.0) || (operation == ModifierRule::kMultiply && value == 1.0);
}

}  // namespace

void ModifierRule::Reset() {
    pairs.clear();
    first = 0;
    last = 0;
    operation = kNone;
}

char ModifierRule::ParseOperation(const std::string& word) {
    if (word == "ADD") return kAdd;
    if (word == "MULTIPLY") return kMultiply;
    if (word == "CEIL") return kCeil;
    return kNone;
}

bool ModifierRule::ParseRange(const std::string& text, uint64_t blockLength, uint32_t& first, uint32_t& last) {
    if (text.empty()) return false;
    const size_t dash = text.find(kRangeDash);
    if (dash == std::string::npos) {
        first = last = ParseIndex(text);
        return true;
    }
    if (text.find(kRangeDash, dash + 1) != std::string::npos) return false;
    const std::string before = text.substr(0, dash);
    const std::string after = text.substr(dash + 1);
    // With a block length of 10, "3-" gives 3 to 9, "-4" gives 0 to 4 and "-" gives 0 to 9. The
    // order of the ends is not checked: "5-3" is accepted and makes Apply change nothing.
    first = ParseIndex(before);
    // A block of no values has no last index; the largest one stands for it
    // so that the range reaches past any vector and is refused where vectors
    // are known.
    last = after.empty() ? static_cast<uint32_t>(blockLength == 0 ? kLargestIndex
                                                                  : std::min<uint64_t>(blockLength - 1, kLargestIndex))
                         : ParseIndex(after);
    return true;
}

bool ModifierRule::ShiftRange(uint64_t offset) {
    // Both ends are tested before either is stored, so a refused shift leaves the range as it was.
    if (first + offset > kLargestIndex || last + offset > kLargestIndex) return false;
    first = static_cast<uint32_t>(first + offset);
    last = static_cast<uint32_t>(last + offset);
    return true;
}

// Appends to pairs. A failure part-way keeps the pairs and pool patterns added so far; Reset
// empties the pairs but not the pool.
bool ModifierRule::ParsePairs(const std::string& text, LabelPatternPool& pool) {
    StringTokenizer items(text, ",", true);
    if (items.GetTokenCount() % 2 != 0) return false;
    for (size_t i = 0; i < items.GetTokenCount(); i += 2) {
        const std::string& pattern = items.GetToken(i);
        if (pattern.empty()) return false;
        const uint32_t id = pool.AddPattern(pattern);
        if (id == LabelPatternPool::kRejected) return false;
        const std::string& valueText = items.GetToken(i + 1);
        // An empty value counts as 0: under ADD the pair is then dropped, under MULTIPLY it stays
        // and zeroes the range.
        const double value = valueText.empty() ? 0.0 : ConvertToDouble(valueText);
        if (CannotChange(operation, value)) continue;
        pairs.emplace_back(id, value);
    }
    return true;
}

// Pairs are tried in the order they were added, so an earlier match hides later ones. Without a
// match, value is left untouched.
bool ModifierRule::FindValue(const LabelPatternPool& pool, const FixedLengthStringList& contexts, double& value) const {
    for (const auto& [id, pairValue] : pairs) {
        if (pool.GetPattern(id).Match(contexts)) {
            value = pairValue;
            return true;
        }
    }
    return false;
}

// The length of the vector is not known here, so the caller must make sure that last lies inside
// it.
void ModifierRule::Apply(double value, double* values) const {
    if (operation == kNone) return;
    // The counter has 64 bits because a 32-bit one could never pass a last of 4294967295, and the
    // loop would not end.
    for (uint64_t i = first; i <= last; ++i) {
        switch (operation) {
            case kAdd: values[i] += value; break;
            case kMultiply: values[i] *= value; break;
            case kCeil:
                if (values[i] > value) values[i] = value;
                break;
            default: break;
        }
    }
}

void ModifierRule::ReadPairs(IInputStream& stream, const LabelPatternPool& pool) {
    uint32_t count = 0;
    stream >> count;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        double value = 0.0;
        stream >> id >> value;
        // FindValue hands ids to the pool without a check of its own, so a bad one has to be
        // stopped here.
        if (id >= pool.GetSize()) throw StreamException("ModifierRule::ReadPairs() Pattern id is out of range.");
        pairs.emplace_back(id, value);
    }
}

void ModifierRule::WritePairs(IOutputStream& stream) const {
    stream << static_cast<uint32_t>(pairs.size());
    for (const auto& [id, value] : pairs) stream << id << value;
}

void ModifierRule::ReadOperation(IInputStream& stream) {
    uint8_t byte = 0;
    stream >> byte;
    const char value = static_cast<char>(byte);
    if (value != kAdd && value != kMultiply && value != kCeil && value != kNone) {
        throw StreamException("ModifierRule::ReadOperation() Unknown operation.");
    }
    operation = value;
}

}  // namespace nwsinger2
