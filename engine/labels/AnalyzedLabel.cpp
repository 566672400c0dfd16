/*
 * Holds a label as entries that point at context lists in shared stores, each entry also naming
 * its store by its index in this label's stores_. An entry can be read only while that store is
 * held, and the index means nothing in another label. Code that takes over entries therefore
 * either looks their stores up here and rewrites the index, or first sees to it that both labels
 * hold the stores at the same places. Add writes to the label's own store, the sharing methods
 * copy only entries, and Tidy drops or gathers stores and renumbers the entries.
 */
#include "engine/labels/AnalyzedLabel.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace nwsinger2 {

// The copy gets no own_, so its first Add opens a new store. The source may go on appending to the
// old one, since a deque growing at its end leaves the lists already there in place.
AnalyzedLabel::AnalyzedLabel(const AnalyzedLabel& other) : entries_(other.entries_), stores_(other.stores_) {}

AnalyzedLabel& AnalyzedLabel::operator=(const AnalyzedLabel& other) {
    if (this == &other) return *this;
    // Whatever can throw happens in this copy, before the label is touched; the move after it
    // cannot throw.
    AnalyzedLabel copy(other);
    *this = std::move(copy);
    return *this;
}

AnalyzedLabel::AnalyzedLabel(AnalyzedLabel&& other) noexcept
    : entries_(std::move(other.entries_)),
      stores_(std::move(other.stores_)),
      own_(std::move(other.own_)),
      ownIndex_(other.ownIndex_),
      lastShared_(other.lastShared_),
      lastSharedIndex_(other.lastSharedIndex_) {
    // A move leaves the plain index and pointer members as they were. Without this reset the
    // source could take a store for held that its stores_ no longer lists.
    other.Clear();
}

AnalyzedLabel& AnalyzedLabel::operator=(AnalyzedLabel&& other) noexcept {
    if (this == &other) return *this;
    entries_ = std::move(other.entries_);
    stores_ = std::move(other.stores_);
    own_ = std::move(other.own_);
    ownIndex_ = other.ownIndex_;
    lastShared_ = other.lastShared_;
    lastSharedIndex_ = other.lastSharedIndex_;
    other.Clear();
    return *this;
}

void AnalyzedLabel::Clear() {
    entries_.clear();
    HoldOnly({});
}

void AnalyzedLabel::HoldOnly(std::vector<std::shared_ptr<const Store>>&& stores) {
    stores_ = std::move(stores);
    own_.reset();
    ownIndex_ = kNoStore;
    lastShared_ = nullptr;
    lastSharedIndex_ = kNoStore;
}

void AnalyzedLabel::Reserve(uint64_t count) {
    const uint64_t wanted = entries_.size() + count;
    if (wanted <= entries_.capacity()) return;
    // With 10 entries and a capacity of 10, room for 1 more reserves 20, while room for 30 more
    // reserves 40.
    entries_.reserve(static_cast<size_t>(std::max<uint64_t>(wanted, 2 * entries_.capacity())));
}

AnalyzedLabel::Store& AnalyzedLabel::OwnStore() {
    if (own_ == nullptr) {
        // Room comes before own_ is set, so that the push_back below cannot fail and leave an own
        // store that stores_ does not list.
        stores_.reserve(stores_.size() + 1);
        own_ = std::make_shared<Store>();
        ownIndex_ = static_cast<uint32_t>(stores_.size());
        stores_.push_back(own_);
    }
    return *own_;
}

void AnalyzedLabel::Add(const FixedLengthStringList& contexts, int32_t tag, const LabelTime& time) {
    FixedLengthStringList packed(contexts);
    Add(std::move(packed), tag, time);
}

void AnalyzedLabel::Add(FixedLengthStringList&& contexts, int32_t tag, const LabelTime& time) {
    // This comes first because ownIndex_ is kNoStore until the own store exists.
    Store& store = OwnStore();
    contexts.Pack();
    store.push_back(std::move(contexts));
    entries_.push_back(Entry{&store.back(), ownIndex_, tag, time});
}

uint32_t AnalyzedLabel::HoldStore(const std::shared_ptr<const Store>& store) {
    // Stores are matched by address, not by content. The search is linear, which the callers
    // soften by remembering the store met last.
    for (size_t i = 0; i < stores_.size(); ++i)
        if (stores_[i] == store) return static_cast<uint32_t>(i);
    stores_.push_back(store);
    return static_cast<uint32_t>(stores_.size() - 1);
}

