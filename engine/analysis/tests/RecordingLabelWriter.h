#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/analysis/ISingerLabelWriter.h"
#include "engine/core/FixedLengthStringList.h"

namespace nwsinger2::testing {

// Keeps every context written, by category and number, so that a test can
// ask for exactly the ones it cares about.
class RecordingLabelWriter : public ISingerLabelWriter {
public:
    void Set(char category, uint64_t number, const char* value) override { contexts_[{category, number}] = value; }
    const FixedLengthStringList& GetContexts() const override { return empty_; }

    // "" when the context was never written.
    std::string Get(char category, uint64_t number) const {
        const auto found = contexts_.find({category, number});
        return found == contexts_.end() ? std::string() : found->second;
    }
    bool Has(char category, uint64_t number) const { return contexts_.count({category, number}) != 0; }
    size_t Count() const { return contexts_.size(); }
    // "e10=2 e11=3" for the numbers asked, in order.
    std::string Range(char category, uint64_t first, uint64_t last) const {
        std::string text;
        for (uint64_t n = first; n <= last; ++n) {
            if (!text.empty()) text += " ";
            text += std::string(1, category) + std::to_string(n) + "=" + Get(category, n);
        }
        return text;
    }

private:
    std::map<std::pair<char, uint64_t>, std::string> contexts_;
    FixedLengthStringList empty_;
};

}  // namespace nwsinger2::testing
