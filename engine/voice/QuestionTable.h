#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/voice/CompiledQuestions.h"

namespace nwsinger2 {

class FixedLengthStringList;
class LabelPatternPool;

// Questions about a label, each a run of pattern ids of one pool; a
// question holds when one of its patterns matches.
class QuestionTable : public IStreamable {
public:
    explicit QuestionTable(LabelPatternPool& pool);

    // Adds the patterns of a list such as ‹"*-a+*","*-i+*"}› (pieces end at a
    // double quote, a comma or the closing brace, which ends the list); "x"
    // and "xx" stand for "*-XXXX+*". The question's index, or -1 when the pool
    // rejects a pattern, in which case the table stays as it was.
    int32_t AddQuestion(const std::string& text);
    void Clear();

    uint32_t GetSize() const { return static_cast<uint32_t>(firstIndices_.size()); }
    // The question must be below GetSize().
    bool Match(int32_t question, const FixedLengthStringList& contexts) const;

    // Refuses (with StreamException) runs outside the id list and ids the
    // pool does not hold; the table is then empty.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    bool MatchInPool(int32_t question, const FixedLengthStringList& contexts) const;
    void CompileQuestion(int32_t question);
    void CompileAll();

    LabelPatternPool& pool_;
    std::vector<int32_t> patternIds_;
    std::vector<int32_t> firstIndices_;
    std::vector<int32_t> patternCounts_;
    // The questions as the pool's patterns stood at the generation noted.
    CompiledQuestions compiled_;
    uint64_t compiledGeneration_;
};

// A question of a table by index; -1 is no question and never holds.
struct Question {
    Question(const QuestionTable& table, int32_t index) : table(&table), index(index) {}

    const QuestionTable* table;
    int32_t index;
};

}  // namespace nwsinger2
