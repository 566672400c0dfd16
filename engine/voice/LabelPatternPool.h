#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/core/IStreamable.h"
#include "engine/core/TrieTree.h"
#include "engine/voice/LabelPattern.h"

namespace nwsinger2 {

class LabelAnalyzer;

// Compiles pattern strings of one label format once each and gives every
// distinct string an id, its index in the pool. Ids mean nothing outside
// the pool that gave them.
class LabelPatternPool : public IStreamReadable, public IStreamWritable {
public:
    static constexpr uint32_t kRejected = 0xFFFFFFFF;

    explicit LabelPatternPool(const LabelAnalyzer& analyzer);

    // The id of the string, compiling it the first time; kRejected when the
    // format does not fit it (the pool then stays as it was). Throws
    // std::invalid_argument for an empty string.
    uint32_t AddPattern(const std::string& pattern);
    // Throws std::out_of_range for an id the pool never gave.
    const LabelPattern& GetPattern(uint32_t id) const;
    uint32_t GetSize() const { return static_cast<uint32_t>(patterns_.size()); }
    void Clear();
    // Changes whenever a pattern already given may have changed (the pool
    // cleared or read), so that copies of its patterns know to refresh.
    uint64_t GetGeneration() const { return generation_; }

    // Refuses (with StreamException) a form whose strings name patterns the
    // form does not hold; the pool is then empty.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    const LabelAnalyzer& analyzer_;
    TrieTree<uint32_t> trie_;
    std::vector<std::unique_ptr<LabelPattern>> patterns_;
    FixedLengthStringList scratch_;
    uint64_t generation_ = 0;
};

}  // namespace nwsinger2
