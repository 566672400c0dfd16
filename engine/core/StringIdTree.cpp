/*
 * Numbers distinct strings and finds them again through a binary tree walked bit by bit. The tree
 * is one flat integer array: a node is a string id, the index of its child for bit one and that
 * for bit zero, with 0 for none. A string rests at a leaf until another needs to pass, then moves
 * down; one that ends on another's path stays at an inner node. The texts live in the string list
 * at the index equal to their id, so tree and list must change together.
 */
#include "engine/core/StringIdTree.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

namespace {

constexpr int kLastBit = 7;
constexpr size_t kEntriesPerNode = 3;
// Index 0 is never a node, which frees the value 0 to mean no child.
constexpr size_t kRoot = 1;
// Leaves room for the index of a new node and its two child slots within int32_t, the type the
// entries are stored as.
constexpr uint64_t kLargestNodeArray = std::numeric_limits<int32_t>::max() - kEntriesPerNode;
constexpr const char* kRefused = "StringIdTree::Add() Failed to add string to string ID tree.";
constexpr const char* kInvalidTreeFormat = "Failed to read string ID tree. Invalid format.";

// Bit 0 is the highest: 'a' is 0x61, so bits 0 to 7 read 0, 1, 1, 0, 0, 0, 0, 1.
int BitOf(uint8_t byte, int bit) {
    return (byte >> (kLastBit - bit)) & 1;
}

}  // namespace

StringIdTree::StringIdTree() {
    // Takes id 0, so that 0 can stand for the empty key and for a key not found.
    strings_.Add("");
}

const char* StringIdTree::GetString(uint32_t id) const {
    if (id >= strings_.GetCount()) throw std::out_of_range("StringIdTree::GetString() Id is out of range.");
    return strings_.Get(id);
}

uint32_t StringIdTree::Get(const std::string& key) const {
    return Find(key.c_str());
}

uint32_t StringIdTree::Find(const char* key) const {
    const uint64_t length = std::strlen(key);
    if (length == 0 || nodes_.empty()) return 0;
    size_t node = kRoot;
    Position position{0, 0};
    for (;;) {
        const auto id = static_cast<uint32_t>(nodes_[node]);
        if (position.bit == 0 && position.byte == length) {
            // The path has matched the whole key, so equal length means equal text; a longer
            // string may still rest at this leaf.
            return id != 0 && strings_.GetLength(id) == length ? id : 0;
        }
        const int32_t one = nodes_[node + 1];
        const int32_t zero = nodes_[node + 2];
        if (one == 0 && zero == 0) {
            if (id == 0 || strings_.GetLength(id) != length) return 0;
            const char* stored = strings_.Get(id);
            // The path has settled the earlier bytes, so the comparison starts at the current one,
            // which may be matched in part.
            return std::memcmp(stored + position.byte, key + position.byte, length - position.byte) == 0 ? id : 0;
        }
        const int32_t child = BitOf(static_cast<uint8_t>(key[position.byte]), position.bit) ? one : zero;
        if (child == 0) return 0;
        node = static_cast<size_t>(child);
        position = Next(position);
    }
}

uint32_t StringIdTree::Add(const std::string& key) {
    const char* text = key.c_str();
    const uint64_t length = std::strlen(text);
    if (length == 0) return 0;
    const uint32_t existing = Find(text);
    if (existing != 0) return existing;
    // Ids go into the tree as signed 32-bit numbers, so a larger one would not fit.
    if (strings_.GetCount() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        throw std::logic_error(kRefused);
    }
    const auto id = static_cast<uint32_t>(strings_.GetCount());
    if (nodes_.empty()) nodes_.push_back(0);
    // The tree comes before the list: if it refuses the string, the list has not grown.
    const size_t node = Insert(text, length, id);
    try {
        strings_.Add(std::string(text, length));
    } catch (...) {
        // Takes the id back out, as it would name a string that is not in the list.
        nodes_[node] = 0;
        throw;
    }
    return id;
}

// Walks the new string down from the root. A string that sits alone at a
// leaf is pushed one level down whenever the new string needs the leaf's
// place to branch, and a string that ends where the new one passes on is
// pushed below the node; pushed strings always land on fresh nodes, so the
// walk never needs to revisit anything.
size_t StringIdTree::Insert(const char* text, uint64_t length, uint32_t id) {
    size_t node = kRoot;
    Position position{0, 0};
    for (;;) {
        // Needed on the first Add, when the array holds just the unused entry: it grows from 1 to
        // 4 for the root. ChildFor makes room for later nodes.
        if (nodes_.size() < node + kEntriesPerNode) nodes_.resize(node + kEntriesPerNode, 0);
        const auto held = static_cast<uint32_t>(nodes_[node]);
        if (position.bit == 0 && position.byte >= length) {
            // Add has ruled out an equal string, so the one held here is longer and has a next
            // byte to branch on.
            if (held != 0) PushDown(node, held, Position{position.byte, 0});
            nodes_[node] = static_cast<int32_t>(id);
            return node;
        }
        // A string that ends here gives byte 0 and stays. With "a" held and "b" added, bits 0 to 5
        // agree, so "a" moves down seven times and the two part at bit 6: nine nodes in 28
        // entries.
        if (held != 0 && ByteOf(held, position.byte) != 0) PushDown(node, held, position);
        if (nodes_[node] == 0 && nodes_[node + 1] == 0 && nodes_[node + 2] == 0) {
            nodes_[node] = static_cast<int32_t>(id);
            return node;
        }
        node = ChildFor(node, static_cast<uint8_t>(text[position.byte]), position.bit);
        position = Next(position);
    }
}

