/*
 * Keeps one flat list of label contexts and overwrites a single entry, addressed by a category
 * letter and a number counted from 1.
 */
#include "engine/score/SingerLabelWriter.h"

#include <cstring>
#include <stdexcept>

#include "engine/score/LabelTemplates.h"

namespace nwsinger2 {

namespace {

constexpr const char kCategories[] = "pabcdefghij";
constexpr uint64_t kCategorySizes[] = {16, 5, 5, 5, 9, 60, 9, 2, 2, 2, 3};
// Running sums of the sizes above: 'a' starts at 16, 'b' at 16 + 5 = 21. The three tables share
// one order and must change together.
constexpr uint64_t kFirstIndices[] = {0, 16, 21, 26, 31, 40, 100, 109, 111, 113, 115};

size_t GetCategoryIndex(char category) {
    // strchr also finds the terminating zero, which would give index 11, past both tables.
    const char* found = category == '\0' ? nullptr : std::strchr(kCategories, category);
    if (found == nullptr) throw std::runtime_error("GetCategoryIndex() unknown category");
    return static_cast<size_t>(found - kCategories);
}

}  // namespace

SingerLabelWriter::SingerLabelWriter() {
    for (uint64_t i = 0; i < kSingerContextCount; ++i) contexts_.Add(kDefaultContext);
}

void SingerLabelWriter::Set(char category, uint64_t number, const char* value) {
    constexpr const char* kNumberOutOfRange = "SingerLabelWriter::Set() number is out of range";
    if (number == 0) throw std::range_error(kNumberOutOfRange);
    if (value == nullptr) throw std::invalid_argument("SingerLabelWriter::Set() value is nullptr");
    if (*value == '\0') value = kDefaultContext;
    const size_t index = GetCategoryIndex(category);
    if (number > kCategorySizes[index]) throw std::range_error(kNumberOutOfRange);
    // For 'b' and 3 this is 21 + 3 - 1 = 23.
    contexts_.Set(kFirstIndices[index] + number - 1, value);
}

}  // namespace nwsinger2
