/*
 * Stores the entries of all keys in two parallel arrays, with a count and an offset per key that
 * mark its run. Add keeps each run contiguous by appending at the end of the arrays, and
 * FromStream checks the runs it reads. Result lists and results hold just a pointer to the table
 * and a position, so the table must outlive them and they do not survive a Clear.
 */
#include "engine/text/IdTable.h"

#include <limits>
#include <stdexcept>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

IdTable::Result IdTable::ResultList::GetResult(uint64_t index) const {
    if (index >= GetSize()) throw std::out_of_range("IdTable::ResultList::GetResult() Index is out of range.");
    // The index is relative to the key's run: offset 5 and index 2 name entry 7.
    return Result(*table_, table_->offsets_[key_] + index);
}

void IdTable::Clear() {
    counts_.clear();
    offsets_.clear();
    ids_.clear();
    values_.clear();
}

bool IdTable::Add(uint64_t key, uint32_t id, uint32_t value) {
    if (key >= counts_.size()) {
        // The keys skipped over get a count of 0 and so read as having no entries.
        counts_.resize(key + 1, 0);
        offsets_.resize(key + 1, 0);
    }
    if (counts_[key] == 0) {
        // The first entry of a key starts its run at the current end. After adding to keys 3, 3
        // and 5, another entry for 3 is refused below: its run ends at 0 + 2 = 2, but the table
        // already has 3 entries.
        offsets_[key] = static_cast<uint32_t>(ids_.size());
    } else if (uint64_t{offsets_[key]} + counts_[key] != ids_.size()) {
        return false;
    }
    // The count and the offset are 16 and 32 bits wide in the stored form.
    if (counts_[key] == std::numeric_limits<uint16_t>::max() || ids_.size() > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    ids_.push_back(id);
    values_.push_back(value);
    // Cannot wrap, because a key with 65535 entries was refused above; a count back at 0 would
    // look like a key without a run.
    ++counts_[key];
    return true;
}

uint64_t IdTable::GetSize() const {
    return counts_.empty() ? 1 : counts_.size();
}

IdTable::ResultList IdTable::GetResultList(uint64_t key) const {
    // Key 0 stands for "no entries", so an unknown key yields an empty list rather than an error.
    return ResultList(*this, key < counts_.size() ? key : 0);
}

IInputStream& IdTable::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint64_t keys = 0;
        uint64_t entries = 0;
        stream >> keys >> entries;
        if (keys == 0) {
            if (entries != 0) throw StreamException("IdTable::FromStream() Invalid format.");
            return stream;
        }
        ReadArrayBounded(stream, keys, counts_);
        ReadArrayBounded(stream, keys, offsets_);
        if (entries != 0) {
            ReadArrayBounded(stream, entries, ids_);
            ReadArrayBounded(stream, entries, values_);
        }
        for (uint64_t key = 0; key < keys; ++key) {
            // The accessors index the entry arrays without a check and rely on this one. With 10
            // entries, offset 8 and count 2 pass, while count 3 is refused. The sum is formed in
            // 64 bits, since a large 32-bit offset plus the count could wrap.
            if (uint64_t{offsets_[key]} + counts_[key] > entries) {
                throw StreamException("IdTable::FromStream() Entries of a key lie outside the table.");
            }
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& IdTable::ToStream(IOutputStream& stream) {
    // One key count is stored for both arrays, so they must have equal length.
    if (counts_.size() != offsets_.size()) throw StreamException("IdTable::ToStream() Data is invalid.");
    stream << static_cast<uint64_t>(counts_.size()) << static_cast<uint64_t>(ids_.size());
    if (counts_.empty() && !ids_.empty()) throw StreamException("IdTable::ToStream() Invalid format.");
    if (counts_.empty()) return stream;
    WriteArray(stream, counts_);
    WriteArray(stream, offsets_);
    WriteArray(stream, ids_);
    return WriteArray(stream, values_);
}

}  // namespace nwsinger2
