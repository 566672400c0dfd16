/*
 * Loads, restores and searches PDF values that decision trees choose among. Load and FromStream
 * fill the members and then run IsConsistent, clearing the model when it fails, so GetPdfIndex can
 * turn a leaf into a pointer without checking the result. firstPdfs_ joins the two halves: entry i
 * is the number of PDFs that belong to the trees before tree i.
 */
#include "engine/voice/HmmModel.h"

#include <limits>
#include <stdexcept>

#include "engine/core/BoundedRead.h"
#include "engine/core/ByteArrayStreams.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/SizeRestrictedInputStream.h"
#include "engine/core/StreamException.h"
#include "engine/synthesizer/PdfInfo.h"
#include "engine/voice/HmmTreeRecord.h"
#include "engine/voice/ReadOwnedList.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kValueBytes = sizeof(float);
// pdfSize_ has 32 bits and firstPdfs_ holds int32_t, so 64-bit sizes and totals are compared with
// these limits before they are narrowed.
constexpr uint64_t kLargestPdfSize = std::numeric_limits<uint32_t>::max();
constexpr uint64_t kLargestPdfCount = std::numeric_limits<int32_t>::max();

// The bytes of one record of the voice record, as a stream of their own.
void CopyRecord(IInputRandomAccessStream& stream, const HmmDataRange& range, MemoryStream& record) {
    SeekToRecordPosition(stream, range.start);
    // Both ends of a range are inclusive: start 10 and end 19 give 10 bytes. An end below the
    // start gives an empty record.
    const uint64_t length = range.end >= range.start ? range.end - range.start + 1 : 0;
    SizeRestrictedInputStream restricted(stream, length);
    record.FromStream(restricted);
}

}  // namespace

// The pool is kept by reference and handed on to the trees, so it must outlive the model.
HmmModel::HmmModel(LabelPatternPool& pool) : pool_(pool), questions_(pool) {}

void HmmModel::Clear() {
    trees_.clear();
    questions_.Clear();
    pdfValues_.clear();
    firstPdfs_.clear();
    vectorLength_ = 0;
    windowCount_ = 0;
    msd_ = false;
    pdfSize_ = 0;
}

bool HmmModel::LoadTrees(IInputStream& stream) {
    return LoadHmmTreeRecord(stream, questions_, pool_, trees_);
}

bool HmmModel::Load(IInputRandomAccessStream& stream, const HmmDataRange& pdfRange, const HmmDataRange& treeRange,
                    uint32_t vectorLength, uint32_t windowCount, bool msd) {
    if (vectorLength == 0 || windowCount == 0) return false;
    // A vector length of 3 with 3 windows and an MSD weight gives 3 * 3 * 2 + 1 = 19 floats per
    // PDF.
    const uint64_t pdfSize = uint64_t{vectorLength} * windowCount * 2 + (msd ? 1 : 0);
    if (pdfSize > kLargestPdfSize) return false;
    Clear();
    bool loaded = false;
    try {
        loaded = LoadRecords(stream, pdfRange, treeRange, vectorLength, windowCount, msd, pdfSize);
    } catch (...) {
        // Trees and dimensions may already be set when a read throws, so the half-filled model is
        // emptied before the exception goes on.
        Clear();
        throw;
    }
    if (!loaded || !IsConsistent()) {
        Clear();
        return false;
    }
    return true;
}

bool HmmModel::LoadRecords(IInputRandomAccessStream& stream, const HmmDataRange& pdfRange,
                           const HmmDataRange& treeRange, uint32_t vectorLength, uint32_t windowCount, bool msd,
                           uint64_t pdfSize) {
    // Trees come before PDFs because their number tells how many counts stand at the head of the
    // PDF record.
    if (treeRange.start < treeRange.end) {
        MemoryStream record;
        CopyRecord(stream, treeRange, record);
        if (!LoadTrees(record)) return false;
    }
    vectorLength_ = vectorLength;
    windowCount_ = windowCount;
    msd_ = msd;
    pdfSize_ = static_cast<uint32_t>(pdfSize);

    MemoryStream record;
    CopyRecord(stream, pdfRange, record);
    // Without trees the record still begins with one count, for its single run of PDFs.
    const uint64_t counts = trees_.empty() ? 1 : trees_.size();
    uint64_t total = 0;
    for (uint64_t i = 0; i < counts; ++i) {
        uint32_t count = 0;
        record >> count;
        // Counts of 4, 2 and 5 make firstPdfs_ 0, 4, 6 and the total 11. The limit is checked in
        // each round, so the next cast to int32_t cannot overflow.
        firstPdfs_.push_back(static_cast<int32_t>(total));
        total += count;
        if (total > kLargestPdfCount) throw StreamException("Failed to load voice file.");
    }
    // The record holds what it holds: a count that claims more values than
    // there are bytes fails before anything is allocated for them.
    const uint64_t remaining = record.GetSize() - record.GetPosition();
    // Dividing the bytes avoids multiplying an unchecked total. 11 PDFs of 19 floats need 836
    // bytes; with 835 left the division gives 10 and the load fails.
    if (total > remaining / kValueBytes / pdfSize_) throw StreamException("Failed to load voice file.");
    ReadArrayBounded(record, total * pdfSize_, pdfValues_);
    return true;
}

