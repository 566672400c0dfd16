#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/voice/LabelPatternList.h"

namespace nwsinger2 {

class FixedLengthStringList;
class HmmQuestionTable;
class LabelPatternPool;
class StreamTokenizer;

// One decision tree of an HMM model: the labels it applies to, and nodes that
// ask the model's questions down to a leaf, the index of a PDF of the tree.
//
// Children come in pairs per node ("no", then "yes"); a child of 0 or more is
// a leaf, a negative child -k is node k. Every tree that loads refers only to
// nodes it defines and that lie deeper than the referring node, so a search
// always ends at a leaf. A tree of a single leaf has no nodes and one child.
class HmmTree : public IStreamable {
public:
    HmmTree(const HmmQuestionTable& questions, LabelPatternPool& pool);

    // Reads the tree whose header token (‹{*-a+*,*-i+*}[2]›) came before the
    // body in the stream. False for a body that is cut short or names
    // undefined questions or nodes, or leaves without a number, and when the
    // stream fails while the body is read.
    bool Load(const std::string& header, IInputStream& stream);
    // Takes the patterns between the first "{" and the last "}" of a header.
    bool SetPatterns(const std::string& header);
    void Clear();

    // The PDF index of the tree for the label.
    int64_t SearchNode(const FixedLengthStringList& contexts) const;
    // The largest index SearchNode can give.
    int64_t GetLargestLeaf() const;

    uint32_t GetStateIndex() const { return stateIndex_; }
    void SetStateIndex(uint32_t index) { stateIndex_ = index; }
    const LabelPatternList& GetPatterns() const { return patterns_; }
    uint64_t GetNodeCount() const { return nodeQuestions_.size(); }

    // A single leaf is stored as a node count of 0 followed by the leaf, and
    // a tree without nodes or leaves as the single leaf 0, which it behaves
    // like. Refuses (with StreamException) questions the model's table does
    // not hold and children the tree could not reach safely.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    struct NodeLine {
        int32_t question;
        int32_t no;
        int32_t yes;
    };

    bool ReadChild(StreamTokenizer& tokenizer, int32_t& child) const;
    bool IsSafe() const;

    uint32_t stateIndex_ = 0;
    LabelPatternList patterns_;
    const HmmQuestionTable& questions_;
    std::vector<int32_t> children_;
    std::vector<int32_t> nodeQuestions_;
};

}  // namespace nwsinger2
