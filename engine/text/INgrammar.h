#pragma once

#include <cstdint>

namespace nwsinger2 {

// An n-gram model over integer ids as the n-gram decoder sees it. A sequence
// is ids[0] .. ids[n - 1], oldest first.
class INgrammar {
public:
    virtual ~INgrammar() = default;
    virtual bool Add(const uint64_t* ids, uint64_t n, double count) = 0;
    // The count of the sequence; for n = 0 the total.
    virtual double GetCount(const uint64_t* ids, uint64_t n) const = 0;
    virtual double GetProbability(const uint64_t* ids, uint64_t n) const = 0;
    // The number of orders.
    virtual uint64_t GetSize() const = 0;
};

}  // namespace nwsinger2
