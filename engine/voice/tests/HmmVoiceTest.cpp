/*
 * Checks how a voice and a set of voices load from records, mostly ones that a writer builds in
 * memory. Each voice test starts from one complete record and changes, drops or adds a few lines.
 * It then checks the answers of the loaded voice, a false result, or an exception. Expected
 * numbers follow from the writer's scheme, where element e of PDF p is 100 x (p + 1) + e, so a
 * wrong tree, leaf or offset shows up as a different number. The set tests wrap such records in a
 * counted, length-prefixed form. Changing the writer's default record therefore changes what
 * nearly every test here expects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/StreamTestSources.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/synthesizer/PdfInfo.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/voice/HmmVoice.h"
#include "engine/voice/HmmVoiceSet.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"
#include "engine/voice/tests/LabelFixtures.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::FailingRandomAccessInput;
using nwsinger2::testing::FormOf;
using nwsinger2::testing::HmmVoiceRecordWriter;
using nwsinger2::testing::TestVoiceWriter;
namespace fixtures = nwsinger2::testing;

namespace {

// Holds one voice that a test may load many times. The table-driven tests rely on this: each case
// loads over whatever the case before it left behind.
class HmmVoiceRecord : public ::testing::Test {
protected:
    // Returns the voice's own verdict and lets exceptions through, so a test can tell a refused
    // record (false) from a malformed number (an exception). WriteText also moves the read
    // position back to the start, without which the load would begin at the end of the text.
    bool Load(const std::string& record) {
        MemoryStream stream;
        fixtures::WriteText(stream, record);
        return voice_.Load(stream);
    }

    // Must stay declared above voice_, which is constructed from it: members are initialized in
    // declaration order.
    LabelAnalyzer analyzer_{kSingerLabelTemplate};
    HmmVoice voice_{analyzer_};
};

}  // namespace

// Walks through the default record section by section. An ASSERT guards each place where a later
// line would index into something that may not exist.
TEST_F(HmmVoiceRecord, AWrittenVoiceLoadsAndAnswersItsQueries) {
    ASSERT_TRUE(Load(TestVoiceWriter().Build()));
    const HmmVoice::GlobalOptions& options = voice_.GetGlobalOptions();
    EXPECT_EQ(options.voiceVersion, "1.0");
    EXPECT_EQ(options.samplingFrequency, 48000u);
    EXPECT_EQ(options.framePeriod, 240u);
    EXPECT_EQ(options.stateCount, 3u);
    EXPECT_EQ(options.comment, "made by the tests");
    EXPECT_EQ(voice_.GetVoiceType(), 2);

    ASSERT_EQ(voice_.GetStreamCount(), 2u);
    const HmmStream& lf0 = voice_.GetStream(0);
    const HmmStream& mgc = voice_.GetStream(1);
    EXPECT_EQ(lf0.GetName(), "LF0");
    EXPECT_EQ(mgc.GetName(), "MGC");
    EXPECT_TRUE(lf0.IsMsd());
    EXPECT_EQ(lf0.GetPdfModel().GetPdfSize(), fixtures::kLf0PdfSize);
    EXPECT_EQ(mgc.GetPdfModel().GetPdfSize(), fixtures::kMgcPdfSize);
    EXPECT_EQ(lf0.GetWindows().GetWindowCount(), 3u);
    // The widest LF0 windows list three coefficients, at offsets -1 to 1. Offset -1 of window 2 is
    // therefore the first number of "3 1.0 -2.0 1.0".
    EXPECT_EQ(lf0.GetWindows().GetBandWidth(), 3u);
    EXPECT_EQ(lf0.GetWindows().GetCoefficient(2, -1), 1.0);
    EXPECT_EQ(mgc.GetWindows().GetWindowCount(), 1u);
    // The record has "ALPHA=0.55, GAMMA = 0", so spaces after the comma and around the equals sign
    // must not end up in keys or values.
    EXPECT_EQ(mgc.GetOptions(), (HmmStream::OptionMap{{"ALPHA", "0.55"}, {"GAMMA", "0"}}));
    ASSERT_TRUE(lf0.UsesAvailableRange());
    // The record gives this model a PDF of the two values 4 and 7 but no tree, so the query has to
    // be answered without one.
    EXPECT_EQ(lf0.GetAvailableRangeModel().GetPdfIndex(fixtures::PdfInfoOf("a", 0))[1], 7.0f);

    // PDF p starts with 100 (p + 1): vowels take leaf 1 of the state-0 tree.
    EXPECT_EQ(lf0.GetPdfModel().GetPdfIndex(fixtures::PdfInfoOf("a", 0))[0], 200.0f);
    // "k" is no vowel and takes leaf 0, the first PDF. The PDFs of all trees lie one after another
    // with counts 2, 1, 1, so state 1 begins at the third PDF (300) and state 2 at the fourth,
    // whose element 3 is 403.
    EXPECT_EQ(lf0.GetPdfModel().GetPdfIndex(fixtures::PdfInfoOf("k", 0))[0], 100.0f);
    EXPECT_EQ(lf0.GetPdfModel().GetPdfIndex(fixtures::PdfInfoOf("a", 1))[0], 300.0f);
    EXPECT_EQ(mgc.GetPdfModel().GetPdfIndex(fixtures::PdfInfoOf("k", 2))[3], 403.0f);
    // A vowel takes "dur_2", the second PDF, and element 5 is the last of its 3 x 2 values: 200 +
    // 5.
    EXPECT_EQ(voice_.GetDuration().GetDurationModel().GetPdfIndex(fixtures::PdfInfoOf("a", 0))[5], 205.0f);
    EXPECT_EQ(voice_.GetDuration().GetPseudoDurationModel().GetPdfIndex(fixtures::PdfInfoOf("a", 0))[1], 101.0f);
    // The record holds nothing for this model. It stays empty, with a PDF size of 0, and does not
    // fail the load.
    EXPECT_EQ(voice_.GetDuration().GetRealignmentModelC().GetPdfSize(), 0u);

    EXPECT_EQ(voice_.GetSmoothingPatterns().GetSize(), 2u);
    EXPECT_EQ(voice_.GetSmoothingType(), 1u);
    // The record has one rule each for DUR, PDR, LF0 and MGC. A count of one in all four places
    // shows that each rule went to its own target.
    EXPECT_EQ(voice_.GetDuration().GetDurationModifiers().size(), 1u);
    EXPECT_EQ(voice_.GetDuration().GetPseudoDurationModifiers().size(), 1u);
    EXPECT_EQ(lf0.GetModifiers().size(), 1u);
    ASSERT_EQ(mgc.GetModifiers().size(), 1u);
    // MGC: two dimensions, one window; dimension 1 of the variances is 3.
    EXPECT_EQ(mgc.GetModifiers()[0]->GetRule().first, 3u);
    // Rules number states from 2, as the trees do, so the "[3]" of the rule text is state index 1.
    EXPECT_EQ(mgc.GetModifiers()[0]->GetStateFirst(), 1u);
}

// Uses the LF0 rule that adds 0.5 to the mean of dimension 0 for "*-a+*", from state 2 on, which
// is state index 0.
TEST_F(HmmVoiceRecord, ItsRulesChangeTheValuesOfMatchingStates) {
    ASSERT_TRUE(Load(TestVoiceWriter().Build()));
    const HmmVoiceModifier& rule = *voice_.GetStream(0).GetModifiers()[0];
    std::vector<double> values(fixtures::kLf0PdfSize, 1.0);
    ASSERT_TRUE(rule.Modify(fixtures::PdfInfoOf("a", 0).contexts, 0, 0, values.data()));
    EXPECT_EQ(values[0], 1.5);
    // The rule covers dimension 0 alone, so the neighbouring value has to keep its 1.0.
    EXPECT_EQ(values[1], 1.0);
    // Modify returns true for "k" as well, although the pattern does not match and the value stays
    // at 1.5. Its result must not be read as "a rule was applied".
    ASSERT_TRUE(rule.Modify(fixtures::PdfInfoOf("k", 0).contexts, 0, 0, values.data()));
    EXPECT_EQ(values[0], 1.5);
}

// Compares the bytes of a second store with those of the first, then queries the copy, so that the
// form is shown to give a working voice and not just a stable one.
TEST_F(HmmVoiceRecord, TheStoredFormRoundTripsByteForByte) {
    ASSERT_TRUE(Load(TestVoiceWriter().Build()));
    const std::vector<uint8_t> first = FormOf(voice_);
    MemoryStream stream;
    fixtures::FillStream(stream, first);
    HmmVoice copy(analyzer_);
    copy.FromStream(stream);
    EXPECT_EQ(FormOf(copy), first);
    EXPECT_EQ(copy.GetStream(0).GetPdfModel().GetPdfIndex(fixtures::PdfInfoOf("a", 0))[0], 200.0f);
    EXPECT_EQ(copy.GetVoiceType(), 2);
}

TEST_F(HmmVoiceRecord, AStoredFormWithARuleOutsideItsPdfsIsRefused) {
    ASSERT_TRUE(Load(TestVoiceWriter().Build()));
    std::vector<uint8_t> form = FormOf(voice_);
    // Patch the last dimension of the MGC rule (2 dimensions, 4 values) to 4:
    // it sits 5 bytes before the stored option map of the last stream.
    HmmVoice reference(analyzer_);
    const std::string marker = "GAMMA";
    // Takes the first "GAMMA" in the form as the option key of the MGC stream. A test voice that
    // stores this text any earlier would make the patch below hit the wrong bytes.
    auto at = std::search(form.begin(), form.end(), marker.begin(), marker.end());
    ASSERT_NE(at, form.end());
    // Map: u64 count, u32 length + "ALPHA", u32 length + "0.55", u32 length + "GAMMA".
    const size_t mapStart = static_cast<size_t>(at - form.begin()) - 4 - 4 - 4 - 5 - 4 - 8;
    // Steps back over one byte and then over the u32 itself. The rule's range is 3 to 3, and 4 is
    // the first index outside the four values.
    const size_t lastDimension = mapStart - 1 - 4;
    fixtures::PatchU32(form, lastDimension, 4);
    MemoryStream stream;
    fixtures::FillStream(stream, form);
    EXPECT_THROW(reference.FromStream(stream), StreamException);
    // The refused form must not leave streams behind in the voice, even though the error comes
    // late, in the last stream.
    EXPECT_EQ(reference.GetStreamCount(), 0u);
}

// All these defects have to end in a false result. An exception would fail the test too, since
// Load passes it on.
TEST_F(HmmVoiceRecord, BrokenRecordsFailToLoad) {
    struct Case {
        const char* what;
        std::string record;
    };
    // Makes a fresh writer for each case, because the writer's methods change the object they are
    // called on.
    const auto voice = [] { return TestVoiceWriter(); };
    // For cases that cut or patch the finished text. "[GLOBAL]" and its line feed are nine
    // characters, hence the substr(9) below.
    const std::string good = voice().Build();
    // Record and Position are not interchangeable here. A second Record call under a known name
    // adds a range to that name's line, which gives "two tree ranges", while Position writes a
    // separate line, which gives "a repeated position name". The case of the leaf past its PDFs
    // keeps the total at four and only moves the counts from 2, 1, 1 to 1, 2, 1, so the record
    // size still fits and just "pdf_2" of the first tree is out of reach. Rule dimensions count
    // from 0, so 2 is already outside a vector of length 2.
    const Case cases[] = {
        {"a carriage return after [GLOBAL]", "[GLOBAL]\r\n" + good.substr(9)},
        {"an empty line before [GLOBAL]", "\n" + good},
        {"no streams", voice().ReplaceGlobal("NUM_STREAMS", "NUM_STREAMS:0").Build()},
        {"no frame period", voice().ReplaceGlobal("FRAME_PERIOD", "HTS_VOICE_VERSION:1.0").Build()},
        {"a global line without colon", voice().Global("SAMPLING_FREQUENCY").Build()},
        {"an unknown global key", voice().Global("VOICE_NAME:x").Build()},
        {"a blank global line", voice().Global("   ").Build()},
        {"two names for three streams", voice().ReplaceGlobal("NUM_STREAMS", "NUM_STREAMS:3").Build()},
        {"an unknown stream key", voice().Stream("NUM_DIMENSIONS[MGC]:2").Build()},
        {"a stream line without colon", voice().Stream("IS_MSD[MGC]").Build()},
        {"a bracket not closed before the colon", voice().Stream("IS_MSD[MGC:1").Build()},
        {"an empty stream key", voice().Stream(":1").Build()},
        {"a blank stream line", voice().Stream(" ").Build()},
        {"an option without =", voice().Stream("OPTION[LF0]:ALPHA").Build()},
        {"a repeated option key", voice().Stream("OPTION[MGC]:ALPHA=0.6").Build()},
        {"a malformed modification rule", voice().Stream("USE_VOICE_MODIFICATION[LF0][2][0][0][MEAN]:*,1").Build()},
        {"a modification line without target", voice().Stream("USE_VOICE_MODIFICATION:x").Build()},
        {"a rule past the means and variances",
         voice().Stream("USE_VOICE_MODIFICATION[MGC][-][-][2][VARIANCE][ADD]:*,1").Build()},
        {"a duration rule past the vector",
         voice().Stream("USE_VOICE_MODIFICATION[DUR][-][-][3][VARIANCE][ADD]:*,1").Build()},
        {"an open range read before the stream has dimensions",
         voice()
             .ReplaceStream("VECTOR_LENGTH[LF0]", "USE_VOICE_MODIFICATION[LF0][-][-][-][MEAN][ADD]:*,1")
             .Stream("VECTOR_LENGTH[LF0]:1")
             .Build()},
        {"END before START", voice().Position("OTHER:5-4").Build()},
        {"a range without END", voice().Position("OTHER:5").Build()},
        {"a range outside the data", voice().Position("OTHER:0-100000").Build()},
        {"a repeated position name", voice().Position("STREAM_PDF[MGC]:0-3").Build()},
        {"a position line without colon", voice().Position("OTHER 0-1").Build()},
        {"two window ranges for three windows", voice()
                                                    .Without("STREAM_WIN[LF0]")
                                                    .Record("STREAM_WIN[LF0]", "1 1\n")
                                                    .Record("STREAM_WIN[LF0]", "1 1\n")
                                                    .Build()},
        {"a window of no coefficients", voice().Without("STREAM_WIN[MGC]").Record("STREAM_WIN[MGC]", "0\n").Build()},
        {"two tree ranges", voice().Record("STREAM_TREE[MGC]", fixtures::kThreeStateTrees).Build()},
        {"no PDF record", voice().Without("STREAM_PDF[MGC]").Build()},
        {"a duration PDF without tree", voice().Without("DURATION_TREE").Build()},
        {"an available-range model without PDF", voice().Without("AVAILABLE_RANGE_PDF[LF0]").Build()},
        {"a leaf past the PDFs of its tree",
         voice()
             .Without("STREAM_PDF[MGC]")
             .Record("STREAM_PDF[MGC]",
                     fixtures::PdfRecord({1, 2, 1}, fixtures::NumberedPdfs(4, fixtures::kMgcPdfSize)))
             .Build()},
        {"no [DATA] section", good.substr(0, good.find("[DATA]"))},
        {"no [POSITION] section", good.substr(0, good.find("[POSITION]"))},
        {"no [STREAM] section", good.substr(0, good.find("[STREAM]"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Load(c.record));
    }
}

// A line the failure cut off, even a whole closing header, must not be taken.
TEST_F(HmmVoiceRecord, AStreamThatFailsInItsSectionsFailsTheLoad) {
    const std::string record = TestVoiceWriter().Build();
    struct Case {
        const char* what;
        // Number of leading record bytes that can be read before the input fails.
        size_t good;
    };
    // Each cut leaves text that would look usable if the failure went unnoticed: a whole header
    // that lacks only its line feed, the "4" of 48000, or the first three letters of a position
    // name.
    const Case cases[] = {
        {"after the first header", std::string("[GLOBAL]").size()},
        {"inside a global number", record.find("SAMPLING_FREQUENCY:") + std::string("SAMPLING_FREQUENCY:").size() + 1},
        {"at the line feed of [STREAM]", record.find("[STREAM]") + std::string("[STREAM]").size()},
        {"inside a position line", record.find("[POSITION]") + std::string("[POSITION]").size() + 4},
        {"at the line feed of [DATA]", record.find("[DATA]") + std::string("[DATA]").size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingRandomAccessInput broken(record, c.good);
        EXPECT_FALSE(voice_.Load(broken));
    }
    // The counterpart: with the limit beyond the end of the record, the same kind of input loads.
    // The failures above thus come from the cut and not from the input class.
    FailingRandomAccessInput whole(record, record.size() + 1);
    EXPECT_TRUE(voice_.Load(whole));
}

// Numbers that cannot be converted are not reported as false: the exception leaves Load, so a
// caller has to be ready for both. 99999999999 is a proper number but exceeds the 32-bit maximum
// of 4294967295.
TEST_F(HmmVoiceRecord, MalformedNumbersRaiseTheConversionErrors) {
    EXPECT_THROW(Load(TestVoiceWriter().ReplaceGlobal("FRAME_PERIOD", "FRAME_PERIOD:x").Build()),
                 std::invalid_argument);
    EXPECT_THROW(Load(TestVoiceWriter().Position("OTHER:a-1").Build()), std::invalid_argument);
    EXPECT_THROW(Load(TestVoiceWriter().ReplaceStream("VECTOR_LENGTH[MGC]", "VECTOR_LENGTH[MGC]:99999999999").Build()),
                 std::out_of_range);
}

TEST_F(HmmVoiceRecord, AcceptedLinesThatChangeNothingOrLittle) {
    struct Case {
        const char* what;
        HmmVoiceRecordWriter writer;
        uint8_t smoothingType;
    };
    // The type is kept in 8 bits, so 300 becomes 300 - 256 = 44. The empty type has to give 0
    // although the case before it loaded a 1 into the same voice. "OTHER:0-0" is a range of one
    // byte, because END is inclusive.
    const Case cases[] = {
        {"ignored global and stream keys",
         TestVoiceWriter().Global("GV_OFF_CONTEXT:x").Global("FORCED_SHIFT:1").Stream("USE_GV[LF0]:1"), 1},
        {"an empty smoothing type", TestVoiceWriter().ReplaceStream("SMOOTHING_TYPE", "SMOOTHING_TYPE:"), 0},
        {"a smoothing type kept in 8 bits", TestVoiceWriter().ReplaceStream("SMOOTHING_TYPE", "SMOOTHING_TYPE:300"),
         44},
        {"a vector length of an unknown stream", TestVoiceWriter().Stream("VECTOR_LENGTH[BAP]:5"), 1},
        {"a vector length without stream name", TestVoiceWriter().Stream("VECTOR_LENGTH:5"), 1},
        {"an empty stream value", TestVoiceWriter().Stream("NUM_WINDOWS[LF0]:"), 1},
        {"a rule for an unknown stream",
         TestVoiceWriter().Stream("USE_VOICE_MODIFICATION[BAP][2][0][0][MEAN][ADD]:*,1"), 1},
        {"two commas between stream names", TestVoiceWriter().ReplaceGlobal("STREAM_TYPE", "STREAM_TYPE:LF0,,MGC"), 1},
        {"an unused one-byte record and blank position lines",
         TestVoiceWriter().Position("OTHER:0-0").Position("   ").Position("\t"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load(c.writer.Build()));
        EXPECT_EQ(voice_.GetSmoothingType(), c.smoothingType);
        // The stray vector lengths of 5 must not reach LF0. The name check below shows that the
        // empty name between two commas does not count as a stream.
        EXPECT_EQ(voice_.GetStream(0).GetVectorLength(), 1u);
        EXPECT_EQ(voice_.GetStream(1).GetName(), "MGC");
    }
}

TEST_F(HmmVoiceRecord, RangesCountFromTheByteAfterTheDataLine) {
    // Pad the comment so that the line feed of "[DATA]" is record byte 1,999.
    HmmVoiceRecordWriter writer = TestVoiceWriter();
    // Index of the line feed itself, six characters after the bracket. It has to be at most 1999,
    // or the unsigned subtraction below wraps around.
    const size_t length = writer.Build().find("[DATA]\n") + 6;
    const std::string comment = "COMMENT:made by the tests";
    writer.ReplaceGlobal("COMMENT", comment + std::string(1999 - length, 'x'));
    const std::string record = writer.Build();
    ASSERT_EQ(record.find("[DATA]\n") + 6, 1999u);
    ASSERT_TRUE(Load(record));
    // DURATION_PDF is the first record, so its range starts at 0, here record byte 2,000. A start
    // that is off by one would shift the count and all the values.
    EXPECT_EQ(voice_.GetDuration().GetDurationModel().GetPdfIndex(fixtures::PdfInfoOf("k", 0))[0], 100.0f);
}

TEST_F(HmmVoiceRecord, VoiceTypesFollowTheFullContextFormat) {
    struct Case {
        const char* format;
        const char* version;
        int type;
    };
    // Format and version are compared as text: "2.00" is not "2.0" and gives type 1. The format
    // has to match as a whole, so "HTS_TTSX" gives 0 and not the 3 of "HTS_TTS".
    const Case cases[] = {
        {"", "2.0", 0},        {"HTS_SVSS", "2.0", 2}, {"HTS_SVSS", "2.00", 1}, {"HTS_SVSS", "", 1},
        {"HTS_TTS", "1.0", 3}, {"HTS_TTS_JPN", "", 4}, {"HTS_TTSX", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.version);
        ASSERT_TRUE(Load(TestVoiceWriter()
                             .ReplaceGlobal("FULLCONTEXT_FORMAT", std::string("FULLCONTEXT_FORMAT:") + c.format)
                             .ReplaceGlobal("FULLCONTEXT_VERSION", std::string("FULLCONTEXT_VERSION:") + c.version)
                             .Build()));
        EXPECT_EQ(voice_.GetVoiceType(), c.type);
    }
}

namespace {

// Lays out a set: a one-byte voice count, then for each voice a u64 length and its text. The count
// limits a set made here to 255 records.
std::vector<uint8_t> VoiceSetRecord(const std::vector<std::string>& records) {
    fixtures::FormBuilder form;
    form.U8(static_cast<uint8_t>(records.size()));
    for (const std::string& record : records) form.U64(record.size()).Text(record);
    return form.Bytes();
}

// Like the fixture's Load, it returns the result and lets exceptions pass.
bool LoadSet(HmmVoiceSet& set, const LabelAnalyzer& analyzer, const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    fixtures::FillStream(stream, bytes);
    return set.Load(analyzer, stream);
}

}  // namespace

TEST(HmmVoiceSet, ReadsEveryVoiceOfTheSetRecord) {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    HmmVoiceSet set;
    ASSERT_TRUE(LoadSet(set, analyzer, VoiceSetRecord({TestVoiceWriter().Build(), TestVoiceWriter().Build()})));
    EXPECT_EQ(set.GetVoiceCount(), 2u);
    EXPECT_EQ(set.GetVoice(1).GetStreamCount(), 2u);
}

// A count of zero is a valid set and loads, but it has no default voice: even index 0 raises the
// range error.
TEST(HmmVoiceSet, AnEmptySetHasNoVoiceZero) {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    HmmVoiceSet set;
    ASSERT_TRUE(LoadSet(set, analyzer, VoiceSetRecord({})));
    EXPECT_EQ(set.GetVoiceCount(), 0u);
    EXPECT_EQ(ErrorOf([&] { set.GetVoice(0); }), "HmmVoiceSet::GetVoice() Voice index is out of range.");
}

// The second record fails on its carriage return. The load gives false, yet the first voice stays
// in the set, so a false result does not mean an empty set.
TEST(HmmVoiceSet, AFailingVoiceEndsTheLoadAndKeepsTheOnesBefore) {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    HmmVoiceSet set;
    EXPECT_FALSE(LoadSet(set, analyzer, VoiceSetRecord({TestVoiceWriter().Build(), "[GLOBAL]\r\n"})));
    EXPECT_EQ(set.GetVoiceCount(), 1u);
}

TEST(HmmVoiceSet, ARecordCutShortIsAStreamError) {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    HmmVoiceSet set;
    std::vector<uint8_t> bytes = VoiceSetRecord({TestVoiceWriter().Build()});
    // The length prefix now promises one byte more than the stream holds. That raises an
    // exception, unlike a complete record with bad contents, which gives false.
    bytes.resize(bytes.size() - 1);
    EXPECT_THROW(LoadSet(set, analyzer, bytes), StreamException);
}
