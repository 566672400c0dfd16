#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ISettableStringList.h"

namespace nwsinger2 {

// Numbered string slots (label contexts), each holding a text of at most the
// list's width. The texts lie packed in one buffer of at most kMostTextBytes,
// so that a slot's place takes two bytes and copying a list is cheap; slots
// may share one text (Share, Pack). A pointer from Get stays valid until the
// list is next changed.
class FixedLengthStringList : public ISettableStringList {
public:
    static constexpr uint64_t kDefaultWidth = 32;
    // What the texts of one list may take, terminators included; far more
    // than a label's contexts need.
    static constexpr size_t kMostTextBytes = 65536;

    FixedLengthStringList() : shared_(false), packed_(false) {}
    FixedLengthStringList(const FixedLengthStringList& other);
    FixedLengthStringList& operator=(const FixedLengthStringList& other);
    // The source is left empty.
    FixedLengthStringList(FixedLengthStringList&& other) noexcept;
    FixedLengthStringList& operator=(FixedLengthStringList&& other) noexcept;

    // Grows the list to index + 1 slots when needed; a text longer than the
    // width then throws std::runtime_error "Context size is too large", and
    // texts that even packed would take more than kMostTextBytes throw
    // std::length_error "Context list is too large" (the slot keeps its text).
    void Set(uint64_t index, const char* text) override;
    void Add(const char* text);
    // Slot index takes slot from's text without storing it again, growing the
    // list like Set; from past the end throws std::out_of_range.
    void Share(uint64_t index, uint64_t from);
    // No range check.
    const char* Get(uint64_t index) const { return texts_.data() + offsets_[index]; }
    // New slots are empty texts.
    void Resize(uint64_t count);
    void Clear();
    // Gives back unused room, for a list that is kept for long (a label's
    // entry); a list none of whose slots share a text yet also drops replaced
    // texts and keeps each distinct text once. The texts read the same.
    void Pack();

    // Whether the two lists lie alike, slot places and texts byte for byte:
    // then every slot reads the same. Lists that read the same may still lie
    // otherwise.
    bool LiesAlike(const FixedLengthStringList& other) const {
        return offsets_ == other.offsets_ && texts_ == other.texts_;
    }

    uint64_t GetWidth() const { return width_; }
    uint64_t GetCount() const { return offsets_.size(); }
    // Bytes the texts take, terminators and the shared empty text included.
    size_t GetTextBytes() const { return texts_.size(); }

private:
    void Compact();
    void ReserveTexts(size_t size);
    void ShrinkTexts();

    // Slot i's zero-terminated text starts at texts_[offsets_[i]]. texts_
    // starts with the empty text that every empty slot shares; a text that is
    // replaced stays behind as garbage until Compact. Once shared_, slots may
    // share a text: none is overwritten in place, and instead of counting
    // garbage the list compacts when its texts outgrow twice what they were
    // when it last compacted or began to share (sharedBase_).
    std::vector<uint16_t> offsets_;
    std::vector<char> texts_;
    uint32_t garbage_ = 0;
    uint16_t sharedBase_ = 0;
    uint8_t width_ = kDefaultWidth;
    bool shared_ : 1;
    // Compacted or shrunk, with no room to spare, and unchanged since.
    bool packed_ : 1;
};

}  // namespace nwsinger2
