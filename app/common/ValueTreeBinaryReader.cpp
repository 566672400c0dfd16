/*
 * Decodes a binary value tree by recursive descent over a bounded cursor. ReadTree reads a type,
 * its properties and then its children; ReadValue cuts each property's value out as a range of its
 * own, and ReadArray calls ReadValue again for the items. All of them report damage by throwing
 * BadBytes, which the public function turns into an error text, so callers see either a complete
 * tree or a message.
 */
#include "app/common/ValueTreeBinaryReader.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/WideText.h"

namespace cantelo {

namespace {

// The type markers JUCE writes in front of each property value.
enum VarMarker : uint8_t {
    kInt = 1,
    kBoolTrue = 2,
    kBoolFalse = 3,
    kDouble = 4,
    kString = 5,
    kInt64 = 6,
    kArray = 7,
    kBinary = 8,
    kUndefined = 9,
};

// Four bytes just fill the 32-bit magnitude, so the shifts in CompressedInt lose no bits.
constexpr int kMaxCompressedIntBytes = 4;

// Thrown at whatever depth the damage is found and caught in ReadValueTreeFromBinary; its text
// becomes the middle of the error sentence, so it has no capital or full stop.
struct BadBytes : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A cursor over a byte range that never reads past its end.
class ByteCursor {
public:
    // Keeps pointers only, so the bytes must outlive the cursor.
    ByteCursor(const uint8_t* begin, size_t size) : at(begin), end(begin + size) {}

    size_t Remaining() const { return static_cast<size_t>(end - at); }
    const uint8_t* Position() const { return at; }

    // Every advance goes through here. The count is compared with what remains before the pointer
    // moves, so no pointer past the end is formed; a refused read leaves the cursor where it was.
    const uint8_t* Take(size_t count, const char* what) {
        if (count > Remaining()) throw BadBytes(std::string(what) + " runs past the end of the data");
        const uint8_t* taken = at;
        at += count;
        return taken;
    }

    uint8_t Byte(const char* what) { return *Take(1, what); }

    // JUCE's compressed int: a size byte (count of little-endian bytes, top bit the
    // sign) and then that many bytes of magnitude.
    int CompressedInt(const char* what) {
        // The bytes 02 2c 01 give 300 and 82 2c 01 give -300; a lone 00 gives 0.
        const uint8_t sizeByte = Byte(what);
        const int count = sizeByte & 0x7f;
        if (count > kMaxCompressedIntBytes) throw BadBytes(std::string(what) + " has a malformed count");
        const uint8_t* bytes = Take(static_cast<size_t>(count), what);
        uint32_t magnitude = 0;
        for (int i = count - 1; i >= 0; --i) magnitude = (magnitude << 8) | bytes[i];
        // Keeps both the cast and the negation within int.
        if (magnitude > static_cast<uint32_t>(INT32_MAX)) throw BadBytes(std::string(what) + " is out of range");
        const int value = static_cast<int>(magnitude);
        return (sizeByte & 0x80) != 0 ? -value : value;
    }

    // A count of items that each take at least minimumItemBytes.
    size_t Count(const char* what, size_t minimumItemBytes) {
        const int count = CompressedInt(what);
        if (count < 0) throw BadBytes(std::string(what) + " is negative");
        // Dividing avoids a product that could overflow. With 10 bytes left and items of at least
        // 3, a count of 4 is refused before anything is read for it.
        if (static_cast<size_t>(count) > Remaining() / minimumItemBytes)
            throw BadBytes(std::string(what) + " claims more items than the data can hold");
        return static_cast<size_t>(count);
    }

    // A null-terminated UTF-8 text.
    juce::String Text(const char* what) {
        const void* terminator = std::memchr(at, 0, Remaining());
        if (terminator == nullptr) throw BadBytes(std::string(what) + " has no end");
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(terminator) - at);
        // Takes the terminator too, so the cursor stands on the next field.
        const uint8_t* bytes = Take(length + 1, what);
        return Utf8(bytes, length, what);
    }

