/*
 * Keeps questions about a label as runs of pattern ids, next to a compiled form built from the
 * pool's patterns. The pool's generation ties the two together: matching uses the compiled form
 * only while the generation noted at its building is still current, and otherwise walks the ids
 * through the pool. Adding a question or loading a table brings the compiled form up to date. The
 * pool must outlive the table and must already hold the patterns when a stored table is loaded.
 */
#include "engine/voice/QuestionTable.h"

#include <limits>

#include "engine/core/BoundedRead.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StringHelpers.h"
#include "engine/voice/LabelPatternPool.h"

namespace nwsinger2 {

namespace {

constexpr const char* kPieceEnds = "\",}";
constexpr char kListEnd = '}';
constexpr const char* kUnknownPhonemePattern = "*-XXXX+*";

}  // namespace

QuestionTable::QuestionTable(LabelPatternPool& pool) : pool_(pool), compiledGeneration_(pool.GetGeneration()) {}

// The list "*-a+*","*-i+*"} is cut into an empty piece, *-a+*, two empty pieces, *-i+* and a last
// empty one. Empty pieces are dropped, so two ids remain. Text without a single pattern still adds
// a question, with a run of length 0.
int32_t QuestionTable::AddQuestion(const std::string& text) {
    if (firstIndices_.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::overflow_error("QuestionTable::AddQuestion() Too many questions.");
    }
    std::vector<int32_t> ids;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find_first_of(kPieceEnds, begin);
        const bool lastPiece = end == std::string::npos || text[end] == kListEnd;
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(begin, end - begin);
        TrimAndUnquote(piece);
        if (piece == "x" || piece == "xx") piece = kUnknownPhonemePattern;
        if (!piece.empty()) {
            const uint32_t id = pool_.AddPattern(piece);
            // The ids are still in a local list here, so the table's own lists are untouched on
            // rejection. Patterns added before the rejected one are not taken back out of the
            // pool.
            if (id == LabelPatternPool::kRejected) return -1;
            ids.push_back(static_cast<int32_t>(id));
        }
        if (lastPiece) break;
        begin = end + 1;
    }
    firstIndices_.push_back(static_cast<int32_t>(patternIds_.size()));
    patternCounts_.push_back(static_cast<int32_t>(ids.size()));
    patternIds_.insert(patternIds_.end(), ids.begin(), ids.end());
    const auto question = static_cast<int32_t>(firstIndices_.size() - 1);
    // Appending is enough only while the earlier compiled questions are current; after a change of
    // generation they all have to be rebuilt.
    if (compiledGeneration_ == pool_.GetGeneration()) {
        CompileQuestion(question);
    } else {
        CompileAll();
    }
    return question;
}

void QuestionTable::Clear() {
    patternIds_.clear();
    firstIndices_.clear();
    patternCounts_.clear();
    compiled_.Clear();
    compiledGeneration_ = pool_.GetGeneration();
}

// The compiled form is only appended to, so questions must be compiled in index order: Match uses
// the same index for both forms.
void QuestionTable::CompileQuestion(int32_t question) {
    std::vector<const LabelPattern*> patterns;
    const int32_t first = firstIndices_[question];
    for (int32_t i = first; i < first + patternCounts_[question]; ++i) {
        patterns.push_back(&pool_.GetPattern(static_cast<uint32_t>(patternIds_[i])));
    }
    compiled_.Add(patterns);
}

void QuestionTable::CompileAll() {
    compiled_.Clear();
    compiledGeneration_ = pool_.GetGeneration();
    for (int32_t q = 0; q < static_cast<int32_t>(firstIndices_.size()); ++q) CompileQuestion(q);
}

bool QuestionTable::Match(int32_t question, const FixedLengthStringList& contexts) const {
    // A const method cannot recompile, so a stale form is bypassed, not refreshed.
    if (compiledGeneration_ == pool_.GetGeneration()) return compiled_.Match(static_cast<uint32_t>(question), contexts);
    return MatchInPool(question, contexts);
}

bool QuestionTable::MatchInPool(int32_t question, const FixedLengthStringList& contexts) const {
    const int32_t first = firstIndices_[question];
    const int32_t end = first + patternCounts_[question];
    for (int32_t i = first; i < end; ++i) {
        if (pool_.GetPattern(static_cast<uint32_t>(patternIds_[i])).Match(contexts)) return true;
    }
    return false;
}

IInputStream& QuestionTable::FromStream(IInputStream& stream) {
    constexpr const char* kBadTable = "QuestionTable::FromStream() Invalid question table.";
    Clear();
    try {
        uint32_t idCount = 0;
        uint32_t questionCount = 0;
        stream >> idCount >> questionCount;
        ReadArrayBounded(stream, idCount, patternIds_);
        ReadArrayBounded(stream, questionCount, firstIndices_);
        ReadArrayBounded(stream, questionCount, patternCounts_);
        // Compiling fetches patterns by id, so the ids and runs must be checked before CompileAll.
        for (int32_t id : patternIds_) {
            if (id < 0 || static_cast<uint32_t>(id) >= pool_.GetSize()) throw StreamException(kBadTable);
        }
        for (uint32_t q = 0; q < questionCount; ++q) {
            // The sum is taken in 64 bits: a first of 2147483647 and a count of 1 would overflow
            // int32_t.
            const int64_t first = firstIndices_[q];
            const int64_t count = patternCounts_[q];
            if (first < 0 || count < 0 || first + count > idCount) throw StreamException(kBadTable);
        }
        CompileAll();
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& QuestionTable::ToStream(IOutputStream& stream) {
    // One question count serves both run arrays, which have equal length; the order must match
    // FromStream.
    stream << static_cast<uint32_t>(patternIds_.size()) << static_cast<uint32_t>(firstIndices_.size());
    WriteArray(stream, patternIds_);
    WriteArray(stream, firstIndices_);
    return WriteArray(stream, patternCounts_);
}

}  // namespace nwsinger2
