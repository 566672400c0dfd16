/*
 * Keeps scored candidates for numbered keys in flat arrays and moves them to and from a stream. A
 * key selects a count and an offset, and offset plus index addresses the id and score arrays.
 * Loading checks every key's run once, which is why a lookup tests only the key and the index.
 */
#include "engine/text/CandidateTable.h"

#include <stdexcept>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

void CandidateTable::Clear() {
    candidateCounts_.clear();
    candidateOffsets_.clear();
    candidateIds_.clear();
    candidateScores_.clear();
}

uint32_t CandidateTable::GetCandidateCount(uint64_t key) const {
    return key < candidateCounts_.size() ? candidateCounts_[key] : 0;
}

NgramCandidate CandidateTable::GetCandidate(uint64_t key, uint64_t index) const {
    if (key >= candidateCounts_.size())
        throw std::logic_error("CandidateTable::GetCandidate() Key index is too large.");
    if (index >= candidateCounts_[key]) {
        throw std::logic_error("CandidateTable::GetCandidate() Candidate index is too large.");
    }
    const uint64_t at = candidateOffsets_[key] + index;
    return NgramCandidate{candidateIds_[at], candidateScores_[at]};
}

IInputStream& CandidateTable::FromStream(IInputStream& stream) {
    try {
        uint64_t keys = 0;
        uint64_t candidates = 0;
        stream >> keys >> candidates;
        // Returns before Clear, so an empty stored table leaves the present contents in place.
        if (keys == 0) {
            if (candidates != 0) throw StreamException("CandidateTable::FromStream() Invalid format.");
            return stream;
        }
        Clear();
        ReadArrayBounded(stream, keys, candidateCounts_);
        ReadArrayBounded(stream, keys, candidateOffsets_);
        if (candidates != 0) {
            ReadArrayBounded(stream, candidates, candidateIds_);
            ReadArrayBounded(stream, candidates, candidateScores_);
        }
        for (uint64_t key = 0; key < keys; ++key) {
            const uint64_t offset = candidateOffsets_[key];
            // Written as a subtraction so that a huge offset cannot wrap the sum. With 10
            // candidates and offset 8, a count of 2 fits and 3 is refused; offset 10 is allowed
            // with count 0.
            if (offset > candidates || candidateCounts_[key] > candidates - offset) {
                throw StreamException("CandidateTable::FromStream() Candidates of a key lie outside the table.");
            }
        }
    } catch (...) {
        // Also reached when the stream fails halfway, so arrays of unequal length never remain.
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& CandidateTable::ToStream(IOutputStream& stream) {
    // Each pair of arrays shares one stored length, so unequal sizes could not be read back.
    if (candidateCounts_.size() != candidateOffsets_.size() || candidateIds_.size() != candidateScores_.size()) {
        throw StreamException("CandidateTable::ToStream() Data is invalid.");
    }
    stream << static_cast<uint64_t>(candidateCounts_.size()) << static_cast<uint64_t>(candidateIds_.size());
    if (candidateCounts_.empty() && !candidateIds_.empty()) {
        throw StreamException("CandidateTable::ToStream() Invalid format.");
    }
    if (candidateCounts_.empty()) return stream;
    WriteArray(stream, candidateCounts_);
    WriteArray(stream, candidateOffsets_);
    WriteArray(stream, candidateIds_);
    return WriteArray(stream, candidateScores_);
}

}  // namespace nwsinger2