uint64_t HmmModel::GetPdfCount() const {
    return pdfSize_ == 0 ? 0 : pdfValues_.size() / pdfSize_;
}

bool HmmModel::IsConsistent() const {
    // A PDF size of 0 marks an empty model, which may then hold no values or trees.
    if (pdfSize_ == 0) return pdfValues_.empty() && firstPdfs_.empty() && trees_.empty();
    if (pdfValues_.size() % pdfSize_ != 0) return false;
    if (firstPdfs_.size() != (trees_.empty() ? 1 : trees_.size()) || firstPdfs_.front() != 0) return false;
    const uint64_t pdfs = GetPdfCount();
    for (size_t i = 0; i < firstPdfs_.size(); ++i) {
        const int64_t begin = firstPdfs_[i];
        // Tree i ends where the next one begins, the last at the end of the values. With first
        // PDFs 0, 4, 6, tree 1 owns PDFs 4 and 5, so its largest leaf may be 1.
        const int64_t end = i + 1 < firstPdfs_.size() ? firstPdfs_[i + 1] : static_cast<int64_t>(pdfs);
        if (begin < 0 || end < begin || static_cast<uint64_t>(end) > pdfs) return false;
        const int64_t largestLeaf = trees_.empty() ? 0 : trees_[i]->GetLargestLeaf();
        // The largest leaf is at least 0, so a tree without PDFs of its own is refused too.
        if (largestLeaf >= end - begin) return false;
    }
    return true;
}

const float* HmmModel::GetPdfIndex(const PdfInfo& info) const {
    // The first tree that fits both state and contexts wins; when none fits, tree 0 is used.
    size_t chosen = 0;
    for (size_t i = 0; i < trees_.size(); ++i) {
        const HmmTree& tree = *trees_[i];
        if (tree.GetStateIndex() == info.stateIndex && tree.GetPatterns().Match(info.contexts)) {
            chosen = i;
            break;
        }
    }
    // In an empty model firstPdfs_ is empty, so even index 0 throws here.
    if (chosen >= firstPdfs_.size()) throw std::out_of_range("SymthModel::GetPdfIndex() Tree index is out of range.");
    const int64_t leaf = trees_.empty() ? 0 : trees_[chosen]->SearchNode(info.contexts);
    const uint64_t pdf = static_cast<uint64_t>(firstPdfs_[chosen]) + static_cast<uint64_t>(leaf);
    // First PDF 4 and leaf 1 give PDF 5, which at 19 floats starts at value 95. The pointer leads
    // into pdfValues_, so clearing or reloading the model invalidates it.
    return pdfValues_.data() + pdf * pdfSize_;
}

IInputStream& HmmModel::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint32_t vectorLength = 0;
        uint32_t windowCount = 0;
        uint8_t msd = 0;
        uint32_t valueCount = 0;
        uint32_t firstCount = 0;
        uint32_t treeCount = 0;
        stream >> vectorLength >> windowCount >> msd >> valueCount >> firstCount >> treeCount;
        // A zero dimension is accepted here, unlike in Load, so that a stored empty model can be
        // read back.
        const uint64_t pdfSize =
            vectorLength == 0 || windowCount == 0 ? 0 : uint64_t{vectorLength} * windowCount * 2 + (msd != 0 ? 1 : 0);
        if (msd > 1 || pdfSize > kLargestPdfSize) throw StreamException("HmmModel::FromStream() Invalid model.");
        vectorLength_ = vectorLength;
        windowCount_ = windowCount;
        msd_ = msd != 0;
        pdfSize_ = static_cast<uint32_t>(pdfSize);
        ReadArrayBounded(stream, valueCount, pdfValues_);
        ReadArrayBounded(stream, firstCount, firstPdfs_);
        // Questions must be read before the trees, whose FromStream checks each node's question
        // index against this table.
        questions_.FromStream(stream);
        ReadOwnedList(stream, treeCount, trees_, [this] { return std::make_unique<HmmTree>(questions_, pool_); });
        if (!IsConsistent()) throw StreamException("HmmModel::FromStream() Invalid model.");
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& HmmModel::ToStream(IOutputStream& stream) {
    stream << vectorLength_ << windowCount_ << static_cast<uint8_t>(msd_ ? 1 : 0)
           << static_cast<uint32_t>(pdfValues_.size()) << static_cast<uint32_t>(firstPdfs_.size())
           << static_cast<uint32_t>(trees_.size());
    WriteArray(stream, pdfValues_);
    WriteArray(stream, firstPdfs_);
    questions_.ToStream(stream);
    for (const std::unique_ptr<HmmTree>& tree : trees_) tree->ToStream(stream);
    return stream;
}

}  // namespace nwsinger2
