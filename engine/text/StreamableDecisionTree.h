#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/text/StringIdMap.h"

namespace nwsinger2 {

// A binary decision tree over string features, in flat arrays. Node 0 is the
// root; an inner node asks one question about one feature and continues at
// its next index when the answer is true, at the next index + 1 when false;
// a leaf names its label in the answer map.
//
// Stored form (little-endian): node count N (u32), and only when N is not 0:
// value count M (u32), the answer map, the question map, next (N x u32),
// type (N x u8), feature index (N x u32), value id (N x u32) and the numeric
// thresholds (M x f32).
class StreamableDecisionTree : public IStreamable {
public:
    enum NodeType : uint8_t {
        kLeaf = 1,
        kStringEqual = 2,   // the question map's id of the feature is the value id
        kNumberEqual = 3,   // the feature's number equals threshold[value id]
        kNumberLess = 4,    // ... is below it
        kNumberGreater = 5  // ... is above it
    };

    void Clear();

    // Refuses, with StreamException and an empty tree, a node of unknown
    // type, an inner node whose next index is not beyond its own (so every
    // walk ends) and a numeric node whose value id has no threshold.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

    // Answers an inner node's question. A leaf or unknown type throws
    // std::logic_error.
    bool Judge(uint64_t node, const std::string& feature) const;
    // Walks from the root to a leaf and gives its label; false, label
    // unchanged, when a node reads a feature beyond the vector or the walk
    // leaves the tree.
    bool Predict(const std::vector<std::string>& features, std::string& label) const;

private:
    const char* FindFault() const;

    StringIdMap answers_;
    StringIdMap questions_;
    std::vector<uint32_t> next_;
    std::vector<uint8_t> type_;
    std::vector<uint32_t> featureIndex_;
    std::vector<uint32_t> valueId_;
    std::vector<float> values_;
};

}  // namespace nwsinger2
