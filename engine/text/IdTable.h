#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/IStreamable.h"

namespace nwsinger2 {

// A one-to-many table: each small integer key owns one contiguous run of
// entries, every entry a pair of 32-bit values. Key 0 never has entries, and
// a key beyond the table reads as key 0.
//
// Stored form (little-endian): key count K and entry count E as u64, then the
// counts (K x u16), offsets (K x u32), ids and values (E x u32 each); nothing
// after the counts when K is 0, no entry arrays when E is 0.
class IdTable : public IStreamReadable, public IStreamWritable {
public:
    class Result {
    public:
        Result(const IdTable& table, uint64_t entry) : table_(&table), entry_(entry) {}
        virtual ~Result() = default;
        uint32_t GetId() const { return table_->ids_[entry_]; }
        uint32_t GetValue() const { return table_->values_[entry_]; }

    private:
        const IdTable* table_;
        uint64_t entry_;
    };

    class ResultList {
    public:
        ResultList(const IdTable& table, uint64_t key) : table_(&table), key_(key) {}
        virtual ~ResultList() = default;
        uint64_t GetSize() const { return key_ == 0 ? 0 : table_->counts_[key_]; }
        // An index not below GetSize throws std::out_of_range.
        Result GetResult(uint64_t index) const;

    private:
        const IdTable* table_;
        uint64_t key_;
    };

    void Clear();
    // Appends an entry to the key. False when the key already has entries
    // that are not the last ones of the table: a key's entries are added one
    // after another.
    bool Add(uint64_t key, uint32_t id, uint32_t value);
    // The key count, but at least 1.
    uint64_t GetSize() const;
    ResultList GetResultList(uint64_t key) const;

    // Refuses, with StreamException and an empty table, a key whose run of
    // entries does not lie within the entries.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

    uint64_t GetEntryCount() const { return ids_.size(); }
    uint32_t GetEntryId(uint64_t entry) const { return ids_[entry]; }
    uint32_t GetEntryValue(uint64_t entry) const { return values_[entry]; }

private:
    std::vector<uint16_t> counts_;
    std::vector<uint32_t> offsets_;
    std::vector<uint32_t> ids_;
    std::vector<uint32_t> values_;
};

}  // namespace nwsinger2
