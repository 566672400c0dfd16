/*
 * Parses, checks, stores and walks one binary decision tree. Node i keeps its question in
 * nodeQuestions_[i] and its no and yes children in children_[2 * i] and children_[2 * i + 1]. A
 * negative child is the negated number of another node, while 0 or more is a leaf; the two cannot
 * be confused because the root, node 0, is no node's child. Load and FromStream put trees with
 * nodes through IsSafe, on which the unchecked walk in SearchNode relies.
 */
#include "engine/voice/HmmTree.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/core/BoundedRead.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/voice/HmmQuestionTable.h"
#include "engine/voice/HmmTreeRecord.h"

namespace nwsinger2 {

namespace {

constexpr const char* kBodySeparators = " \t\r\n,";
constexpr const char* kBodyOpen = "{";
constexpr const char* kBodyClose = "}";

// A leaf name ends with the 1-based number of its PDF.
int32_t LeafOfName(std::string name) {
    TrimAndUnquote(name);
    const int64_t number = ParseTrailingNumber(name);
    // A name ending in 5 gives leaf 4; a number below 1 gives -1, which the callers treat as
    // failure.
    return number < 1 ? -1 : static_cast<int32_t>(number - 1);
}

}  // namespace

// The question table is kept by reference and read in every walk through nodes, so it must outlive
// the tree.
HmmTree::HmmTree(const HmmQuestionTable& questions, LabelPatternPool& pool) : patterns_(pool), questions_(questions) {}

bool HmmTree::Load(const std::string& header, IInputStream& stream) {
    Clear();
    if (!SetPatterns(header)) return false;
    StreamTokenizer tokenizer(&stream);
    tokenizer.SetSeparators(kBodySeparators);
    if (!tokenizer.GetNextWholeToken()) return false;
    // A body that does not open with a brace is a single leaf: one child and no nodes.
    if (tokenizer.GetToken() != kBodyOpen) {
        const int32_t leaf = LeafOfName(tokenizer.GetToken());
        if (leaf < 0) return false;
        children_.push_back(leaf);
        return true;
    }
    // Node lines may come in any order and repeat; they are gathered first so
    // that a node number far beyond the lines given allocates nothing.
    std::map<int64_t, NodeLine> lines;
    while (tokenizer.GetNextWholeToken() && tokenizer.GetToken() != kBodyClose) {
        // Node numbers are written as 0, -1, -2 and so on. Negating them makes "-3" key 3, so the
        // map yields the nodes in array order; a positive number is refused.
        const int64_t node = -static_cast<int64_t>(std::stoi(tokenizer.GetToken()));
        if (node < 0) return false;
        if (!tokenizer.GetNextWholeToken()) return false;
        NodeLine line{questions_.FindQuestion(tokenizer.GetToken()), 0, 0};
        // This also refuses a question that was defined without usable patterns, as FindQuestion
        // gives -1 for it too.
        if (line.question < 0) return false;
        if (!ReadChild(tokenizer, line.no) || !ReadChild(tokenizer, line.yes)) return false;
        lines[node] = line;
    }
    // The end of the record closes the body, a broken stream does not.
    if (tokenizer.HasStreamFailed()) return false;
    if (lines.empty()) return true;
    // The keys are distinct and start at 0 or above, so the highest plus one equals their count
    // only when there is no gap: 0, 1, 2 passes, while 0, 1, 5 gives 6 against 3.
    if (static_cast<uint64_t>(lines.rbegin()->first) + 1 != lines.size()) return false;
    for (const auto& [node, line] : lines) {
        nodeQuestions_.push_back(line.question);
        children_.push_back(line.no);
        children_.push_back(line.yes);
    }
    // The children have only been parsed so far; whether they point to existing, deeper nodes can
    // be told only once all nodes are in place.
    if (!IsSafe()) {
        Clear();
        return false;
    }
    return true;
}

bool HmmTree::ReadChild(StreamTokenizer& tokenizer, int32_t& child) const {
    if (!tokenizer.GetNextWholeToken()) return false;
    const std::string& token = tokenizer.GetToken();
    // An integer is kept as written, so "-2" means node 2 and "2" means leaf 2, whereas a name
    // ending in 2 means leaf 1.
    if (IsIntegerString(token)) {
        child = std::stoi(token);
        return true;
    }
    child = LeafOfName(token);
    return child >= 0;
}

bool HmmTree::SetPatterns(const std::string& header) {
    patterns_.Clear();
    const size_t open = header.find('{');
    // A header without braces is valid and simply leaves the pattern list empty.
    if (open == std::string::npos) return true;
    const size_t close = header.rfind('}');
    if (close == std::string::npos || close < open) return false;
    std::string text = header.substr(open + 1, close - open - 1);
    // One outer pair of parentheses is dropped, so "{(a,b)}" yields the patterns a and b.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    StringTokenizer items(text, ",", true);
    for (size_t i = 0; i < items.GetTokenCount(); ++i) {
        const std::string& item = items.GetToken(i);
        if (!item.empty() && !patterns_.AddPattern(item)) return false;
    }
    return true;
}

void HmmTree::Clear() {
    stateIndex_ = 0;
    patterns_.Clear();
    children_.clear();
    nodeQuestions_.clear();
}

int64_t HmmTree::SearchNode(const FixedLengthStringList& contexts) const {
    // A tree without children, as an empty body leaves it, stands for leaf 0.
    if (children_.empty()) return 0;
    if (children_.size() == 1) return children_.front();
    int64_t node = 0;
    do {
        // Here node is 0 or negative: -2 reads question 2 and then child 4 for no or 5 for yes.
        const auto index = static_cast<size_t>(-node);
        const int32_t question = nodeQuestions_[index];
        if (question == -1) throw std::logic_error("HmmTree::SearchNode() Question is invalid.");
        const bool yes = HmmQuestionTable::Match(Question(questions_.GetQuestions(), question), contexts);
        node = children_[2 * index + (yes ? 1 : 0)];
    } while (node < 0);
    return node;
}

int64_t HmmTree::GetLargestLeaf() const {
    // Starting at 0 covers the tree without children, and negative node links never raise the
    // result.
    int64_t largest = 0;
    for (int32_t child : children_) largest = std::max<int64_t>(largest, child);
    return largest;
}

// Each node must ask a question of the table, and each node child must lie
// deeper than its parent and within the tree: then no walk can loop or leave
// the arrays.
bool HmmTree::IsSafe() const {
    const uint64_t nodeCount = nodeQuestions_.size();
    if (nodeCount == 0) return children_.size() <= 1 && (children_.empty() || children_.front() >= 0);
    if (children_.size() != 2 * nodeCount) return false;
    for (uint64_t node = 0; node < nodeCount; ++node) {
        const int32_t question = nodeQuestions_[node];
        if (question < 0 || static_cast<uint32_t>(question) >= questions_.GetQuestions().GetSize()) return false;
        for (uint64_t side = 0; side < 2; ++side) {
            const int64_t child = children_[2 * node + side];
            // In a tree of 4 nodes, node 1 may link to -2 or -3, but not to -1, itself, or -4,
            // which is past the end.
            if (child < 0 && (static_cast<uint64_t>(-child) <= node || static_cast<uint64_t>(-child) >= nodeCount)) {
                return false;
            }
        }
    }
    return true;
}

IInputStream& HmmTree::FromStream(IInputStream& stream) {
    Clear();
    try {
        stream >> stateIndex_;
        patterns_.FromStream(stream);
        uint32_t nodeCount = 0;
        stream >> nodeCount;
        // A tree without nodes is still stored with one child, its only leaf.
        ReadArrayBounded(stream, nodeCount == 0 ? 1 : uint64_t{2} * nodeCount, children_);
        ReadArrayBounded(stream, nodeCount, nodeQuestions_);
        if (!IsSafe()) throw StreamException("HmmTree::FromStream() Invalid tree.");
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& HmmTree::ToStream(IOutputStream& stream) {
    stream << stateIndex_;
    patterns_.ToStream(stream);
    stream << static_cast<uint32_t>(nodeQuestions_.size());
    // A tree without children is written as leaf 0 because the reader expects one value; it comes
    // back with one child but gives the same search result.
    if (nodeQuestions_.empty()) return stream << (children_.empty() ? int32_t{0} : children_.front());
    WriteArray(stream, children_);
    return WriteArray(stream, nodeQuestions_);
}

}  // namespace nwsinger2