void AnalyzedLabel::AddShared(const AnalyzedLabel& other, uint64_t index, int32_t tag, const LabelTime& time) {
    const Entry& from = other.entries_[index];
    const std::shared_ptr<const Store>& store = other.stores_[from.store];
    // Entries shared one after another from one store search stores_ once. This holds only if
    // lastShared_ is reset whenever stores_ is renumbered or cleared.
    if (store.get() != lastShared_) {
        lastSharedIndex_ = HoldStore(store);
        lastShared_ = store.get();
    }
    entries_.push_back(Entry{from.contexts, lastSharedIndex_, tag, time});
}

// The entries are copied as they lie, then pointed at this label's stores.
void AnalyzedLabel::AddSharedRun(const AnalyzedLabel& other, uint64_t index, uint64_t count) {
    // Room is made first: once copied, no entry may be left reading another's store.
    Reserve(count);
    // Enough even if every store of other is new here, so HoldStore in the loop does not allocate
    // while entries still carry other's indexes.
    stores_.reserve(stores_.size() + other.stores_.size());
    const auto from = other.entries_.begin() + static_cast<std::ptrdiff_t>(index);
    const auto added = entries_.insert(entries_.end(), from, from + static_cast<std::ptrdiff_t>(count));
    // The store of other met last, so that a run within one store looks
    // this label's up once.
    uint32_t otherStore = kNoStore;
    for (auto entry = added; entry != entries_.end(); ++entry) {
        if (entry->store != otherStore) {
            otherStore = entry->store;
            const std::shared_ptr<const Store>& store = other.stores_[otherStore];
            if (store.get() != lastShared_) {
                lastSharedIndex_ = HoldStore(store);
                lastShared_ = store.get();
            }
        }
        entry->store = lastSharedIndex_;
        entry->time = LabelTime();
    }
}

void AnalyzedLabel::AssignShared(uint64_t first, const AnalyzedLabel& other, uint64_t otherFirst, uint64_t count) {
    entries_.reserve(static_cast<size_t>(first + count));
    stores_.reserve(stores_.size() + other.stores_.size());
    // Where each of other's stores lies here, found as first met.
    std::vector<uint32_t> mapped(other.stores_.size(), kNoStore);
    entries_.resize(static_cast<size_t>(first));
    // With no entry staying, nothing here reads the old stores. Otherwise they all stay held, even
    // those only the dropped entries read, until a Tidy.
    if (first == 0) {
        stores_.clear();
        own_.reset();
        ownIndex_ = kNoStore;
    }
    // Copied as they lie, then pointed at this label's stores.
    const auto from = other.entries_.begin() + static_cast<std::ptrdiff_t>(otherFirst);
    const auto added = entries_.insert(entries_.end(), from, from + static_cast<std::ptrdiff_t>(count));
    // Entries lie in runs of one store: each run looks its store up once.
    uint32_t otherStore = kNoStore;
    uint32_t store = kNoStore;
    for (auto entry = added; entry != entries_.end(); ++entry) {
        if (entry->store != otherStore) {
            otherStore = entry->store;
            uint32_t& held = mapped[otherStore];
            // If other's entries lie in stores 0, 1, 0, the third run finds its place in mapped
            // without a second search.
            if (held == kNoStore) held = HoldStore(other.stores_[otherStore]);
            store = held;
        }
        entry->store = store;
    }
    // The stores may have been cleared and numbered anew above, so the remembered index may no
    // longer fit.
    lastShared_ = nullptr;
    lastSharedIndex_ = kNoStore;
}

void AnalyzedLabel::HoldStoresOf(const AnalyzedLabel& other) {
    if (!entries_.empty()) throw std::logic_error("AnalyzedLabel::HoldStoresOf() the label has entries");
    if (this == &other) return;
    HoldOnly(std::vector<std::shared_ptr<const Store>>(other.stores_));
}

bool AnalyzedLabel::HoldsStoresOf(const AnalyzedLabel& other) const {
    if (stores_.size() < other.stores_.size()) return false;
    // Only the leading stores must agree: holding A, B, C passes for another's A, B, but holding
    // B, A does not.
    return std::equal(other.stores_.begin(), other.stores_.end(), stores_.begin());
}

