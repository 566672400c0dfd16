#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/ILabel.h"
#include "engine/labels/LabelTime.h"

namespace nwsinger2 {

// The full-context label list an analysed score becomes: per phoneme its
// contexts, its syllable's language code as the tag, and its times. An
// entry's contexts never change once added, so that copies of a label, and
// the labels made after an edit, share those of the entries they keep.
//
// Contexts lie in stores, each held as a whole by every label with an entry
// in it: a label shares another's entries without a count per entry. A label
// adds the contexts it writes to a store of its own, which its copies do not
// write to.
class AnalyzedLabel final : public ILabelWithTime {
public:
    // Stores a label tidied holds at most before it gathers the entries of the
    // smaller ones into one.
    static constexpr size_t kMostStores = 8;

    AnalyzedLabel() = default;
    AnalyzedLabel(const AnalyzedLabel& other);
    AnalyzedLabel& operator=(const AnalyzedLabel& other);
    // The source is left empty.
    AnalyzedLabel(AnalyzedLabel&& other) noexcept;
    AnalyzedLabel& operator=(AnalyzedLabel&& other) noexcept;

    uint64_t GetSize() const override { return entries_.size(); }
    const FixedLengthStringList& GetContexts(uint64_t index) const override { return *entries_[index].contexts; }
    int32_t GetFlag(uint64_t index) const override { return entries_[index].tag; }
    double GetDuration(uint64_t index) const override { return entries_[index].time.duration; }
    double GetAuxiliaryTime(uint64_t index) const override { return entries_[index].time.auxiliary; }
    double GetBeginTime(uint64_t index) const override { return entries_[index].time.begin; }
    double GetEndTime(uint64_t index) const override { return entries_[index].time.end; }

    // The entry's contexts are kept packed (FixedLengthStringList::Pack).
    void Add(const FixedLengthStringList& contexts, int32_t tag, const LabelTime& time);
    void Add(FixedLengthStringList&& contexts, int32_t tag, const LabelTime& time);
    // Shares the contexts of entry index of other (this label too), holding
    // the store they lie in; the index is not checked.
    void AddShared(const AnalyzedLabel& other, uint64_t index, int32_t tag, const LabelTime& time);
    // The same for count entries of other from index on, each with its flag
    // and times not given (LabelTime's defaults), for SetTime to set; other
    // is another label.
    void AddSharedRun(const AnalyzedLabel& other, uint64_t index, uint64_t count);
    // Entries from first on take count entries of other from its otherFirst
    // on, sharing their contexts, flags and times; the entries before first
    // stay, those after go. Room is made first, so that a failure leaves the
    // label as it was. Ranges are not checked; other is another label.
    void AssignShared(uint64_t first, const AnalyzedLabel& other, uint64_t otherFirst, uint64_t count);
    // An empty label holds the stores of other where other holds them, for
    // AddHeldRun; its own store, once written, comes after them.
    void HoldStoresOf(const AnalyzedLabel& other);
    // Appends count entries of other from index on as they lie, sharing their
    // contexts, flags and times: every store of other must be held where other
    // holds it (HoldStoresOf), else nothing is added and it throws.
    void AddHeldRun(const AnalyzedLabel& other, uint64_t index, uint64_t count);
    // Every entry of other, as AssignShared(0, other, 0, other's size) takes
    // them, holding other's stores where other holds them; the capacity stays.
    void AssignAll(const AnalyzedLabel& other);
    void SetTime(uint64_t index, const LabelTime& time) { entries_[index].time = time; }
    // Keeps the capacity; the stores go.
    void Clear();
    // Room for count more entries. The capacity at least doubles when it
    // grows, so that a reserve before each of many small appends stays linear.
    void Reserve(uint64_t count);
    uint64_t GetCapacity() const { return entries_.capacity(); }

    // Lets go of the stores no entry lies in any more. Past kMostStores, the
    // entries of all but the fullest store get their contexts copied into a
    // new one; when less than half of the fullest store is still read, every
    // entry's are. A label made edit after edit so holds what it reads, give
    // or take a half, and copies about what the edits wrote.
    void Tidy();
    size_t GetStoreCount() const { return stores_.size(); }
    // The lists the stores held hold, read or not.
    size_t GetStoredListCount() const;
    // Whether entry index of this label and entry otherIndex of other read
    // one list.
    bool SharesContexts(uint64_t index, const AnalyzedLabel& other, uint64_t otherIndex) const {
        return entries_[index].contexts == other.entries_[otherIndex].contexts;
    }

private:
    // A deque, so that the lists stay where they are as it grows.
    using Store = std::deque<FixedLengthStringList>;
    static constexpr uint32_t kNoStore = UINT32_MAX;

    struct Entry {
        const FixedLengthStringList* contexts;
        uint32_t store;
        int32_t tag;
        LabelTime time;
    };

    // Index in stores_ of the store, added when not yet held.
    uint32_t HoldStore(const std::shared_ptr<const Store>& store);
    bool HoldsStoresOf(const AnalyzedLabel& other) const;
    // Holds just these stores, none of its own, and no last shared one.
    void HoldOnly(std::vector<std::shared_ptr<const Store>>&& stores);
    Store& OwnStore();
    void CopyIntoOwnStore(const std::vector<bool>& copied);

    std::vector<Entry> entries_;
    std::vector<std::shared_ptr<const Store>> stores_;
    // This label's own store among stores_, written only through own_.
    std::shared_ptr<Store> own_;
    uint32_t ownIndex_ = kNoStore;
    // The store AddShared met last and where this label holds it.
    const Store* lastShared_ = nullptr;
    uint32_t lastSharedIndex_ = kNoStore;
};

}  // namespace nwsinger2
