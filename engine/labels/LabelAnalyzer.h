#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ISettableStringList.h"

namespace nwsinger2 {

// Splits label texts, and label patterns, by a label format: a template in
// which every "*" stands for one context and the texts between are fixed
// delimiters. In a pattern, a "*" stands for a run of whole contexts, which
// are then not written.
class LabelAnalyzer {
public:
    LabelAnalyzer() = default;
    explicit LabelAnalyzer(const std::string& format);
    virtual ~LabelAnalyzer() = default;

    // An empty format leaves the analyzer without one.
    void SetFormat(const std::string& format);
    void Clear();

    // Writes context i of text to out as Set(i, value); false when the text
    // does not fit the format. True and nothing written without a format.
    bool Analyze(const std::string& text, ISettableStringList& out) const;

    // The number of "*" plus one; 0 without a format.
    uint64_t GetDelimiterCount() const { return delimiters_.size(); }
    const std::string& GetDelimiter(uint64_t index) const { return delimiters_.at(index); }

private:
    class Matcher;

    std::vector<std::string> delimiters_;
    // How often each byte value occurs in all delimiters together.
    std::array<uint64_t, 256> counters_{};
};

}  // namespace nwsinger2