void AnalyzedLabel::AddHeldRun(const AnalyzedLabel& other, uint64_t index, uint64_t count) {
    if (!HoldsStoresOf(other)) throw std::logic_error("AnalyzedLabel::AddHeldRun() the stores are not held alike");
    Reserve(count);
    const auto from = other.entries_.begin() + static_cast<std::ptrdiff_t>(index);
    // The entries need no rewriting, as their store indexes mean the same stores here.
    entries_.insert(entries_.end(), from, from + static_cast<std::ptrdiff_t>(count));
}

// The stores other holds that no entry reads are held too, and let go of at
// the next Tidy.
void AnalyzedLabel::AssignAll(const AnalyzedLabel& other) {
    if (this == &other) return;
    // The store list and the room for entries are obtained before anything is cleared, so a failed
    // allocation loses no entry.
    std::vector<std::shared_ptr<const Store>> stores(other.stores_);
    entries_.reserve(other.entries_.size());
    entries_.clear();
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
    HoldOnly(std::move(stores));
}

void AnalyzedLabel::Tidy() {
    std::vector<uint64_t> read(stores_.size(), 0);
    // Counts entries rather than distinct lists, so a list read by two entries counts twice.
    for (const Entry& entry : entries_) ++read[entry.store];
    size_t fullest = 0;
    for (size_t s = 1; s < stores_.size(); ++s)
        if (read[s] > read[fullest]) fullest = s;
    std::vector<bool> copied(stores_.size(), false);
    if (stores_.size() > kMostStores) {
        for (size_t s = 0; s < stores_.size(); ++s) copied[s] = s != fullest;
    }
    // For a fullest store of 100 lists, 49 reads lead to copying everything (98 < 100), while 50
    // leave it alone.
    if (!stores_.empty() && 2 * read[fullest] < stores_[fullest]->size()) copied.assign(stores_.size(), true);
    // Stores left unread go; the others close up. Without copies, the counts stand.
    if (std::find(copied.begin(), copied.end(), true) != copied.end()) {
        // This appends a store and leaves the copied ones unread, so the counts are taken again at
        // the new size.
        CopyIntoOwnStore(copied);
        read.assign(stores_.size(), 0);
        for (const Entry& entry : entries_) ++read[entry.store];
    }
    std::vector<uint32_t> moved(stores_.size(), kNoStore);
    std::vector<std::shared_ptr<const Store>> kept;
    kept.reserve(stores_.size());
    for (size_t s = 0; s < stores_.size(); ++s) {
        if (read[s] == 0) continue;
        // Reads of 3, 0, 2 give the new places 0, none, 1.
        moved[s] = static_cast<uint32_t>(kept.size());
        kept.push_back(stores_[s]);
    }
    if (kept.size() == stores_.size()) return;
    for (Entry& entry : entries_) entry.store = moved[entry.store];
    // An own store that goes must be given up here too, or later Adds would write to a store
    // stores_ does not hold. The old ownIndex_ is still needed for the lookup, so it is updated
    // after.
    if (own_ != nullptr && moved[ownIndex_] == kNoStore) own_.reset();
    ownIndex_ = own_ != nullptr ? moved[ownIndex_] : kNoStore;
    stores_ = std::move(kept);
    lastShared_ = nullptr;
    lastSharedIndex_ = kNoStore;
}

size_t AnalyzedLabel::GetStoredListCount() const {
    size_t count = 0;
    for (const auto& store : stores_) count += store->size();
    return count;
}

// The copies go to a new store of this label's own, so that no list another
// label reads is written to.
void AnalyzedLabel::CopyIntoOwnStore(const std::vector<bool>& copied) {
    auto store = std::make_shared<Store>();
    stores_.reserve(stores_.size() + 1);
    const auto index = static_cast<uint32_t>(stores_.size());
    std::vector<const FixedLengthStringList*> contexts;
    contexts.reserve(entries_.size());
    // The new pointers are gathered aside and the entries changed only once all allocation is
    // done, so a failure leaves the label as it was.
    for (const Entry& entry : entries_) {
        if (copied[entry.store]) {
            store->push_back(*entry.contexts);
            contexts.push_back(&store->back());
        } else {
            contexts.push_back(entry.contexts);
        }
    }
    stores_.push_back(store);
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The entry's old index decides, as copied has no element for the new store.
        if (copied[entries_[i].store]) entries_[i].store = index;
        entries_[i].contexts = contexts[i];
    }
    // A former own store that was not copied stays in stores_, but is no longer written to by this
    // label.
    own_ = std::move(store);
    ownIndex_ = index;
    lastShared_ = nullptr;
    lastSharedIndex_ = kNoStore;
}

}  // namespace nwsinger2
