#pragma once

#include <cstdint>

namespace nwsinger2 {

class FixedLengthStringList;

// Receives the contexts of one singer label by category letter and 1-based
// number within the category.
class ISingerLabelWriter {
public:
    virtual ~ISingerLabelWriter() = default;
    virtual void Set(char category, uint64_t number, const char* value) = 0;
    virtual const FixedLengthStringList& GetContexts() const = 0;

    // Writes value in decimal through Set.
    void SetNumber(char category, uint64_t number, uint64_t value);
};

}  // namespace nwsinger2
