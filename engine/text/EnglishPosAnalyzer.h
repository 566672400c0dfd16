#pragma once

#include <cstdint>

#include "engine/core/IStreamable.h"
#include "engine/text/CandidateTable.h"
#include "engine/text/EnglishPosInfo.h"
#include "engine/text/FullNgrammar.h"

namespace nwsinger2 {

// Tags the units of a sentence with detailed part-of-speech ids: each unit
// offers the tag candidates of its word id (else of its last known sub-word,
// else those of the unknown-word key) and an n-gram model over tag ids
// chooses the best sequence.
//
// Stored form (little-endian): the tag model, the candidate table, the start
// symbol (u64) and the unknown-word key (u64).
class EnglishPosAnalyzer : public IStreamReadable, public IStreamWritable {
public:
    // Refuses, with StreamException and an empty analyser, a start symbol or
    // unknown-word key with all bits set; member errors leave it empty too.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;
    void Clear();

    // False, tags unchanged, when the model refuses a step or ends without a
    // sequence of one tag per unit.
    bool Analyze(EnglishPosInfo& info) const;

private:
    std::vector<NgramCandidate> GetCandidates(uint64_t key) const;

    FullNgrammar tagModel_;
    CandidateTable candidates_;
    uint64_t startSymbol_ = 0;
    uint64_t oovKey_ = 0;
};

}  // namespace nwsinger2
