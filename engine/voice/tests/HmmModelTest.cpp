#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/synthesizer/PdfInfo.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/voice/HmmDuration.h"
#include "engine/voice/HmmModel.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"
#include "engine/voice/tests/LabelFixtures.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::FormOf;
namespace fixtures = nwsinger2::testing;

namespace {

// Records laid end to end in one stream, each with its range.
class Records : public ::testing::Test {
protected:
    HmmDataRange Add(const std::string& bytes) {
        const HmmDataRange range{data_.size(), data_.size() + bytes.size() - 1};
        data_ += bytes;
        return range;
    }
    MemoryStream& Stream() {
        stream_.Clear();
        fixtures::WriteText(stream_, data_);
        return stream_;
    }

    std::string data_;
    MemoryStream stream_;
    LabelAnalyzer analyzer_{kSingerLabelTemplate};
    LabelPatternPool pool_{analyzer_};
};

const HmmDataRange kNoTrees{0, 0};

}  // namespace

TEST_F(Records, PdfSizesFollowDimensionsWindowsAndMsd) {
    const HmmDataRange msdPdfs = Add(fixtures::PdfRecord({1}, fixtures::NumberedPdfs(1, 151)));
    const HmmDataRange plainPdfs = Add(fixtures::PdfRecord({1}, fixtures::NumberedPdfs(1, 150)));
    HmmModel model(pool_);
    ASSERT_TRUE(model.Load(Stream(), msdPdfs, kNoTrees, 25, 3, true));
    EXPECT_EQ(model.GetPdfSize(), 151u);
    ASSERT_TRUE(model.Load(Stream(), plainPdfs, kNoTrees, 25, 3, false));
    EXPECT_EQ(model.GetPdfSize(), 150u);
    EXPECT_FALSE(model.Load(Stream(), msdPdfs, kNoTrees, 0, 3, true));
    EXPECT_EQ(model.GetPdfSize(), 150u);
    EXPECT_FALSE(model.Load(Stream(), msdPdfs, kNoTrees, 25, 0, true));
    EXPECT_EQ(model.GetVectorLength(), 25u);
}

TEST_F(Records, CountsPerTreeGiveTheFirstPdfOfEachTree) {
    const HmmDataRange trees =
        Add("QS \"C-Vowel\" {*-a+*}\n{*}[2]\n{\n0 \"C-Vowel\" \"p_3\" \"p_2\"\n}\n{*}[3]\n{\n0 \"C-Vowel\" \"q_1\" "
            "\"q_2\"\n}\n");
    const HmmDataRange pdfs = Add(fixtures::PdfRecord({3, 2}, fixtures::NumberedPdfs(5, 2)));
    HmmModel model(pool_);
    ASSERT_TRUE(model.Load(Stream(), pdfs, trees, 1, 1, false));
    EXPECT_EQ(model.GetFirstPdfs(), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(model.GetPdfValues().size(), 10u);
    EXPECT_EQ(model.GetPdfIndex(fixtures::PdfInfoOf("a", 0))[0], 200.0f);
    EXPECT_EQ(model.GetPdfIndex(fixtures::PdfInfoOf("k", 0))[0], 300.0f);
    EXPECT_EQ(model.GetPdfIndex(fixtures::PdfInfoOf("a", 1))[1], 501.0f);
    // No tree for state 7: tree 0 is walked.
    EXPECT_EQ(model.GetPdfIndex(fixtures::PdfInfoOf("k", 7))[0], 300.0f);

    const std::vector<uint8_t> form = FormOf(model);
    MemoryStream stored;
    fixtures::FillStream(stored, form);
    HmmModel copy(pool_);
    copy.FromStream(stored);
    EXPECT_EQ(FormOf(copy), form);
    EXPECT_EQ(copy.GetPdfIndex(fixtures::PdfInfoOf("a", 1))[1], 501.0f);
}

TEST_F(Records, ATreeRangeOfEqualEndsMeansNoTrees) {
    const HmmDataRange pdfs = Add(fixtures::PdfRecord({2}, fixtures::NumberedPdfs(2, 2)));
    const HmmDataRange oneByte = Add("x");
    HmmModel model(pool_);
    ASSERT_TRUE(model.Load(Stream(), pdfs, oneByte, 1, 1, false));
    EXPECT_EQ(model.GetTreeCount(), 0u);
    EXPECT_EQ(model.GetPdfIndex(fixtures::PdfInfoOf("a", 3))[0], 100.0f);
}

TEST_F(Records, APdfRecordCutShortIsAStreamError) {
    std::string record = fixtures::PdfRecord({2}, fixtures::NumberedPdfs(2, 2));
    record.pop_back();
    const HmmDataRange pdfs = Add(record);
    const HmmDataRange noCount = Add("ab");
    HmmModel model(pool_);
    EXPECT_EQ(ErrorOf([&] { model.Load(Stream(), pdfs, kNoTrees, 1, 1, false); }), "Failed to load voice file.");
    EXPECT_EQ(model.GetPdfSize(), 0u);
    EXPECT_THROW(model.Load(Stream(), noCount, kNoTrees, 1, 1, false), StreamException);
}

TEST_F(Records, ATreeThatReachesPastItsPdfsIsRefused) {
    const HmmDataRange trees = Add("QS \"C-Vowel\" {*-a+*}\n{*}[2]\n{\n0 \"C-Vowel\" \"p_1\" \"p_2\"\n}\n");
    const HmmDataRange pdfs = Add(fixtures::PdfRecord({1}, fixtures::NumberedPdfs(2, 2)));
    const HmmDataRange noPdfs = Add(fixtures::PdfRecord({0}, {}));
    HmmModel model(pool_);
    EXPECT_FALSE(model.Load(Stream(), pdfs, trees, 1, 1, false));
    EXPECT_EQ(model.GetTreeCount(), 0u);
    EXPECT_FALSE(model.Load(Stream(), noPdfs, kNoTrees, 1, 1, false));
}

TEST_F(Records, AnEmptyModelHasNoPdfToGive) {
    HmmModel model(pool_);
    EXPECT_EQ(ErrorOf([&] { model.GetPdfIndex(fixtures::PdfInfoOf("a", 0)); }),
              "SymthModel::GetPdfIndex() Tree index is out of range.");
}

TEST_F(Records, DurationModelsNeedBothRecordsOrNeither) {
    const HmmDataRange tree = Add("{*}[2]\n\"d_1\"\n");
    const HmmDataRange pdfs = Add(fixtures::PdfRecord({1}, fixtures::NumberedPdfs(1, 6)));
    HmmDuration duration(pool_);
    EXPECT_TRUE(duration.Load(Stream(), {}, 3));
    EXPECT_EQ(duration.GetDurationModel().GetPdfSize(), 0u);
    EXPECT_FALSE(duration.Load(Stream(), {{"DURATION_PDF", {pdfs}}}, 3));
    EXPECT_FALSE(duration.Load(Stream(), {{"DURATION_PDF", {pdfs}}, {"DURATION_TREE", {tree, tree}}}, 3));
    ASSERT_TRUE(duration.Load(Stream(), {{"DURATION_PDF", {pdfs}}, {"DURATION_TREE", {tree}}}, 3));
    EXPECT_EQ(duration.GetDurationModel().GetPdfSize(), 6u);
    EXPECT_EQ(duration.GetDurationModel().GetPdfIndex(fixtures::PdfInfoOf("a", 0))[5], 105.0f);
}
