#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/IStreamable.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamValues.h"

namespace nwsinger2 {

// Byte-string keys mapped to values through a bitwise trie whose arrays are
// also the stored form.
//
// Byte node 0 is the root (the empty prefix). From a byte node, a key byte is
// followed bit by bit, most significant first: links[node] is the first of a
// pair of entries in bits for the first bit; each entry of such a pair leads
// to the pair for the next bit, and the entries for the eighth bit lead to a
// pair of byte nodes. Entry 0 of bits is a placeholder so that 0 can mean "not
// created yet". Pairs are appended as they are needed.
template <typename Value>
class TrieTree : public IStreamReadable, public IStreamWritable {
public:
    // False when the key is present already (its value stays).
    bool Add(const char* key, uint64_t length, Value value) {
        if (key == nullptr && length != 0) throw std::logic_error("TrieTree::Add() Pointer of key is nullptr.");
        if (links_.empty()) {
            links_.push_back(0);
            bits_.push_back(0);
            ends_.push_back(0);
            values_.push_back(Value());
        }
        size_t node = 0;
        for (uint64_t i = 0; i < length; ++i) node = Step<true>(*this, node, static_cast<uint8_t>(key[i]));
        if (ends_[node] == 1) return false;
        ends_[node] = 1;
        values_[node] = value;
        return true;
    }

    bool Get(const char* key, uint64_t length, Value& value) const {
        if (key == nullptr && length != 0) throw std::logic_error("TrieTree::Get() Pointer of key is nullptr.");
        if (links_.empty()) return false;
        size_t node = 0;
        for (uint64_t i = 0; i < length; ++i) {
            node = Step<false>(*this, node, static_cast<uint8_t>(key[i]));
            if (node == kAbsent) return false;
        }
        if (ends_[node] != 1) return false;
        value = values_[node];
        return true;
    }

    // Calls visit(value) for the value of every stored key.
    template <typename Visit>
    void ForEachValue(Visit visit) const {
        for (size_t node = 0; node < ends_.size(); ++node) {
            if (ends_[node] == 1) visit(values_[node]);
        }
    }

    void Clear() {
        links_.clear();
        bits_.clear();
        ends_.clear();
        values_.clear();
    }

    // Refuses (with StreamException) arrays in which a walk could leave the
    // arrays, loop, or reach one pair from two places.
    IInputStream& FromStream(IInputStream& stream) override {
        Clear();
        try {
            uint32_t nodeCount = 0;
            uint32_t bitCount = 0;
            ReadValue(stream, nodeCount);
            ReadValue(stream, bitCount);
            if (nodeCount == 0) return stream;
            ReadArrayBounded(stream, nodeCount, links_);
            ReadArrayBounded(stream, bitCount, bits_);
            ReadArrayBounded(stream, nodeCount, ends_);
            ReadArrayBounded(stream, nodeCount, values_);
            Validate();
        } catch (...) {
            Clear();
            throw;
        }
        return stream;
    }

    IOutputStream& ToStream(IOutputStream& stream) override {
        if (links_.size() >= kTooLarge || bits_.size() >= kTooLarge) {
            throw std::overflow_error("Failed to save trie tree. Trie tree is too large.");
        }
        WriteValue(stream, static_cast<uint32_t>(links_.size()));
        WriteValue(stream, static_cast<uint32_t>(bits_.size()));
        if (links_.empty()) return stream;
        WriteArray(stream, links_);
        WriteArray(stream, bits_);
        WriteArray(stream, ends_);
        return WriteArray(stream, values_);
    }

private:
    static constexpr int kBitsPerByte = 8;
    static constexpr size_t kAbsent = std::numeric_limits<size_t>::max();
    static constexpr uint64_t kTooLarge = std::numeric_limits<uint32_t>::max();

    static int BitOf(uint8_t byte, int bit) { return (byte >> (kBitsPerByte - 1 - bit)) & 1; }

