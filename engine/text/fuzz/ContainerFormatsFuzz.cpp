/*
 * Feeds arbitrary bytes to five readers and checks what they accept. The entry point picks one
 * Read function, which works on objects of its own, so nothing carries over between inputs. A
 * StreamException unwinds to the entry point and ends the input quietly, while a failed check
 * aborts the process and an exception of a type not caught here escapes, which the fuzzer reports.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamableStringList.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/TrieTree.h"
#include "engine/text/CharReplacer.h"

// The first byte picks a reader; the rest is its input. Stored forms must be
// refused with StreamException or read completely, and what was read must
// write back to the very bytes it came from and survive lookups and additions.

using namespace nwsinger2;

namespace {

// kCount is the divisor for the first byte and must stay last: with five readers a byte of 7 picks
// 7 % 5 = 2, kTrie. Adding a reader changes which one a saved input reaches.
enum Selector : uint8_t { kStringList, kStringIdTree, kTrie, kBinaryConfiguration, kTextConfiguration, kCount };

std::vector<uint8_t> FormOf(IStreamWritable& object) {
    MemoryStream sink;
    object.ToStream(sink);
    return sink.GetBytes();
}

// Compares with the bytes consumed, not the whole input, so bytes after the form are allowed. The
// sizes are compared first, which keeps std::equal from running past the input.
void ExpectWrittenBack(IStreamWritable& object, const uint8_t* data, uint64_t consumed) {
    const std::vector<uint8_t> form = FormOf(object);
    if (form.size() != consumed || !std::equal(form.begin(), form.end(), data)) std::abort();
}

void ReadStringList(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    StreamableStringList list;
    list.FromStream(stream);
    for (uint64_t i = 0; i < list.GetCount(); ++i) list.GetLength(i);
    ExpectWrittenBack(list, data, stream.GetPosition());
}

void ReadStringIdTree(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    StringIdTree tree;
    tree.FromStream(stream);
    // Must come before the additions below, which change what the tree would write.
    ExpectWrittenBack(tree, data, stream.GetPosition());
    // The strings are copied out before anything is added, so the loop below works on the texts
    // that were read. The ids include GetSize itself.
    std::vector<std::string> strings;
    for (uint64_t id = 0; id <= tree.GetSize(); ++id) strings.emplace_back(tree.GetString(static_cast<uint32_t>(id)));
    for (const std::string& text : strings) {
        tree.Get(text);
        // Looks up a longer text whose last byte has its high bit set, a negative value where char
        // is signed.
        tree.Get(text + "\x80");
        try {
            // For "abcd" this adds "abcdx" and then "ab", one text that extends a stored string
            // and one that is a prefix of it. If the first is refused, the second is not tried.
            tree.Add(text + "x");
            tree.Add(text.substr(0, text.size() / 2));
        } catch (const std::logic_error&) {
            // Refused: the stored array places strings where they cannot be.
        }
    }
}

void ReadTrie(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    TrieTree<uint32_t> trie;
    trie.FromStream(stream);
    const std::vector<uint8_t> form = FormOf(trie);
    if (form.size() > 8) ExpectWrittenBack(trie, data, stream.GetPosition());
    const auto* keys = reinterpret_cast<const char*>(data);
    uint32_t value = 0;
    // The keys are prefixes of the input itself, from the empty key up to 15 bytes, and may hold
    // zero bytes, hence the explicit length. Looking up before and after the addition covers both
    // a key that may be absent and one just added.
    for (size_t length = 0; length <= size && length < 16; ++length) {
        trie.Get(keys, length, value);
        trie.Add(keys, length, static_cast<uint32_t>(length));
        trie.Get(keys, length, value);
    }
}

// Compares entries instead of bytes: what was read is written, read into a second configuration,
// and both must hold the same entries.
void ReadBinaryConfiguration(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    Configuration configuration;
    configuration.FromStream(stream);
    MemoryStream form;
    configuration.ToStream(form);
    form.ResetReadPosition();
    Configuration copy;
    copy.FromStream(form);
    if (copy.GetEntries() != configuration.GetEntries()) std::abort();
}

void ReadTextConfiguration(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    Configuration configuration;
    configuration.Load(stream);
    // Each entry is parsed both as a list and as a table, whatever its value looks like, so the
    // getters also meet text not meant for them.
    for (const auto& entry : configuration.GetEntries()) {
        std::vector<std::string> items;
        Configuration::ListGetter list(&items, ',');
        configuration.GetList(entry.first, list);
        std::map<std::string, std::string> rows;
        Configuration::TableGetter table(&rows, ';', ':');
        configuration.GetTable(entry.first, table);
    }
    CharReplacer replacer;
    replacer.Initialize(configuration);
    CharReplacer::LengthPairs lengths;
    try {
        // The same bytes serve twice, first as the configuration that sets up the replacer and now
        // as the text it works on.
        replacer.ReplaceChar(std::string(reinterpret_cast<const char*>(data), size), &lengths);
    } catch (const std::invalid_argument&) {
        // A character cut short by the end of the text.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no first byte to pick a reader with.
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    try {
        switch (data[0] % kCount) {
            case kStringList: ReadStringList(body, bodySize); break;
            case kStringIdTree: ReadStringIdTree(body, bodySize); break;
            case kTrie: ReadTrie(body, bodySize); break;
            case kBinaryConfiguration: ReadBinaryConfiguration(body, bodySize); break;
            case kTextConfiguration: ReadTextConfiguration(body, bodySize); break;
        }
    } catch (const StreamException&) {
        // Refused input: the expected outcome for most byte strings.
    }
    return 0;
}
