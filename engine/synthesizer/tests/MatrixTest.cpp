/*
 * Checks the binary stored form of a matrix, and how it resizes and copies, by way of in-memory
 * streams. Store and Load turn a matrix into bytes and back, while Header builds the leading
 * counts and element size by hand so that mismatched or damaged input can be put together. The
 * failure cases load into a matrix that already holds values and look at it again afterwards,
 * since a failed load must leave its target as it was.
 */
#include "engine/synthesizer/Matrix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"

using namespace nwsinger2;

namespace {

template <typename T>
std::vector<uint8_t> Store(Matrix<T>& matrix) {
    MemoryStream stream;
    matrix.ToStream(stream);
    return stream.GetBytes();
}

template <typename T>
Matrix<T> Load(const std::vector<uint8_t>& bytes) {
    // The stream is written first and its read position set back, so FromStream starts at the
    // first byte.
    MemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    stream.ResetReadPosition();
    Matrix<T> matrix;
    matrix.FromStream(stream);
    return matrix;
}

// The parameter types fix the layout: 8 + 8 + 2 = 18 bytes, the constant the size checks below
// rely on.
std::vector<uint8_t> Header(uint64_t rows, uint64_t columns, uint16_t elementSize) {
    MemoryStream stream;
    stream << rows << columns << elementSize;
    return stream.GetBytes();
}

}  // namespace

TEST(Matrix, RoundTripsByteIdenticalForEveryShape) {
    struct Case {
        uint64_t rows;
        uint64_t columns;
        const char* what;
    };
    const Case cases[] = {
        {2, 3, "a filled matrix"}, {0, 5, "no rows"},     {5, 0, "no columns"},
        {0, 0, "nothing at all"},  {1, 1, "one element"},
    };
    for (const Case& c : cases) {
        Matrix<double> original(c.rows, c.columns);
        for (uint64_t i = 0; i < c.rows * c.columns; ++i) original.GetData()[i] = 0.5 * i - 1.25;
        const std::vector<uint8_t> bytes = Store(original);
        // A 2 by 3 matrix takes 18 + 6 * 8 = 66 bytes; the shapes without elements take the 18
        // header bytes alone, so their row and column counts survive only there.
        EXPECT_EQ(bytes.size(), 18 + c.rows * c.columns * 8) << c.what;
        Matrix<double> loaded = Load<double>(bytes);
        EXPECT_EQ(loaded.GetRows(), c.rows) << c.what;
        EXPECT_EQ(loaded.GetColumns(), c.columns) << c.what;
        EXPECT_EQ(Store(loaded), bytes) << c.what;
        if (c.rows * c.columns == 0) {
            EXPECT_EQ(loaded.GetData(), nullptr) << c.what;
        }
    }
}

TEST(Matrix, StoredFormIsCountsThenElementSizeThenRowMajorElements) {
    Matrix<double> matrix(2, 1);
    matrix(0, 0) = 1.0;
    matrix(1, 0) = -2.0;
    std::vector<uint8_t> expected = Header(2, 1, 8);
    for (double value : {1.0, -2.0}) {
        uint8_t raw[8];
        // The expected bytes are the in-memory form of the double, so this also pins the byte
        // order to that of the machine running the test.
        std::memcpy(raw, &value, 8);
        expected.insert(expected.end(), raw, raw + 8);
    }
    EXPECT_EQ(Store(matrix), expected);
}

TEST(Matrix, FourByteCodesStoreTheirOwnElementSize) {
    Matrix<uint32_t> codes(1, 3);
    codes(0, 0) = 7;
    codes(0, 2) = 0xDEADBEEF;
    const std::vector<uint8_t> bytes = Store(codes);
    ASSERT_EQ(bytes.size(), 18u + 12u);
    // Byte 16 follows the two 8-byte counts and is the low byte of the element size.
    EXPECT_EQ(bytes[16], 4);
    Matrix<uint32_t> loaded = Load<uint32_t>(bytes);
    EXPECT_EQ(loaded(0, 2), 0xDEADBEEF);
    EXPECT_EQ(Store(loaded), bytes);
}

