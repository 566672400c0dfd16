#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/IStreamable.h"
#include "engine/voice/HmmDataRange.h"
#include "engine/voice/HmmQuestionTable.h"
#include "engine/voice/HmmTree.h"
#include "engine/voice/IPdfSelector.h"

namespace nwsinger2 {

class LabelPatternPool;

// The Gaussian PDFs of one HMM model with the decision trees that choose
// among them. A PDF is the means of all windows (window after window), then
// their variances, then for a multi-space stream one MSD weight; the PDFs of
// tree 0 come first, then those of tree 1, and so on.
class HmmModel : public IPdfSelector, public IStreamable {
public:
    explicit HmmModel(LabelPatternPool& pool);
    HmmModel(const HmmModel&) = delete;
    HmmModel& operator=(const HmmModel&) = delete;

    // Reads a PDF record and a tree record (a tree range with equal ends means
    // no trees). False, keeping the model as it was, for a vector length or
    // window count of 0; false, cleared, for a tree record that fails or for a
    // tree that reaches a PDF its record does not hold. A PDF record too short
    // for its values throws StreamException "Failed to load voice file.".
    bool Load(IInputRandomAccessStream& stream, const HmmDataRange& pdfRange, const HmmDataRange& treeRange,
              uint32_t vectorLength, uint32_t windowCount, bool msd);
    bool LoadTrees(IInputStream& stream);
    void Clear();

    const float* GetPdfIndex(const PdfInfo& info) const override;

    uint32_t GetVectorLength() const { return vectorLength_; }
    uint32_t GetWindowCount() const { return windowCount_; }
    bool IsMsd() const { return msd_; }
    uint32_t GetPdfSize() const { return pdfSize_; }
    const std::vector<float>& GetPdfValues() const { return pdfValues_; }
    const std::vector<int32_t>& GetFirstPdfs() const { return firstPdfs_; }
    uint64_t GetTreeCount() const { return trees_.size(); }
    const HmmTree& GetTree(uint64_t index) const { return *trees_.at(index); }
    const HmmQuestionTable& GetQuestionTable() const { return questions_; }

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    // False when the tree record fails.
    bool LoadRecords(IInputRandomAccessStream& stream, const HmmDataRange& pdfRange, const HmmDataRange& treeRange,
                     uint32_t vectorLength, uint32_t windowCount, bool msd, uint64_t pdfSize);
    // Every tree's leaves lie within its PDFs, the first PDFs run from 0
    // upwards and the values hold whole PDFs.
    bool IsConsistent() const;
    uint64_t GetPdfCount() const;

    uint32_t vectorLength_ = 0;
    uint32_t windowCount_ = 0;
    bool msd_ = false;
    uint32_t pdfSize_ = 0;
    LabelPatternPool& pool_;
    std::vector<float> pdfValues_;
    std::vector<int32_t> firstPdfs_;
    HmmQuestionTable questions_;
    std::vector<std::unique_ptr<HmmTree>> trees_;
};

}  // namespace nwsinger2