    [[noreturn]] static void ThrowBroken() {
        throw std::logic_error("TrieTree::Get() Trie tree is broken. Index is over the length of index list.");
    }

    // The byte node after byte c from node. When creating, missing pairs are
    // appended; otherwise a missing pair gives kAbsent.
    template <bool kCreate, typename Self>
    static size_t Step(Self& self, size_t node, uint8_t c) {
        size_t current = 0;
        for (int bit = 0; bit < kBitsPerByte; ++bit) {
            const bool lastBit = bit == kBitsPerByte - 1;
            uint32_t entry = bit == 0 ? self.links_[node] : self.bits_[current];
            if (entry == 0) {
                if constexpr (kCreate) {
                    entry = lastBit ? self.AppendNodePair() : self.AppendBitPair();
                    (bit == 0 ? self.links_[node] : self.bits_[current]) = entry;
                } else {
                    return kAbsent;
                }
            }
            const size_t next = static_cast<size_t>(entry) + BitOf(c, bit);
            if (next >= (lastBit ? self.links_.size() : self.bits_.size())) ThrowBroken();
            if (lastBit) {
                node = next;
            } else {
                current = next;
            }
        }
        return node;
    }

    uint32_t AppendBitPair() {
        if (bits_.size() + 2 >= kTooLarge) throw std::overflow_error("TrieTree::Add() Trie tree is too large.");
        const auto first = static_cast<uint32_t>(bits_.size());
        bits_.resize(bits_.size() + 2, 0);
        return first;
    }

    uint32_t AppendNodePair() {
        if (links_.size() + 2 >= kTooLarge) throw std::overflow_error("TrieTree::Add() Trie tree is too large.");
        const auto first = static_cast<uint32_t>(links_.size());
        links_.resize(links_.size() + 2, 0);
        ends_.resize(ends_.size() + 2, 0);
        values_.resize(values_.size() + 2, Value());
        return first;
    }

    // Pairs start at odd indices (entry 0 of each array is the root or the
    // placeholder), and every pair of a well-formed trie is reached from
    // exactly one entry, so a walk from the root that meets a pair twice has
    // found sharing or a loop.
    void Validate() const {
        const size_t nodeCount = links_.size();
        const size_t bitCount = bits_.size();
        if (nodeCount % 2 == 0 || bitCount % 2 == 0) throw StreamException(kInvalidFormat);
        std::vector<bool> seenBitPairs(bitCount / 2 + 1, false);
        std::vector<bool> seenNodePairs(nodeCount / 2 + 1, false);
        auto claim = [](uint32_t index, size_t size, std::vector<bool>& seen) {
            if (index % 2 == 0 || uint64_t{index} + 1 >= size || seen[index / 2]) throw StreamException(kInvalidFormat);
            seen[index / 2] = true;
        };
        std::vector<size_t> nodes{0};
        std::vector<std::pair<uint32_t, int>> pairs;  // first entry, bit its entries decide
        while (!nodes.empty()) {
            const size_t node = nodes.back();
            nodes.pop_back();
            if (links_[node] == 0) continue;
            claim(links_[node], bitCount, seenBitPairs);
            pairs.emplace_back(links_[node], 1);
            while (!pairs.empty()) {
                const auto [pair, bit] = pairs.back();
                pairs.pop_back();
                for (uint32_t entry : {bits_[pair], bits_[pair + 1]}) {
                    if (entry == 0) continue;
                    if (bit < kBitsPerByte - 1) {
                        claim(entry, bitCount, seenBitPairs);
                        pairs.emplace_back(entry, bit + 1);
                    } else {
                        claim(entry, nodeCount, seenNodePairs);
                        nodes.push_back(entry);
                        nodes.push_back(entry + 1);
                    }
                }
            }
        }
    }

    static constexpr const char* kInvalidFormat = "Failed to read trie tree. Invalid format.";

    std::vector<uint32_t> links_;
    std::vector<uint32_t> bits_;
    std::vector<uint8_t> ends_;
    std::vector<Value> values_;
};

}  // namespace nwsinger2
