#pragma once

#include <cstddef>
#include <vector>

namespace cantelo {

// A timing list held as what it changes of another list: the values it shares with that
// one at its start and its end are not held again.
class ChangedTimingSpan {
public:
    void Hold(const std::vector<double>& base, const std::vector<double>& list);
    // The same where the list is known to share its first `before` and last `after` values
    // with the base it is rebuilt over: only those between are held.
    void HoldBetween(const std::vector<double>& list, size_t sharedBefore, size_t sharedAfter);
    // The list as held, over the same base it was held against.
    void Rebuild(const std::vector<double>& base, std::vector<double>& list) const;
    bool Empty() const { return count == 0; }
    size_t HeldValues() const { return between.size(); }

private:
    size_t count = 0;
    size_t before = 0;
    std::vector<double> between;
};

}  // namespace cantelo
