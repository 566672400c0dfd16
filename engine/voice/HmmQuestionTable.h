#pragma once

#include <cstdint>
#include <string>

#include "engine/core/IStreamable.h"
#include "engine/core/TrieTree.h"
#include "engine/voice/QuestionTable.h"

namespace nwsinger2 {

class FixedLengthStringList;
class LabelPatternPool;

// The named questions of one HMM model.
class HmmQuestionTable : public IStreamable {
public:
    static constexpr uint32_t kNoQuestion = 0xFFFFFFFF;

    explicit HmmQuestionTable(LabelPatternPool& pool);

    // Reads the rest of a question definition after its "QS": the name up to
    // "{", then the pattern list up to the end of the line. A name whose
    // patterns the pool rejects is kept without a question. False when the
    // name is defined already, when the stream holds no name or when it fails
    // part-way (nothing is registered then).
    bool AddQuestion(IInputStream& stream);
    // -1 for a name that is not defined or was defined without a question.
    int32_t FindQuestion(const std::string& name) const;
    void Clear();

    const QuestionTable& GetQuestions() const { return questions_; }

    // False for index -1; std::overflow_error for an index past the table.
    static bool Match(const Question& question, const FixedLengthStringList& contexts);

    // Refuses (with StreamException) names of questions the table does not
    // hold; the table is then empty.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    TrieTree<uint32_t> names_;
    QuestionTable questions_;
};

}  // namespace nwsinger2
