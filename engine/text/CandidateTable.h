#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/text/NgramDecoder.h"

namespace nwsinger2 {

// Scored candidates per key: the candidates of a key are one run of the
// candidate arrays.
//
// Stored form (little-endian): key count K and candidate count C as u64, then
// counts (K x u32), offsets (K x u64), ids (C x u64) and scores (C x f64);
// nothing after the counts when K is 0, no candidate arrays when C is 0.
class CandidateTable : public IStreamReadable, public IStreamWritable {
public:
    void Clear();
    // 0 for a key beyond the table.
    uint32_t GetCandidateCount(uint64_t key) const;
    // A key beyond the table or an index not below the key's count throws
    // std::logic_error.
    NgramCandidate GetCandidate(uint64_t key, uint64_t index) const;

    // Replaces the table, except that K = 0 with C = 0 leaves it as it was.
    // Refuses, with StreamException and an empty table, a key whose run of
    // candidates does not lie within the candidates.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    std::vector<uint32_t> candidateCounts_;
    std::vector<uint64_t> candidateOffsets_;
    std::vector<uint64_t> candidateIds_;
    std::vector<double> candidateScores_;
};

}  // namespace nwsinger2
