/*
 * Gathers the records of one parameter stream from a voice and writes or restores its stored form.
 * Load builds its lookup keys from the stream's name and sizes the models by its dimensions, so
 * name, dimensions and flags must be set beforehand. FromStream reads them itself and then has
 * IsConsistent compare the models and rules with them.
 */
#include "engine/voice/HmmStream.h"

#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/core/StreamableMap.h"
#include "engine/core/StreamableString.h"
#include "engine/voice/HmmDuration.h"

namespace nwsinger2 {

namespace {

// A tree record is optional: absent means no trees (an empty range).
bool FindTreeRange(const HmmPositionMap& positions, const std::string& name, HmmDataRange& range) {
    const std::vector<HmmDataRange>* ranges = FindRanges(positions, name);
    range = HmmDataRange();
    if (ranges == nullptr) return true;
    // Several ranges under one name are refused instead of using the first.
    if (ranges->size() != 1) return false;
    range = ranges->front();
    return true;
}

const HmmDataRange* FindSingleRange(const HmmPositionMap& positions, const std::string& name) {
    const std::vector<HmmDataRange>* ranges = FindRanges(positions, name);
    // Unlike a tree, this record is required: a missing name and one with several ranges both give
    // null, which fails the load.
    return ranges != nullptr && ranges->size() == 1 ? &ranges->front() : nullptr;
}

std::string Bracketed(const char* key, const std::string& name) {
    // Key "STREAM_PDF" and name "x" give "STREAM_PDF[x]".
    return std::string(key) + "[" + name + "]";
}

}  // namespace

HmmStream::HmmStream(LabelPatternPool& pool) : pool_(pool), pdfModel_(pool), availableRangeModel_(pool) {}

bool HmmStream::Load(IInputRandomAccessStream& stream, const HmmPositionMap& positions) {
    const std::vector<HmmDataRange>* windows = FindRanges(positions, Bracketed("STREAM_WIN", name_));
    // Each window has a range of its own, so 3 windows need exactly 3 ranges.
    if (windows == nullptr || windows->size() != windowCount_) return false;
    if (!windows_.Load(stream, *windows)) return false;
    const HmmDataRange* pdf = FindSingleRange(positions, Bracketed("STREAM_PDF", name_));
    HmmDataRange tree;
    if (pdf == nullptr || !FindTreeRange(positions, Bracketed("STREAM_TREE", name_), tree)) return false;
    if (!pdfModel_.Load(stream, *pdf, tree, vectorLength_, windowCount_, msd_)) return false;
    // The available-range records are looked up only for streams that use them; for others their
    // absence is no error.
    if (!useAvailableRange_) return true;
    const HmmDataRange* rangePdf = FindSingleRange(positions, Bracketed("AVAILABLE_RANGE_PDF", name_));
    HmmDataRange rangeTree;
    if (rangePdf == nullptr || !FindTreeRange(positions, Bracketed("AVAILABLE_RANGE_TREE", name_), rangeTree)) {
        return false;
    }
    // This model has one window and no MSD weight, so a vector length of 12 gives PDFs of 24
    // values. IsConsistent expects the same shape after a restore.
    return availableRangeModel_.Load(stream, *rangePdf, rangeTree, vectorLength_, 1, false);
}

bool HmmStream::IsConsistent() const {
    for (const std::unique_ptr<HmmVoiceModifier>& modifier : modifiers_) {
        // The limit is the whole PDF, so a rule may also reach the variances and the weight, not
        // just the means.
        if (!modifier->FitsVector(GetPdfVectorSize())) return false;
    }
    // A model with PDF size 0 is not loaded and fits any dimensions; a loaded one carries its own
    // copy of them, which must agree with the stream's.
    const bool pdfFits =
        pdfModel_.GetPdfSize() == 0 || (pdfModel_.GetVectorLength() == vectorLength_ &&
                                        pdfModel_.GetWindowCount() == windowCount_ && pdfModel_.IsMsd() == msd_);
    const bool rangeFits = availableRangeModel_.GetPdfSize() == 0 ||
                           (availableRangeModel_.GetVectorLength() == vectorLength_ &&
                            availableRangeModel_.GetWindowCount() == 1 && !availableRangeModel_.IsMsd());
    return pdfFits && rangeFits;
}

void HmmStream::Clear() {
    name_.clear();
    vectorLength_ = 0;
    windowCount_ = 0;
    windows_.Clear();
    msd_ = false;
    pdfModel_.Clear();
    useAvailableRange_ = false;
    availableRangeModel_.Clear();
    modifiers_.clear();
    options_.clear();
}

IInputStream& HmmStream::FromStream(IInputStream& stream) {
    Clear();
    try {
        StreamReadableString(name_).FromStream(stream);
        uint8_t msd = 0;
        uint8_t useAvailableRange = 0;
        stream >> vectorLength_ >> windowCount_ >> msd;
        msd_ = msd != 0;
        pdfModel_.FromStream(stream);
        stream >> useAvailableRange;
        useAvailableRange_ = useAvailableRange != 0;
        availableRangeModel_.FromStream(stream);
        ReadModifierList(stream, pool_, modifiers_);
        StreamReadableMap(&options_).FromStream(stream);
        // The check has to come last, since it needs the dimensions, both models and the rules
        // together.
        if (!IsConsistent()) throw StreamException("HmmStream::FromStream() Invalid stream.");
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& HmmStream::ToStream(IOutputStream& stream) {
    StreamWritableString(name_).ToStream(stream);
    // This order is the stored format: FromStream reads the fields back in the same sequence, so a
    // change here needs the same change there.
    stream << vectorLength_ << windowCount_ << static_cast<uint8_t>(msd_ ? 1 : 0);
    pdfModel_.ToStream(stream);
    stream << static_cast<uint8_t>(useAvailableRange_ ? 1 : 0);
    availableRangeModel_.ToStream(stream);
    WriteModifierList(stream, modifiers_);
    StreamWritableMap(&options_).ToStream(stream);
    return stream;
}

}  // namespace nwsinger2
