/*
 * Tests a map from ids to ids that is read from and written to a stream. The tests build stored
 * forms from pairs, read them and check lookups and the bytes written back, including after
 * refused input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/IdConverter.h"
#include "engine/text/tests/StoredFormWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormOf;
using nwsinger2::testing::WriteIdConverterForm;
using Bytes = std::vector<uint8_t>;

namespace {

void Read(IdConverter& converter, const Bytes& bytes) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    converter.FromStream(stream);
}

}  // namespace

TEST(IdConverter, EmptyConverterMapsEverythingToZero) {
    IdConverter converter;
    Read(converter, WriteIdConverterForm({}));
    // Zero is the answer for a missing key, so a caller cannot tell that apart from a stored value
    // of zero.
    for (const uint64_t key : {uint64_t{0}, uint64_t{1}, ~uint64_t{0}}) EXPECT_EQ(converter.Find(key), 0u);
    EXPECT_EQ(FormOf(converter), Bytes(8, 0));
}

// Pairs may arrive in any order but are written by rising key, so the bytes match the input only
// when that was already sorted.
TEST(IdConverter, ReadsAnyOrderAndWritesKeyOrder) {
    IdConverter converter;
    Read(converter, WriteIdConverterForm({{5, 7}, {2, 9}}));
    EXPECT_EQ(converter.Find(5), 7u);
    EXPECT_EQ(converter.Find(2), 9u);
    EXPECT_EQ(converter.Find(3), 0u);
    EXPECT_EQ(FormOf(converter), WriteIdConverterForm({{2, 9}, {5, 7}}));
}

TEST(IdConverter, DuplicateKeyIsRefusedAndEmptiesTheConverter) {
    IdConverter converter;
    // The earlier pair makes sure there is old content for the failed read to remove.
    Read(converter, WriteIdConverterForm({{1, 1}}));
    ExpectThrowWithText<StreamException>(
        [&] {
            Read(converter, WriteIdConverterForm({{5, 7}, {2, 9}, {5, 8}}));
        },
        "StreamReadableMap::FromStream() Cannot insert key-value pair to map.");
    // Keys 5 and 2 were both read before the duplicate turned up, yet neither may survive.
    EXPECT_EQ(converter.Find(5), 0u);
    EXPECT_EQ(converter.Find(2), 0u);
    EXPECT_EQ(FormOf(converter), Bytes(8, 0));
}

TEST(IdConverter, ShortStreamEmptiesTheConverter) {
    IdConverter converter;
    Bytes form = WriteIdConverterForm({{5, 7}, {2, 9}});
    form.pop_back();
    EXPECT_THROW(Read(converter, form), StreamException);
    EXPECT_EQ(converter.Find(5), 0u);
}