    template <typename T>
    T LittleEndian(const char* what) {
        // Works for types of 4 or 8 bytes. The value is built by shifts, so the host's byte order
        // does not matter.
        const uint8_t* bytes = Take(sizeof(T), what);
        uint64_t bits = 0;
        for (size_t i = sizeof(T); i-- > 0;) bits = (bits << 8) | bytes[i];
        T value;
        if constexpr (sizeof(T) == sizeof(uint32_t)) {
            // Narrowed first, because copying 4 bytes straight out of the 64-bit value would take
            // the wrong half on a big-endian host.
            const auto narrow = static_cast<uint32_t>(bits);
            std::memcpy(&value, &narrow, sizeof value);
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        return value;
    }

    // Static and without a cursor, so ReadValue can use it for text that need not have a
    // terminator.
    static juce::String Utf8(const uint8_t* bytes, size_t length, const char* what) {
        const auto* chars = reinterpret_cast<const char*>(bytes);
        // Only well-formed UTF-8: JUCE re-encodes what it decodes, so an overlong or
        // stray sequence would be written back as other bytes than it was counted as.
        if (length > static_cast<size_t>(INT32_MAX) || !cantelo::platform::IsWellFormedUtf8(std::string_view(chars, length)))
            throw BadBytes(std::string(what) + " is not valid UTF-8");
        return juce::String::fromUTF8(chars, static_cast<int>(length));
    }

private:
    const uint8_t* at;
    const uint8_t* end;
};

// The least a tree takes: a one-character type and its terminator, no properties,
// no children. A property takes at least a one-character name, its terminator and
// an empty value.
constexpr size_t kMinTreeBytes = 4;
constexpr size_t kMinPropertyBytes = 3;
// An empty value is just the size byte 0.
constexpr size_t kMinValueBytes = 1;

// Bounds the recursion and with it the stack: depth 128 passes, 129 throws.
void CheckNesting(int depth) {
    if (depth > kMaxValueTreeNesting) throw BadBytes("the data nests deeper than " +
                                                     std::to_string(kMaxValueTreeNesting) + " levels");
}

// Declared ahead because values and arrays read each other.
juce::var ReadValue(ByteCursor& in, int depth);

// The payload covers this array's bytes alone, so its items cannot run into the property that
// follows.
juce::var ReadArray(ByteCursor& payload, int depth) {
    CheckNesting(depth);
    const size_t count = payload.Count("an array's length", kMinValueBytes);
    juce::Array<juce::var> items;
    // Together with the step in ReadValue, each array inside an array adds two to the depth: one
    // held by the root tree is at 2, one within it at 4.
    for (size_t i = 0; i < count; ++i) items.add(ReadValue(payload, depth + 1));
    if (payload.Remaining() != 0) throw BadBytes("an array holds bytes after its last item");
    return juce::var(items);
}

juce::var ReadValue(ByteCursor& in, int depth) {
    // The size counts the marker byte as well, so an int has size 5: the marker and four bytes.
    const int size = in.CompressedInt("a value's size");
    if (size < 0) throw BadBytes("a value's size is negative");
    if (size == 0) return {};
    // Moves the outer cursor past the whole value at once, so it stands at the next item whatever
    // the marker is, even an unknown one.
    const uint8_t* start = in.Take(static_cast<size_t>(size), "a value");
    // The size is at least 1 here, so the marker exists and the rest may be empty.
    ByteCursor value(start + 1, static_cast<size_t>(size) - 1);
    // Demands an exact match, so a fixed-size value can neither run short nor leave bytes unread.
    const auto fixedSize = [&](size_t expected) {
        if (value.Remaining() != expected) throw BadBytes("a value has the wrong size for its type");
    };
    switch (*start) {
        case kInt: fixedSize(4); return juce::var(value.LittleEndian<int32_t>("an int"));
        case kInt64: fixedSize(8); return juce::var(static_cast<juce::int64>(value.LittleEndian<int64_t>("an int64")));
        case kDouble: fixedSize(8); return juce::var(value.LittleEndian<double>("a double"));
        case kBoolTrue: fixedSize(0); return juce::var(true);
        case kBoolFalse: fixedSize(0); return juce::var(false);
        case kUndefined: fixedSize(0); return juce::var::undefined();
        case kString: {
            // The text's bytes and its terminator; JUCE stops at the first null.
            const size_t length = value.Remaining();
            const void* terminator = std::memchr(value.Position(), 0, length);
            // Without a null, all the remaining bytes are the text.
            const size_t textLength =
                terminator == nullptr ? length : static_cast<size_t>(static_cast<const uint8_t*>(terminator) -
                                                                     value.Position());
            return juce::var(ByteCursor::Utf8(value.Position(), textLength, "a text value"));
        }
        case kBinary: return juce::var(juce::MemoryBlock(value.Position(), value.Remaining()));
        case kArray: return ReadArray(value, depth + 1);
        default: return {};  // a type this program does not know: skipped, as JUCE does
    }
}

// The reads follow the order of the stream and must stay in it, since nothing there marks where a
// field begins.
juce::ValueTree ReadTree(ByteCursor& in, int depth) {
    CheckNesting(depth);
    const juce::String type = in.Text("a tree's type");
    // Checked before the Identifier is built, as JUCE does not allow an empty one.
    if (type.isEmpty()) throw BadBytes("a tree has no type");
    juce::ValueTree tree{juce::Identifier(type)};
    const size_t propertyCount = in.Count("a tree's property count", kMinPropertyBytes);
    for (size_t i = 0; i < propertyCount; ++i) {
        const juce::String name = in.Text("a property's name");
        if (name.isEmpty()) throw BadBytes("a property has no name");
        // JUCE never writes a name twice.
        if (tree.hasProperty(juce::Identifier(name))) throw BadBytes("a property appears twice");
        tree.setProperty(juce::Identifier(name), ReadValue(in, depth + 1), nullptr);
    }
    // This count can only be found once every property has been consumed.
    const size_t childCount = in.Count("a tree's child count", kMinTreeBytes);
    for (size_t i = 0; i < childCount; ++i) tree.appendChild(ReadTree(in, depth + 1), nullptr);
    return tree;
}

}  // namespace

// Reads one tree from the start of the data. On failure bytesUsed stays 0, as it is set only after
// the whole tree has been read.
ValueTreeReadResult ReadValueTreeFromBinary(const void* data, size_t size) {
    ValueTreeReadResult result;
    if (data == nullptr || size == 0) {
        result.error = "The data is empty.";
        return result;
    }
    ByteCursor in(static_cast<const uint8_t*>(data), size);
    try {
        result.tree = ReadTree(in, 0);
        result.bytesUsed = size - in.Remaining();
    } catch (const BadBytes& bad) {
        result.tree = {};
        result.error = juce::String("The value tree is damaged: ") + bad.what() + ".";
    }
    return result;
}

// An empty block has size 0 and gets the same error as missing data.
ValueTreeReadResult ReadValueTreeFromBinary(const juce::MemoryBlock& block) {
    return ReadValueTreeFromBinary(block.getData(), block.getSize());
}

}  // namespace cantelo
