/*
 * Holds the elements in one vector and serves every access through data_, a cached pointer to its
 * storage. Assignment, Resize and FromStream are the operations that change the vector, and each
 * ends by refreshing that pointer. Sizes pass through one overflow check before anything is
 * allocated, whether they come from a caller or from a stream. ToStream writes the form that
 * FromStream reads, so the two must keep the same field order and widths.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/IStreamable.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamValues.h"

namespace nwsinger2 {

// A row-major matrix of fixed-width elements with a stored form: row count and
// column count (u64 each), element size (u16), then the elements in the
// machine's form, row after row. Element (r, c) is at r * columns + c.
template <typename T>
class Matrix : public IStreamable {
    static_assert(std::is_trivially_copyable_v<T> && (sizeof(T) == 4 || sizeof(T) == 8),
                  "stored elements are 4 or 8 bytes wide");

public:
    Matrix() = default;
    Matrix(uint64_t rows, uint64_t columns) { Resize(rows, columns); }
    // Declaring the copy operations suppresses the implicit moves, so std::move on a matrix copies
    // it. A defaulted copy would be wrong here, as data_ would point into the other matrix's
    // storage.
    Matrix(const Matrix& other) { *this = other; }
    Matrix& operator=(const Matrix& other) {
        if (this != &other) {
            elements_ = other.elements_;
            rows_ = other.rows_;
            columns_ = other.columns_;
            RefreshData();
        }
        return *this;
    }

    // Existing elements keep their linear order; new ones are zero.
    void Resize(uint64_t rows, uint64_t columns) {
        // An unchanged shape leaves the old values in place, so a caller that needs zeros must
        // write them itself.
        if (rows == rows_ && columns == columns_) return;
        // Both the check and the allocation can throw, so the shape is updated only after them.
        // Growing 2 x 2 to 2 x 3 moves the old element (1, 0), at linear index 2, to (0, 2).
        elements_.resize(CheckedCount(rows, columns, "Matrix::Resize() Size is too large."));
        rows_ = rows;
        columns_ = columns;
        RefreshData();
    }

    uint64_t GetRows() const { return rows_; }
    uint64_t GetColumns() const { return columns_; }
    // Null while the matrix holds no element.
    T* GetData() { return data_; }
    const T* GetData() const { return data_; }
    // The row is not checked against the row count, and the pointer may dangle after a later
    // Resize or load.
    T* GetRow(uint64_t row) { return data_ + row * columns_; }
    const T* GetRow(uint64_t row) const { return data_ + row * columns_; }
    T& operator()(uint64_t row, uint64_t column) { return data_[row * columns_ + column]; }
    const T& operator()(uint64_t row, uint64_t column) const { return data_[row * columns_ + column]; }

    // On any failure the matrix keeps what it held before.
    IInputStream& FromStream(IInputStream& stream) override {
        uint64_t rows = 0;
        uint64_t columns = 0;
        uint16_t elementSize = 0;
        ReadValue(stream, rows);
        ReadValue(stream, columns);
        ReadValue(stream, elementSize);
        if (elementSize != sizeof(T)) throw StreamException("Matrix::FromStream() Loaded type size is different.");
        // The check also keeps the byte count in the read below from wrapping.
        const uint64_t count = CheckedCount(rows, columns, "Matrix::FromStream() Matrix is too large.", true);
        std::vector<uint8_t> bytes;
        ReadBytesBounded(stream, count * sizeof(T), bytes);
        // Everything is built in locals up to here; the members change only once nothing more can
        // throw.
        std::vector<T> elements(count);
        if (count != 0) std::memcpy(elements.data(), bytes.data(), bytes.size());
        elements_ = std::move(elements);
        rows_ = rows;
        columns_ = columns;
        RefreshData();
        return stream;
    }

    IOutputStream& ToStream(IOutputStream& stream) override {
        WriteValue(stream, rows_);
        WriteValue(stream, columns_);
        WriteValue(stream, static_cast<uint16_t>(sizeof(T)));
        // An empty matrix still stores both counts, so a shape such as 0 x 5 survives the round
        // trip.
        if (!elements_.empty()) ByteArrayWriter(elements_.data(), elements_.size() * sizeof(T)).ToStream(stream);
        return stream;
    }

private:
    static uint64_t CheckedCount(uint64_t rows, uint64_t columns, const char* message, bool stored = false) {
        // Dividing the limit avoids the product that could wrap. With 8-byte elements the limit is
        // 2^61 - 1, so 2^31 rows allow 2^30 - 1 columns; one more would need 2^64 bytes.
        const uint64_t limit = std::numeric_limits<uint64_t>::max() / sizeof(T);
        if (rows != 0 && columns > limit / rows) {
            if (stored) throw StreamException(message);
            throw std::length_error(message);
        }
        return rows * columns;
    }

    // An empty vector's data() need not be null, hence the explicit test.
    void RefreshData() { data_ = elements_.empty() ? nullptr : elements_.data(); }

    uint64_t rows_ = 0;
    uint64_t columns_ = 0;
    std::vector<T> elements_;
    T* data_ = nullptr;
};

}  // namespace nwsinger2