void StringIdTree::PushDown(size_t node, uint32_t id, Position position) {
    const size_t child = ChildFor(node, ByteOf(id, position.byte), position.bit);
    // A string with bytes still to come rests at a leaf, so its new child must be empty; anything
    // else would be overwritten.
    if (nodes_[child] != 0 || nodes_[child + 1] != 0 || nodes_[child + 2] != 0) throw std::logic_error(kRefused);
    nodes_[child] = static_cast<int32_t>(id);
    nodes_[node] = 0;
}

// Returns an index rather than a reference, because the resize may move the array.
size_t StringIdTree::ChildFor(size_t node, uint8_t byte, int bit) {
    const size_t slot = node + (BitOf(byte, bit) ? 1 : 2);
    if (nodes_[slot] == 0) {
        if (nodes_.size() > kLargestNodeArray) throw std::logic_error(kRefused);
        // New nodes are appended, so a child's index is greater than its parent's, which
        // ValidateNodes insists on.
        nodes_[slot] = static_cast<int32_t>(nodes_.size());
        nodes_.resize(nodes_.size() + kEntriesPerNode, 0);
    }
    return static_cast<size_t>(nodes_[slot]);
}

// Stored texts end at their first zero byte, so a result of 0 means the string has no byte at this
// index.
uint8_t StringIdTree::ByteOf(uint32_t id, uint64_t index) const {
    return index < strings_.GetLength(id) ? static_cast<uint8_t>(strings_.Get(id)[index]) : 0;
}

StringIdTree::Position StringIdTree::Next(Position position) {
    return position.bit == kLastBit ? Position{position.byte + 1, 0} : Position{position.byte, position.bit + 1};
}

void StringIdTree::Clear() {
    nodes_.clear();
    strings_.Clear();
    // Puts the empty string back at id 0, so the next string added gets 1.
    strings_.Add("");
}

void StringIdTree::ValidateNodes() const {
    if (strings_.GetCount() == 0 || strings_.GetLength(0) != 0) throw StreamException(kInvalidTreeFormat);
    // A tree without strings has no nodes; Add makes the root when it is needed.
    if (nodes_.empty()) return;
    const size_t size = nodes_.size();
    // One unused entry and then whole nodes: sizes 4, 7, 10 and so on pass.
    if (size < kRoot + kEntriesPerNode || (size - kRoot) % kEntriesPerNode != 0 || nodes_[0] != 0) {
        throw StreamException(kInvalidTreeFormat);
    }
    // Children always come after their parent, so a valid array has no cycles.
    for (size_t node = kRoot; node < size; node += kEntriesPerNode) {
        const int32_t id = nodes_[node];
        if (id < 0 || static_cast<uint64_t>(id) >= strings_.GetCount()) throw StreamException(kInvalidTreeFormat);
        for (size_t slot = node + 1; slot <= node + 2; ++slot) {
            const int32_t child = nodes_[slot];
            if (child == 0) continue;
            const auto index = static_cast<size_t>(child);
            // Nodes start at 1, 4, 7 and so on, and their last slot must lie inside the array,
            // because Find follows these indexes without checking them.
            if (child < 0 || index <= node || (index - kRoot) % kEntriesPerNode != 0 ||
                index + kEntriesPerNode > size) {
                throw StreamException(kInvalidTreeFormat);
            }
        }
    }
}

IInputStream& StringIdTree::FromStream(IInputStream& stream) {
    Clear();
    try {
        strings_.FromStream(stream);
        uint32_t count = 0;
        stream >> count;
        ReadArrayBounded(stream, count, nodes_);
        // Comes last because it checks the ids against the number of strings read above.
        ValidateNodes();
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& StringIdTree::ToStream(IOutputStream& stream) {
    strings_.ToStream(stream);
    if (nodes_.size() >= std::numeric_limits<uint32_t>::max()) {
        throw std::overflow_error("Failed to save string ID tree. String ID tree is too large.");
    }
    stream << static_cast<uint32_t>(nodes_.size());
    return WriteArray(stream, nodes_);
}

}  // namespace nwsinger2
