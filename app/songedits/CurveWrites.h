#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cantelo {

// The stretches of one curve store written lately, each under the revision it made: a
// reader that saw the store at some revision can ask what has changed since, and look
// at that alone. Only the last kKept writes are remembered; a reader that saw the store
// before them, or one of the writes whose stretch is not known, is told nothing is known
// and reads the store whole.
class CurveWrites {
public:
    static constexpr size_t kKept = 64;

    // The store's revision: one more for each write noted.
    uint64_t Revision() const { return revision; }
    // A write of the steps [first, last); an empty stretch is no write.
    void Note(size_t first, size_t last);
    // A write of which nothing is known: anything may have changed.
    void NoteWhole();
    // The one stretch that holds every step written after revision `since`, [first, last),
    // empty when nothing was; false when that is not known.
    bool ChangedSince(uint64_t since, size_t& first, size_t& last) const;

private:
    struct Written {
        size_t first = 0;
        size_t last = 0;
        bool whole = false;
    };

    void Add(const Written& written);

    uint64_t revision = 0;
    // The write that made revision r sits at r % kKept.
    std::array<Written, kKept> writes{};
};

}  // namespace cantelo
