/*
 * Maps question names to indexes in a table of pattern lists. AddQuestion parses one definition,
 * FindQuestion gives the index that tree nodes store, and Match tests such an index against
 * contexts. Index -1 and kNoQuestion have the same 32 bits, so the mark for a missing question
 * survives the casts between signed and unsigned.
 */
#include "engine/voice/HmmQuestionTable.h"

#include <stdexcept>

#include "engine/core/StreamException.h"
#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

HmmQuestionTable::HmmQuestionTable(LabelPatternPool& pool) : questions_(pool) {}

bool HmmQuestionTable::AddQuestion(IInputStream& stream) {
    StreamTokenizer tokenizer(&stream);
    tokenizer.SetSeparators("{");
    if (!tokenizer.GetNextToken()) return false;
    std::string name = tokenizer.GetToken();
    TrimString(name);
    tokenizer.SetSeparators("\n");
    // Otherwise a definition with nothing after the brace could take the following line as its
    // patterns.
    tokenizer.SetSkipLeadingSeparators(false);
    const std::string patterns = tokenizer.GetNextToken() ? tokenizer.GetToken() : std::string();
    // A definition cut off by a broken stream is not registered, so that it
    // cannot pass for a shorter question.
    if (tokenizer.HasStreamFailed()) return false;
    const int32_t index = questions_.AddQuestion(patterns);
    return names_.Add(name.data(), name.size(), static_cast<uint32_t>(index));
}

int32_t HmmQuestionTable::FindQuestion(const std::string& name) const {
    uint32_t index = kNoQuestion;
    if (!names_.Get(name.data(), name.size(), index)) return -1;
    // A stored kNoQuestion turns into -1 here, the same answer as for an unknown name.
    return static_cast<int32_t>(index);
}

void HmmQuestionTable::Clear() {
    names_.Clear();
    questions_.Clear();
}

bool HmmQuestionTable::Match(const Question& question, const FixedLengthStringList& contexts) {
    if (question.index == -1) return false;
    if (question.index < 0 || static_cast<uint32_t>(question.index) >= question.table->GetSize()) {
        throw std::overflow_error("HmmQuestionTable::Match() Invalid question index.");
    }
    return question.table->Match(question.index, contexts);
}

IInputStream& HmmQuestionTable::FromStream(IInputStream& stream) {
    Clear();
    try {
        names_.FromStream(stream);
        questions_.FromStream(stream);
        const uint32_t count = questions_.GetSize();
        // Names and questions are stored apart, so their agreement is checked after both are read:
        // with 3 questions, a name may hold 0, 1, 2 or kNoQuestion.
        names_.ForEachValue([count](uint32_t index) {
            if (index != kNoQuestion && index >= count) {
                throw StreamException("HmmQuestionTable::FromStream() Question index is out of range.");
            }
        });
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& HmmQuestionTable::ToStream(IOutputStream& stream) {
    names_.ToStream(stream);
    return questions_.ToStream(stream);
}

}  // namespace nwsinger2
