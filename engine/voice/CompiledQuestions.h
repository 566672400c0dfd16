#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/voice/LabelPattern.h"

namespace nwsinger2 {

// Questions laid out for answering: each question's patterns as runs of
// (context, required value) clauses in flat arrays, with the values packed in
// one text, so that an answer follows no pool and no string objects. A
// question whose patterns each constrain one and the same context (a phoneme
// name among several) reads that context once.
class CompiledQuestions {
public:
    void Clear();
    // Appends the next question: it holds when one of the patterns matches.
    void Add(const std::vector<const LabelPattern*>& patterns);
    uint32_t GetSize() const { return static_cast<uint32_t>(questions_.size()); }

    // The question must be below GetSize().
    bool Match(uint32_t question, const FixedLengthStringList& contexts) const {
        const Entry& entry = questions_[question];
        const Clause* first = clauses_.data() + entry.firstClause;
        if (entry.sharedContext) {
            if (first->context >= contexts.GetCount()) return false;
            const char* value = contexts.Get(first->context);
            for (const Clause* c = first; c != first + entry.clauseCount; ++c) {
                if (LabelPattern::ValueMatches(value, texts_.data() + c->offset, c->length)) return true;
            }
            return false;
        }
        const Alternative* alternative = alternatives_.data() + entry.firstAlternative;
        for (uint32_t a = 0; a < entry.alternativeCount; ++a, ++alternative) {
            if (AllHold(clauses_.data() + alternative->firstClause, alternative->clauseCount, contexts)) return true;
        }
        return false;
    }

private:
    struct Clause {
        uint32_t context;
        uint32_t offset;
        uint32_t length;
    };
    struct Alternative {
        uint32_t firstClause;
        uint32_t clauseCount;
    };
    struct Entry {
        uint32_t firstAlternative;
        uint32_t alternativeCount;
        uint32_t firstClause;
        uint32_t clauseCount;
        // Every alternative is one clause on the same context.
        bool sharedContext;
    };

    bool AllHold(const Clause* clause, uint32_t count, const FixedLengthStringList& contexts) const {
        for (const Clause* c = clause; c != clause + count; ++c) {
            if (c->context >= contexts.GetCount()) return false;
            if (!LabelPattern::ValueMatches(contexts.Get(c->context), texts_.data() + c->offset, c->length)) {
                return false;
            }
        }
        return true;
    }

    std::vector<Entry> questions_;
    std::vector<Alternative> alternatives_;
    std::vector<Clause> clauses_;
    std::string texts_;
};

}  // namespace nwsinger2
