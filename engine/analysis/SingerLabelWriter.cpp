#include "engine/analysis/SingerLabelWriter.h"

#include <stdexcept>
#include <utility>

#include "engine/labels/LabelTemplates.h"

namespace nwsinger2 {

namespace {

// Indexed as the categories stand in the list: p a b c d e f g h i j.
constexpr uint64_t kCategorySizes[] = {16, 5, 5, 5, 9, 60, 9, 2, 2, 2, 3};
constexpr uint64_t kFirstIndices[] = {0, 16, 21, 26, 31, 40, 100, 109, 111, 113, 115};

// Every context a label maker writes passes through here, so a jump table
// rather than a search.
size_t GetCategoryIndex(char category) {
    switch (category) {
        case 'p': return 0;
        case 'a': return 1;
        case 'b': return 2;
        case 'c': return 3;
        case 'd': return 4;
        case 'e': return 5;
        case 'f': return 6;
        case 'g': return 7;
        case 'h': return 8;
        case 'i': return 9;
        case 'j': return 10;
        default: throw std::runtime_error("GetCategoryIndex() unknown category");
    }
}

// A label maker builds a writer for every phoneme of a song: copying one
// ready list is much cheaper than growing each list slot by slot.
const FixedLengthStringList& DefaultContexts() {
    static const FixedLengthStringList contexts = [] {
        FixedLengthStringList list;
        list.Resize(kSingerContextCount);
        for (uint64_t i = 0; i < kSingerContextCount; ++i) list.Set(i, SingerLabelWriter::kDefaultContext);
        return list;
    }();
    return contexts;
}

}  // namespace

SingerLabelWriter::SingerLabelWriter() : contexts_(DefaultContexts()) {}

FixedLengthStringList SingerLabelWriter::TakeContexts() {
    return std::move(contexts_);
}

void SingerLabelWriter::Set(char category, uint64_t number, const char* value) {
    constexpr const char* kNumberOutOfRange = "SingerLabelWriter::Set() number is out of range";
    if (number == 0) throw std::range_error(kNumberOutOfRange);
    if (value == nullptr) throw std::invalid_argument("SingerLabelWriter::Set() value is nullptr");
    if (*value == '\0') value = kDefaultContext;
    const size_t index = GetCategoryIndex(category);
    if (number > kCategorySizes[index]) throw std::range_error(kNumberOutOfRange);
    contexts_.Set(kFirstIndices[index] + number - 1, value);
}

}  // namespace nwsinger2
