#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nwsinger2 {

// What a label comparison says a reader of entries' contexts may keep from
// the label it read before: told before the label changes, taken at the next
// open. Told twice before it is taken, or taken for values of another label
// than the one compared, it keeps nothing.
class KeptEntryRange {
public:
    // The entries to read anew, [from, to) of the new label; those before
    // from take the old label's values at the same place, those from to on
    // the old label's last ones.
    struct Span {
        uint64_t from;
        uint64_t to;
    };

    // Entries before changedFrom and the last sameAtEnd of the new label
    // have the contexts and flags of the old one, of oldSize entries.
    void Tell(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) {
        toldAgain_ = told_;
        told_ = true;
        changedFrom_ = changedFrom;
        sameAtEnd_ = sameAtEnd;
        oldSize_ = oldSize;
    }

    // For a new label of size entries, with keptSize values of the label
    // read before; forgets what was told.
    Span Take(uint64_t size, uint64_t keptSize) {
        Span span{0, size};
        if (told_ && !toldAgain_ && oldSize_ == keptSize) {
            span.from = std::min({changedFrom_, size, oldSize_});
            span.to = size - std::min({sameAtEnd_, size - span.from, oldSize_ - span.from});
        }
        Forget();
        return span;
    }

    void Forget() { *this = KeptEntryRange(); }

    // Take, for values of width per entry: values becomes the new label's,
    // each entry outside the span to read anew with the kept value of last
    // (the values of the label read before, of lastEntries entries), each in
    // it set to fill. The kept values stay where they lie in last's storage,
    // which values takes over; only those after the span move, and only when
    // the span changes its length. last is left empty.
    template <typename T>
    Span TakeInto(std::vector<T>& last, uint64_t lastEntries, uint64_t size, uint64_t width, const T& fill,
                  std::vector<T>& values) {
        const Span span = Take(size, lastEntries);
        if (span.from == 0 && span.to == size) {
            values.assign(size * width, fill);
            return span;
        }
        values.swap(last);
        last.clear();
        const uint64_t oldSpanEnd = lastEntries - (size - span.to);
        const uint64_t oldSpanLength = oldSpanEnd - span.from;
        const uint64_t spanLength = span.to - span.from;
        const auto at = [&values, width](uint64_t entry) {
            return values.begin() + static_cast<std::ptrdiff_t>(entry * width);
        };
        if (spanLength > oldSpanLength) {
            values.insert(at(oldSpanEnd), (spanLength - oldSpanLength) * width, fill);
        } else if (spanLength < oldSpanLength) {
            values.erase(at(span.to), at(oldSpanEnd));
        }
        std::fill(at(span.from), at(span.to), fill);
        return span;
    }

    // Into values, width of them per entry of the new label, the kept ones
    // from last, the old label's.
    template <typename T>
    static void CopyKept(const std::vector<T>& last, Span span, uint64_t width, std::vector<T>& values) {
        const auto head = static_cast<std::ptrdiff_t>(span.from * width);
        const auto tail = static_cast<std::ptrdiff_t>(values.size() - span.to * width);
        std::copy(last.begin(), last.begin() + head, values.begin());
        std::copy(last.end() - tail, last.end(), values.end() - tail);
    }

private:
    uint64_t changedFrom_ = 0;
    uint64_t sameAtEnd_ = 0;
    uint64_t oldSize_ = 0;
    bool told_ = false;
    bool toldAgain_ = false;
};

}  // namespace nwsinger2
