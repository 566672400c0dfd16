/*
 * Flattens label patterns into arrays that refer to each other by 32-bit offsets. Add appends
 * values and clauses pattern by pattern and the entry last, so the clauses of one question lie in
 * one unbroken run that Match can walk.
 */
#include "engine/voice/CompiledQuestions.h"

#include <limits>
#include <stdexcept>

namespace nwsinger2 {

namespace {

uint32_t Narrow(size_t value) {
    if (value > std::numeric_limits<uint32_t>::max()) {
        throw std::overflow_error("CompiledQuestions::Add() Questions are too large.");
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

void CompiledQuestions::Clear() {
    questions_.clear();
    alternatives_.clear();
    clauses_.clear();
    texts_.clear();
}

void CompiledQuestions::Add(const std::vector<const LabelPattern*>& patterns) {
    Entry entry{};
    entry.firstAlternative = Narrow(alternatives_.size());
    entry.alternativeCount = Narrow(patterns.size());
    entry.firstClause = Narrow(clauses_.size());
    // Without patterns there is no clause to take a shared context from; Match then finds no
    // alternative and answers false.
    entry.sharedContext = !patterns.empty();
    for (const LabelPattern* pattern : patterns) {
        const uint64_t count = pattern->GetConstraintCount();
        alternatives_.push_back({Narrow(clauses_.size()), Narrow(count)});
        for (uint64_t k = 0; k < count; ++k) {
            const std::string& value = pattern->GetValue(k);
            clauses_.push_back({pattern->GetContextIndex(k), Narrow(texts_.size()), Narrow(value.size())});
            texts_ += value;
            texts_ += '\0';
        }
        // The count is tested first, because a pattern without constraints has pushed no clause
        // for back() to return. Patterns on contexts 3 and 3 stay shared, 3 and 4 do not.
        if (count != 1 || clauses_.back().context != clauses_[entry.firstClause].context) entry.sharedContext = false;
    }
    entry.clauseCount = Narrow(clauses_.size()) - entry.firstClause;
    // Called only for its check: the text's full size must fit as well.
    Narrow(texts_.size());
    questions_.push_back(entry);
}

}  // namespace nwsinger2
