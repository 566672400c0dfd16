/*
 * Loads, stores and walks a decision tree held in parallel arrays indexed by node. FromStream
 * fills the arrays and has FindFault check them once, which lets Predict follow next_ without a
 * test for cycles. Predict starts at node 0, asks Judge at each inner node and takes the label
 * from answers_ at a leaf. Judge compares ids from questions_ for text, and for numbers the value
 * parsed by ReadNumber with a threshold in values_.
 */
#include "engine/text/StreamableDecisionTree.h"

#include <locale>
#include <sstream>
#include <stdexcept>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

namespace {

// A formatted extraction of a float in the classic locale; 0 when nothing
// can be read.
float ReadNumber(const std::string& text) {
    std::istringstream in(text);
    // Pins the decimal point, so that "1.5" reads the same whatever global locale the process has
    // set.
    in.imbue(std::locale::classic());
    float number = 0.0f;
    in >> number;
    return number;
}

bool IsNumeric(uint8_t type) {
    return type == StreamableDecisionTree::kNumberEqual || type == StreamableDecisionTree::kNumberLess ||
           type == StreamableDecisionTree::kNumberGreater;
}

}  // namespace

void StreamableDecisionTree::Clear() {
    answers_.Clear();
    questions_.Clear();
    next_.clear();
    type_.clear();
    featureIndex_.clear();
    valueId_.clear();
    values_.clear();
}

IInputStream& StreamableDecisionTree::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint32_t nodes = 0;
        stream >> nodes;
        if (nodes == 0) return stream;
        uint32_t values = 0;
        stream >> values;
        answers_.FromStream(stream);
        questions_.FromStream(stream);
        ReadArrayBounded(stream, nodes, next_);
        ReadArrayBounded(stream, nodes, type_);
        ReadArrayBounded(stream, nodes, featureIndex_);
        ReadArrayBounded(stream, nodes, valueId_);
        ReadArrayBounded(stream, values, values_);
        // Runs after the last array is read, because the check indexes several arrays by node and
        // compares value ids with the number of thresholds.
        if (const char* fault = FindFault()) throw StreamException(fault);
    } catch (...) {
        // A read that fails midway leaves some arrays filled and others empty; clearing them
        // restores the equal lengths the other methods rely on.
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& StreamableDecisionTree::ToStream(IOutputStream& stream) {
    // One count serves next_, type_, featureIndex_ and valueId_, which have the same length.
    stream << static_cast<uint32_t>(next_.size());
    if (next_.empty()) return stream;
    stream << static_cast<uint32_t>(values_.size());
    answers_.ToStream(stream);
    questions_.ToStream(stream);
    WriteArray(stream, next_);
    WriteArray(stream, type_);
    WriteArray(stream, featureIndex_);
    WriteArray(stream, valueId_);
    return WriteArray(stream, values_);
}

const char* StreamableDecisionTree::FindFault() const {
    for (uint64_t node = 0; node < next_.size(); ++node) {
        const uint8_t type = type_[node];
        if (type < kLeaf || type > kNumberGreater) return "StreamableDecisionTree::FromStream() Unknown node type.";
        // A leaf's next index is not followed, so it may hold anything. Its value id is not
        // checked either: GetString falls back to entry 0 for an id beyond the map.
        if (type == kLeaf) continue;
        // A node that led to itself would repeat the same question for ever. The upper end is left
        // open, since Predict returns false once the index passes the last node.
        if (next_[node] <= node) return "StreamableDecisionTree::FromStream() Node leads backwards.";
        if (IsNumeric(type) && valueId_[node] >= values_.size()) {
            return "StreamableDecisionTree::FromStream() Value id is out of range.";
        }
    }
    return nullptr;
}

bool StreamableDecisionTree::Judge(uint64_t node, const std::string& feature) const {
    if (node >= type_.size()) throw std::logic_error("StreamableDecisionTree::Judge() Node index is out of range.");
    const uint8_t type = type_[node];
    const uint32_t valueId = valueId_[node];
    if (type == kStringEqual) {
        const uint32_t id = questions_.Get(feature);
        // Get returns 0 for a text the map lacks, so an unknown feature answers false even where
        // the stored value id is 0.
        return id != 0 && id == valueId;
    }
    if (!IsNumeric(type)) throw std::logic_error("StreamableDecisionTree::Judge() Unknown type.");
    if (valueId >= values_.size()) throw std::logic_error("StreamableDecisionTree::Judge() Value id is out of range.");
    const float number = ReadNumber(feature);
    const float threshold = values_[valueId];
    // Exact equality works here because both sides are float: the text "0.1" is rounded to the
    // same value as a threshold stored from 0.1f.
    if (type == kNumberEqual) return number == threshold;
    if (type == kNumberLess) return number < threshold;
    return number > threshold;
}

bool StreamableDecisionTree::Predict(const std::vector<std::string>& features, std::string& label) const {
    uint64_t node = 0;
    while (node < next_.size()) {
        // Comes before the leaf test, so a leaf's feature index must lie within the vector too,
        // even in a tree of one node.
        if (featureIndex_[node] >= features.size()) return false;
        if (type_[node] == kLeaf) {
            label = answers_.GetString(valueId_[node]);
            return true;
        }
        // 64-bit arithmetic: next + 1 must not wrap round to the root.
        node = Judge(node, features[featureIndex_[node]]) ? uint64_t{next_[node]} : uint64_t{next_[node]} + 1;
    }
    return false;
}

}  // namespace nwsinger2
