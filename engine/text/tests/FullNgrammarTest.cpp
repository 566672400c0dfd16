/*
 * Tests an n-gram model that keeps a dense table of counts for each sequence length, plus a total.
 * The tests write a stored form, read it into a model and then look up counts, add to them or
 * write the model out again. A form lists one width per order, and the table of an order has as
 * many cells as the widths up to it multiplied together. Bad ids raise logic errors, whereas bad
 * streams raise stream errors and empty the model.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/FullNgrammar.h"
#include "engine/text/tests/StoredFormWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormOf;
using nwsinger2::testing::NgramForm;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<uint64_t>;

namespace {

// The stream is given a pointer into the caller's bytes. A temporary from Write() lives until the
// whole call expression ends, so it stays valid while the model reads.
void Read(FullNgrammar& model, const Bytes& bytes) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    model.FromStream(stream);
}

// Widths 3 and 4; cell i of order 1 holds 10 + i, cell i of order 2 holds 100 + i.
NgramForm ThreeByFour() {
    NgramForm form;
    form.total = 50.0;
    form.widths = {3, 4};
    // Order 2 needs 3 * 4 = 12 cells. The two tables use separate ranges of values, so a lookup in
    // the wrong table or cell shows at once in the number returned.
    form.tables = {{10, 11, 12}, std::vector<double>(12)};
    for (size_t i = 0; i < 12; ++i) form.tables[1][i] = 100.0 + double(i);
    return form;
}

// An empty list asks for the total; its data() may be null, so the size alone has to decide that
// case.
double Count(const FullNgrammar& model, const Ids& ids) {
    return model.GetCount(ids.data(), ids.size());
}

}  // namespace

// The last id selects a block as long as the second width and the earlier id a cell inside it: {3,
// 0} gives 0 * 4 + 3 = 3 and so 103, {0, 2} gives 2 * 4 + 0 = 8 and so 108.
TEST(FullNgrammar, CellsAreAddressedFromTheLastId) {
    FullNgrammar model;
    Read(model, ThreeByFour().Write());
    EXPECT_EQ(model.GetSize(), 2u);
    struct Case {
        Ids ids;
        double count;
    };
    const Case cases[] = {
        {{}, 50.0},       // the total
        {{2}, 12.0},      // order 1, cell 2
        {{1, 2}, 109.0},  // order 2, cell 2 * 4 + 1
        {{3, 0}, 103.0},  // the earlier id is bounded by the second width
        {{0, 2}, 108.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Count(model, c.ids), c.count) << c.ids.size();
    const Ids two = {1, 2};
    // The count is divided by the total, not by the count of a shorter sequence. The invented
    // numbers give 2.18, so the result is not held below 1.
    EXPECT_DOUBLE_EQ(model.GetProbability(two.data(), two.size()), 109.0 / 50.0);
}

TEST(FullNgrammar, RefusesIdsBeyondTheirWidthsAndTooLongSequences) {
    FullNgrammar model;
    Read(model, ThreeByFour().Write());
    // Each list has one id just past its limit: a last id of 3 against the first width of 3, or an
    // earlier id of 4 against the second width of 4.
    for (const Ids& ids : {Ids{3}, Ids{4, 0}, Ids{0, 3}}) {
        ExpectThrowWithText<std::logic_error>([&] { Count(model, ids); },
                                              "FullNgrammar::GetCount() ID list is invalid.");
    }
    const Ids three = {0, 0, 0};
    EXPECT_THROW(model.GetCount(three.data(), 3), std::logic_error);
    ExpectThrowWithText<std::logic_error>([&] { model.Add(three.data(), 3, 1.0); },
                                          "FullNgrammar::Add() ID list size is too large");
}

TEST(FullNgrammar, AddCountsTheSequenceItsEndingsAndTheTotal) {
    FullNgrammar model;
    Read(model, NgramForm{0.0, {3, 4}, {std::vector<double>(3), std::vector<double>(12)}}.Write());
    const Ids ids = {1, 2};
    EXPECT_TRUE(model.Add(ids.data(), 2, 1.0));
    EXPECT_DOUBLE_EQ(Count(model, {2}), 1.0);
    EXPECT_DOUBLE_EQ(Count(model, {1, 2}), 1.0);
    EXPECT_DOUBLE_EQ(Count(model, {}), 1.0);
    // {1} is the start of the added sequence and not an ending of it, so its cell stays untouched.
    EXPECT_DOUBLE_EQ(Count(model, {1}), 0.0);
    // The order-1 cell was updated before the order-2 id failed.
    const Ids bad = {4, 2};
    ExpectThrowWithText<std::logic_error>([&] { model.Add(bad.data(), 2, 1.0); },
                                          "FullNgrammar::Add() ID list is invalid.");
    EXPECT_DOUBLE_EQ(Count(model, {2}), 2.0);
    // The total is raised only after the orders have succeeded, so the failed call leaves it at 1.
    EXPECT_DOUBLE_EQ(Count(model, {}), 1.0);
}

// A count of 5 over a total of 0 would otherwise divide to infinity.
TEST(FullNgrammar, ZeroTotalGivesProbabilityZero) {
    FullNgrammar model;
    Read(model, NgramForm{0.0, {2}, {{5.0, 0.0}}}.Write());
    const Ids ids = {0};
    EXPECT_EQ(model.GetProbability(ids.data(), 1), 0.0);
}

TEST(FullNgrammar, RoundTripIsByteIdentical) {
    // The forms include one without any orders and one with three, whose tables hold 1, 1 and 2
    // cells.
    for (const NgramForm& form : {ThreeByFour(), NgramForm{}, NgramForm{7.5, {1, 1, 2}, {{1}, {2}, {3, 4}}}}) {
        FullNgrammar model;
        Read(model, form.Write());
        EXPECT_EQ(FormOf(model), form.Write());
    }
}

TEST(FullNgrammar, RefusedFormsLeaveTheModelEmpty) {
    struct Case {
        const char* what;
        NgramForm form;
        const char* error;  // nullptr: the stream runs short
    };
    // This width calls for about 34 GB at eight bytes a cell. The read must end in a
    // StreamException, so running out of memory by reserving the cells up front would fail the
    // test.
    constexpr uint32_t kHuge = std::numeric_limits<uint32_t>::max();
    const Case cases[] = {
        {"a second width of zero", NgramForm{1.0, {2, 0}, {{1, 2}}}, "FullNgrammar::FromStream() Width is zero."},
        {"a huge width whose cells are missing", NgramForm{1.0, {kHuge}, {}}, nullptr},
        {"cells missing", NgramForm{1.0, {2, 2}, {{1, 2}, {3}}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FullNgrammar model;
        // A good model is loaded first, so the zero size and zero total below prove that the
        // failed read cleared it.
        Read(model, ThreeByFour().Write());
        if (c.error != nullptr) {
            ExpectThrowWithText<StreamException>([&] { Read(model, c.form.Write()); }, c.error);
        } else {
            EXPECT_THROW(Read(model, c.form.Write()), StreamException);
        }
        EXPECT_EQ(model.GetSize(), 0u);
        EXPECT_DOUBLE_EQ(Count(model, {}), 0.0);
    }
}
