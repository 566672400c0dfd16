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
        list.Set(0, SingerLabelWriter::kDefaultContext);
        for (uint64_t i = 1; i < kSingerContextCount; ++i) list.Share(i, 0);
        return list;
    }();
    return contexts;
}

// A value of one to three bytes as a number, else 0.
uint32_t ShortKey(const char* value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(value);
    if (bytes[0] == 0) return 0;
    if (bytes[1] == 0) return bytes[0];
    if (bytes[2] == 0) return bytes[0] | static_cast<uint32_t>(bytes[1]) << 8;
    if (bytes[3] == 0) return bytes[0] | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16;
    return 0;
}

static_assert(kSingerContextCount < 255, "a recent slot is a byte");

size_t RecentSlot(uint32_t key, size_t slots) {
    return ((key * 2654435761u) >> 20) & (slots - 1);
}

}  // namespace

SingerLabelWriter::SingerLabelWriter() : contexts_(DefaultContexts()) {}

FixedLengthStringList SingerLabelWriter::TakeContexts() {
    recent_.fill(0);
    return std::move(contexts_);
}

void SingerLabelWriter::Set(char category, uint64_t number, const char* value) {
    constexpr const char* kNumberOutOfRange = "SingerLabelWriter::Set() number is out of range";
    if (number == 0) throw std::range_error(kNumberOutOfRange);
    if (value == nullptr) throw std::invalid_argument("SingerLabelWriter::Set() value is nullptr");
    if (*value == '\0') value = kDefaultContext;
    const size_t which = GetCategoryIndex(category);
    if (number > kCategorySizes[which]) throw std::range_error(kNumberOutOfRange);
    const uint64_t index = kFirstIndices[which] + number - 1;
    const uint32_t key = ShortKey(value);
    if (key == 0) return contexts_.Set(index, value);
    uint8_t& recent = recent_[RecentSlot(key, kRecentSlots)];
    if (recent != 0 && recent - 1u != index && recent - 1u < contexts_.GetCount() &&
        ShortKey(contexts_.Get(recent - 1u)) == key) {
        contexts_.Share(index, recent - 1u);
    } else {
        contexts_.Set(index, value);
        recent = static_cast<uint8_t>(index + 1);
    }
}

}  // namespace nwsinger2