TEST(Matrix, WrongElementSizeFailsAndKeepsTheMatrix) {
    struct Case {
        uint16_t storedSize;
        const char* what;
    };
    for (const Case& c :
         {Case{4, "a four-byte matrix read as doubles"}, Case{0, "size zero"}, Case{16, "an unknown size"}}) {
        std::vector<uint8_t> bytes = Header(1, 1, c.storedSize);
        // Eight bytes follow the header, as much as one double needs, and the message check below
        // tells a refused element size from a short read.
        bytes.resize(bytes.size() + 8, 0);
        MemoryStream stream;
        stream.Write(bytes.data(), bytes.size());
        stream.ResetReadPosition();
        // The target has two columns and the header names one, so a shape taken over before the
        // check would show.
        Matrix<double> matrix(1, 2);
        matrix(0, 1) = 3.0;
        try {
            matrix.FromStream(stream);
            ADD_FAILURE() << c.what;
        } catch (const StreamException& e) {
            EXPECT_STREQ(e.what(), "Matrix::FromStream() Loaded type size is different.") << c.what;
        }
        EXPECT_EQ(matrix.GetColumns(), 2u) << c.what;
        EXPECT_EQ(matrix(0, 1), 3.0) << c.what;
    }
    // The size is checked even when the header announces no elements to read.
    std::vector<uint8_t> eight = Header(0, 0, 8);
    MemoryStream stream;
    stream.Write(eight.data(), eight.size());
    stream.ResetReadPosition();
    Matrix<uint32_t> codes;
    EXPECT_THROW(codes.FromStream(stream), StreamException);
}

TEST(Matrix, DamagedStreamsFailWithoutChangingOrOverAllocating) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* what;
    };
    std::vector<uint8_t> shortElements = Header(2, 2, 8);
    // Four doubles need 32 bytes and 31 are given.
    shortElements.resize(shortElements.size() + 31, 0);
    // The third case asks for 2^40 * 2^20 * 8 = 2^63 bytes, which still fits 64 bits. In the
    // fourth the product of the counts wraps round to 1, so a plain multiplication would ask for a
    // harmless-looking 8 bytes.
    const Case cases[] = {
        {{1, 0, 0}, "header cut short"},
        {shortElements, "one byte of elements missing"},
        {Header(1ull << 40, 1ull << 20, 8), "a count far beyond the stream"},
        {Header(~0ull, ~0ull, 8), "a count whose byte size overflows"},
    };
    for (const Case& c : cases) {
        MemoryStream stream;
        stream.Write(c.bytes.data(), c.bytes.size());
        stream.ResetReadPosition();
        Matrix<double> matrix(1, 1);
        matrix(0, 0) = 9.0;
        EXPECT_THROW(matrix.FromStream(stream), StreamException) << c.what;
        EXPECT_EQ(matrix.GetRows(), 1u) << c.what;
        EXPECT_EQ(matrix(0, 0), 9.0) << c.what;
    }
}

TEST(Matrix, ResizeKeepsLinearOrderAndZeroFillsGrowth) {
    Matrix<double> matrix(2, 3);
    for (int i = 0; i < 6; ++i) matrix.GetData()[i] = i + 1;
    const double* before = matrix.GetData();
    // Resizing to the same shape must keep the buffer, so pointers to the data stay good.
    matrix.Resize(2, 3);
    EXPECT_EQ(matrix.GetData(), before);
    // The count stays at 6, so elements keep their linear index and not their row and column: the
    // 6 moves from (1, 2) to (2, 1).
    matrix.Resize(3, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(matrix.GetData()[i], i + 1);
    EXPECT_EQ(matrix(2, 1), 6.0);
    // Growing from 6 to 8 elements makes (3, 0), linear index 6, the first new one.
    matrix.Resize(4, 2);
    EXPECT_EQ(matrix(3, 0), 0.0);
    matrix.Resize(0, 2);
    EXPECT_EQ(matrix.GetData(), nullptr);
    EXPECT_EQ(matrix.GetColumns(), 2u);
}

TEST(Matrix, CopiesOwnTheirElements) {
    Matrix<double> original(1, 2);
    original(0, 1) = 4.0;
    Matrix<double> copy = original;
    copy(0, 1) = 5.0;
    EXPECT_EQ(original(0, 1), 4.0);
    EXPECT_NE(copy.GetData(), original.GetData());
}
