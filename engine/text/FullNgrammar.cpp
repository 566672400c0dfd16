/*
 * Keeps n-gram counts in one flat table per order, and reads and writes them as a stream. Add and
 * GetCount both find their cell through FindCell, so the index formula and the table sizes must
 * agree: the order-k table holds the product of the first k widths. Only the widths and cells are
 * stored, and the reader derives each table size from the widths seen so far.
 */
#include "engine/text/FullNgrammar.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

namespace {

// The largest cell count of one table: its byte size must fit a size_t.
constexpr uint64_t kMaxCells = std::numeric_limits<uint64_t>::max() / sizeof(double);

}  // namespace

bool FullNgrammar::FindCell(const uint64_t* ids, uint64_t n, uint64_t& cell) const {
    // Needs n of at least 1 and no more than the number of orders, which the callers ensure. With
    // widths 3 and 4, the ids {2, 1} start at index 1 and give 1 * 4 + 2 = 6, within the 12 cells
    // of order 2.
    uint64_t index = ids[n - 1];
    if (index >= widths_[0]) return false;
    for (uint64_t j = 2; j <= n; ++j) {
        const uint64_t id = ids[n - j];
        if (id >= widths_[j - 1]) return false;
        index = index * widths_[j - 1] + id;
    }
    cell = index;
    return true;
}

bool FullNgrammar::Add(const uint64_t* ids, uint64_t n, double count) {
    if (n > widths_.size()) throw std::logic_error("FullNgrammar::Add() ID list size is too large");
    for (uint64_t k = 1; k <= n; ++k) {
        uint64_t cell = 0;
        // The pointer moves so that the last k ids are counted: for {a, b, c} these are {c}, {b,
        // c} and {a, b, c}.
        if (!FindCell(ids + (n - k), k, cell) || cell >= tables_[k - 1].size()) {
            throw std::logic_error("FullNgrammar::Add() ID list is invalid.");
        }
        tables_[k - 1][cell] += count;
    }
    // Grows once per call, however many orders were touched; with n = 0 it is the only change.
    total_ += count;
    return true;
}

double FullNgrammar::GetCount(const uint64_t* ids, uint64_t n) const {
    if (n > widths_.size()) throw std::logic_error("FullNgrammar::GetCount() ID list size is too large");
    if (n == 0) return total_;
    uint64_t cell = 0;
    if (!FindCell(ids, n, cell) || cell >= tables_[n - 1].size()) {
        throw std::logic_error("FullNgrammar::GetCount() ID list is invalid.");
    }
    return tables_[n - 1][cell];
}

double FullNgrammar::GetProbability(const uint64_t* ids, uint64_t n) const {
    // Fetched before the total is tested, so invalid ids throw even in an empty model.
    const double count = GetCount(ids, n);
    if (total_ == 0.0) return 0.0;
    // Relative to the total, not to the count of the preceding ids: a count of 2 in a total of 8
    // gives 0.25.
    return count / total_;
}

void FullNgrammar::Clear() {
    widths_.clear();
    tables_.clear();
    total_ = 0.0;
}

IInputStream& FullNgrammar::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint32_t orders = 0;
        stream >> orders >> total_;
        uint64_t cells = 1;
        for (uint32_t k = 0; k < orders; ++k) {
            uint32_t width = 0;
            stream >> width;
            if (width == 0) throw StreamException("FullNgrammar::FromStream() Width is zero.");
            // Dividing the limit tests the product before it is formed, so the multiplication
            // below cannot overflow.
            if (cells > kMaxCells / width) throw StreamException("FullNgrammar::FromStream() Table is too large.");
            // The product runs on over the orders: widths 3 and 4 give tables of 3 and then 12
            // cells.
            cells *= width;
            std::vector<double> table;
            ReadArrayBounded(stream, cells, table);
            widths_.push_back(width);
            tables_.push_back(std::move(table));
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& FullNgrammar::ToStream(IOutputStream& stream) {
    if (tables_.size() != widths_.size()) throw StreamException("FullNgrammar::ToStream() Data is invalid.");
    stream << static_cast<uint32_t>(widths_.size()) << total_;
    uint64_t cells = 1;
    for (size_t k = 0; k < widths_.size(); ++k) {
        stream << widths_[k];
        cells *= widths_[k];
        // The stream holds no table size, so a table of another length would shift everything the
        // reader takes after it.
        if (tables_[k].size() != cells) throw StreamException("FullNgrammar::ToStream() Data is invalid.");
        WriteArray(stream, tables_[k]);
    }
    return stream;
}

}  // namespace nwsinger2
