#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/text/INgrammar.h"

namespace nwsinger2 {

// Dense n-gram count tables for every order from 1 to N plus the total
// count. Each order k has a width bounding the id k places from the end of a
// sequence; its table has the product of widths 1 .. k cells. The cell of
// ids w1 .. wn starts at wn and takes in the earlier ids as further digits:
// index = wn, then index = index * width(j) + w(n - j + 1) for j = 2 .. n.
//
// Stored form (little-endian): N (u32), the total (f64), then per order its
// width (u32) followed at once by its cells (f64 each).
class FullNgrammar : public INgrammar, public IStreamReadable, public IStreamWritable {
public:
    // Adds the count to the sequence and to each of its endings. Too many ids
    // or an id not below its width throws std::logic_error.
    bool Add(const uint64_t* ids, uint64_t n, double count) override;
    double GetCount(const uint64_t* ids, uint64_t n) const override;
    // 0.0 when the total is 0.
    double GetProbability(const uint64_t* ids, uint64_t n) const override;
    uint64_t GetSize() const override { return widths_.size(); }

    void Clear();

    // Refuses, with StreamException and an empty model, a width of 0 and
    // widths whose product overflows.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    // The cell index of the order-n table, or false when an id is too large.
    bool FindCell(const uint64_t* ids, uint64_t n, uint64_t& cell) const;

    std::vector<uint32_t> widths_;
    std::vector<std::vector<double>> tables_;
    double total_ = 0.0;
};

}  // namespace nwsinger2
