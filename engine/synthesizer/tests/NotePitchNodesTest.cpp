/*
 * Checks the path from note names to pitch values, and the nodes that shift or restyle those
 * values frame by frame. Labels and timings are built from short lists, one length per phoneme,
 * and hung on a matrix source; the node under test is then opened and read to its end, mostly in
 * blocks whose borders do not match the phonemes. Expected values are worked out separately, by a
 * plain reference function, a ramp formula or a second generator that has no earlier label behind
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/InterpolationRatio.h"
#include "engine/synthesizer/LabelBasedParameterShifter.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/LabelLogF0Generator.h"
#include "engine/synthesizer/NoteName.h"
#include "engine/synthesizer/ParameterChangerAccordingToStyle.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextLabel;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::RatioTable;
using nwsinger2::testing::StateTiming;

namespace {

// Column `column` of every frame, read in reads of readSize.
std::vector<double> ReadNoteColumn(IRandomAccessParameter<double>& node, uint64_t readSize, uint64_t dimension,
                               uint64_t column = 0) {
    std::vector<double> values;
    for (;;) {
        GeneratedParameters<double> block(readSize, dimension);
        const uint64_t n = node.Read(readSize, block);
        for (uint64_t i = 0; i < n; ++i) values.push_back(block.GetVector(i)[column]);
        // Only an empty read ends the loop, so a short block is followed by one more read. The
        // node is left at its end, and a second call gives nothing unless the source is sought
        // back.
        if (n == 0) return values;
    }
}

Matrix<double> Constant(uint64_t frames, uint64_t dimension, double value) {
    Matrix<double> matrix(frames, dimension);
    for (uint64_t f = 0; f < frames; ++f) {
        for (uint64_t c = 0; c < dimension; ++c) matrix(f, c) = value;
    }
    return matrix;
}

// Set up for context 0, the one context that labels from OfNames carry. An extractor without this
// setup makes Open() fail, as a test below shows.
LabelContextExtractor FirstContext() {
    LabelContextExtractor extractor;
    extractor.Set(0, "x");
    return extractor;
}

}  // namespace

TEST(ParseNoteName, ReadsPitchClassAndOctave) {
    // The note number is pitch class + 12 * octave: A4 is 9 + 48 = 57 and Gb10 is 6 + 120 = 126. A
    // name without digits counts as octave 0, so B gives 11, and text that starts with no known
    // name gives -1 rather than throwing.
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {"C0", 0}, {"A4", 57}, {"C4", 48}, {"Db3", 37}, {"D3", 38}, {"Bb2", 34}, {"B", 11},
        {"Gb10", 126}, {"xx", -1}, {"", -1}, {"c4", -1}, {"H2", -1},
    };
    for (const auto& [text, note] : cases) EXPECT_EQ(ParseNoteName(text), note) << text;
}

TEST(ParseNoteName, RefusesOctavesThatAreNoNumber) {
    EXPECT_THROW(ParseNoteName("Ax"), std::invalid_argument);
    // This octave fits 64 bits but not 32, the next fits neither; both must end in the same kind
    // of error.
    EXPECT_THROW(ParseNoteName("A99999999999"), std::out_of_range);
    EXPECT_THROW(ParseNoteName("A99999999999999999999999"), std::out_of_range);
}

namespace {

// A note name read as the standard string conversions read its octave.
int64_t PlainNoteNumber(const std::string& text) {
    if (text.empty()) return -1;
    // Each flat stands before the natural that begins with the same letter, since the first match
    // wins: with D ahead of Db, "Db4" would match D and fail on "b4". There is no Cb or Fb, so
    // "Cb4" matches C and fails in that way.
    const char* const names[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    for (int64_t pitchClass = 0; pitchClass < 12; ++pitchClass) {
        const std::string name = names[pitchClass];
        if (text.compare(0, name.size(), name) != 0) continue;
        const std::string rest = text.substr(name.size());
        if (rest.empty()) return pitchClass;
        // std::stoul skips leading blanks, takes a sign and stops at the first character that is
        // no digit. So "A 4" and "A4x" both give 57, and "A0x10" gives 9 because reading stops
        // after the 0.
        const unsigned long octave = std::stoul(rest);
        // Where unsigned long has 64 bits, octaves above 32 bits get this far and need the check.
        // "A-1" is one of them, as std::stoul wraps -1 round to the largest value.
        if (octave > 0xFFFFFFFFul) throw std::out_of_range("octave");
        return pitchClass + 12 * static_cast<int64_t>(octave);
    }
    return -1;
}

// Turns a result or an error into text, so one comparison covers both the number and the kind of
// exception. Other exceptions pass through and fail the test.
template <typename Read>
std::string OutcomeOfNoteName(Read read) {
    try {
        return std::to_string(read());
    } catch (const std::invalid_argument&) {
        return "invalid";
    } catch (const std::out_of_range&) {
        return "out of range";
    }
}

}  // namespace

TEST(ParseNoteName, ReadsOctavesAsTheStandardConversionDoes) {
    // The two texts with a zero byte give their length explicitly, since a plain literal would end
    // at that byte. Their literals are split because "\04" would be read as one octal escape. The
    // first has no digits before the zero byte and is invalid; the second reads as A4.
    const std::vector<std::string> texts = {
        "A4", "A04", "A004", "Ab4", "Abb4", "A 4", "A+4", "A-1", "A-0", "A4x", "A4.5", "A0x10", "C123456789",
        "C1234567890", "C4294967295", "C4294967296", "C18446744073709551615", "C18446744073709551616", "Bb",
        "B b4", "Gb-", "E", "Eb", "Fb4", "Cb4", "C#4", "Db4", "D4", "Ebb", "F4", "Gb4", "G4", "Bbb", "H4", "b4", std::string("A\0" "4", 3), std::string("A4\0" "5", 4), " A4", "a4",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(OutcomeOfNoteName([&] { return ParseNoteName(text); }),
                  OutcomeOfNoteName([&] { return PlainNoteNumber(text); }))
            << "\"" << text << "\"";
    }
}

TEST(NoteLogF0, A4IsLn440) {
    EXPECT_NEAR(NoteLogF0(57), std::log(440.0), 1e-12);
    // Note 0 lies 57 semitones under A4: 440 / 2^(57/12) is about 16.35.
    EXPECT_NEAR(NoteLogF0(0), std::log(16.351597831287414), 1e-12);
}

namespace {

// Ties a label, a timing and a source of constant frames together, with one note and one length
// per phoneme. The holder points at the label and the source at the holder, so a rig must stay
// where it was built and outlive the generators that read from it.
struct NoteRig {
    NoteRig(const std::vector<std::string>& notes, const std::vector<uint32_t>& lengths, uint64_t dimension = 2)
        : label(ContextLabel::OfNames(notes)), timing(StateTiming::OfPhonemes(lengths)),
          source(Constant(Total(lengths), dimension, 0.0), &holder) {
        holder.SetLabel(&label);
    }
    static uint64_t Total(const std::vector<uint32_t>& lengths) {
        uint64_t total = 0;
        for (uint32_t length : lengths) total += length;
        return total;
    }

    ContextLabel label;
    StateTiming timing;
    // Declared ahead of the source, which takes its address while being constructed.
    LabelHolder holder;
    MatrixParameterReader<double> source;
};

}  // namespace

TEST(LabelLogF0Generator, WritesTheNotePitchAndRaisesLowNotes) {
    NoteRig rig({"A4", "C0", "xx"}, {3, 2, 2});
    LabelLogF0Generator generator(&rig.source, &rig.timing, FirstContext());
    ASSERT_TRUE(generator.Open());
    // The 7 frames come as blocks of 4 and 3, so the C0 phoneme at frames 3 and 4 is split between
    // two reads.
    const std::vector<double> values = ReadNoteColumn(generator, 4, 2);
    ASSERT_EQ(values.size(), 7u);
    for (int f = 0; f < 3; ++f) EXPECT_NEAR(values[f], std::log(440.0), 1e-12);
    // Frames 3 and 4 are C0 raised to the minimum; frames 5 and 6 are a rest that holds the raised
    // value, not the original pitch.
    for (int f = 3; f < 7; ++f) EXPECT_DOUBLE_EQ(values[f], kMinimumNoteLogF0);
}

TEST(LabelLogF0Generator, DrawsAStraightLineAcrossRestsAndHoldsTheEnds) {
    NoteRig rig({"xx", "A4", "xx", "xx", "A5", "xx"}, {2, 3, 2, 2, 3, 2});
    LabelLogF0Generator generator(&rig.source, &rig.timing, FirstContext());
    ASSERT_TRUE(generator.Open());
    // The first read stops at frame 4, so the second starts inside the gap and must already know
    // the pitch of the note that ends it.
    const std::vector<double> values = ReadNoteColumn(generator, 5, 2);
    ASSERT_EQ(values.size(), 14u);
    const double a4 = std::log(440.0);
    const double a5 = std::log(880.0);
    // The rests span frames 5-8; the line runs from frame 4 (A4) to frame 9 (A5).
    const std::vector<double> expected = {a4, a4, a4, a4, a4,
                                          a4 + 1 * (a5 - a4) / 5, a4 + 2 * (a5 - a4) / 5,
                                          a4 + 3 * (a5 - a4) / 5, a4 + 4 * (a5 - a4) / 5,
                                          a5, a5, a5, a5, a5};
    // The two rests in a row form one gap. From frame 4 to frame 9 there are 5 steps, so frame 5
    // has moved by one fifth of the octave. The rests at either end have a note on one side only
    // and take its pitch unchanged.
    for (size_t f = 0; f < expected.size(); ++f) EXPECT_NEAR(values[f], expected[f], 1e-12) << f;
}

TEST(LabelLogF0Generator, LeavesEverythingUnvoicedWithoutNotes) {
    NoteRig rig({"xx", "xx"}, {2, 2});
    LabelLogF0Generator generator(&rig.source, &rig.timing, FirstContext());
    ASSERT_TRUE(generator.Open());
    // With no note anywhere there is no pitch to hold, so the zeros of the source are replaced by
    // the marker.
    EXPECT_EQ(ReadNoteColumn(generator, 3, 2), std::vector<double>(4, NoValue));

    NoteRig plain({"xx", "A4"}, {2, 2});
    LabelLogF0Generator noInterpolation(&plain.source, &plain.timing, FirstContext());
    noInterpolation.SetInterpolation(false);
    ASSERT_TRUE(noInterpolation.Open());
    // With interpolation on, this leading rest would take the pitch of the A4 after it.
    EXPECT_EQ(ReadNoteColumn(noInterpolation, 4, 2)[0], NoValue);
}

TEST(LabelLogF0Generator, RefusesToOpenWithoutExtractorOrLabelAndChecksTheBlock) {
    NoteRig rig({"A4"}, {2});
    LabelLogF0Generator invalid(&rig.source, &rig.timing, LabelContextExtractor());
    EXPECT_FALSE(invalid.Open());

    LabelLogF0Generator generator(&rig.source, &rig.timing, FirstContext());
    // The label is taken away after construction, so Open() has to ask for it anew rather than
    // rely on what the constructor saw.
    rig.holder.SetLabel(nullptr);
    EXPECT_FALSE(generator.Open());
    GeneratedParameters<double> block(1, 2);
    EXPECT_EQ(ErrorOf([&] { generator.Read(1, block); }), "LabelLogF0Generator::Read() Label is nullptr.");

    NoteRig bad({"Ax"}, {2});
    LabelLogF0Generator throwing(&bad.source, &bad.timing, FirstContext());
    // The error comes out of Open(), which means that note names are parsed there and not at the
    // first read.
    EXPECT_THROW(throwing.Open(), std::invalid_argument);
}

namespace {

// Shift s of each frame where the shift steps from 0 to `shift` across the
// window [begin, end] around a boundary.
std::vector<double> Ramp(uint64_t frames, double shift, int begin, int end) {
    std::vector<double> values(frames);
    for (int f = 0; f < static_cast<int>(frames); ++f) {
        // The weight is clamped to 0 before the window and 1 after it; end must be greater than
        // begin. For the window 6 to 14 and a shift of 0.5, frame 6 gives 1.0, frame 10 gives 1.25
        // and frame 14 gives 1.5. The base of 1.0 matches the constant source used with it.
        const double w = std::min(1.0, std::max(0.0, static_cast<double>(f - begin) / (end - begin)));
        values[f] = 1.0 + w * shift;
    }
    return values;
}

// The labels of the shifter tests carry their shift as text in context 0, so OfNames({"0", "0.5"})
// means no shift and then half a unit. std::stod throws on text that is no number.
double ShiftOfContext(const ILabel& label, uint64_t entry) {
    return std::stod(label.GetContexts(entry).Get(0));
}

}  // namespace

TEST(LabelBasedParameterShifter, RampsTheShiftAcrossPhonemeBoundaries) {
    struct Case {
        std::vector<uint32_t> lengths;
        int begin;
        int end;
    };
    // Equal phonemes: 4 frames either side; a 3-frame phoneme after a 5-frame
    // one: 3 frames before, 1 after.
    const std::vector<Case> cases = {{{10, 10}, 6, 14}, {{5, 3}, 2, 6}, {{2, 2}, 1, 3}};
    for (const Case& c : cases) {
        ContextLabel label = ContextLabel::OfNames({"0", "0.5"});
        StateTiming timing = StateTiming::OfPhonemes(c.lengths);
        LabelHolder holder;
        holder.SetLabel(&label);
        const uint64_t frames = c.lengths[0] + c.lengths[1];
        MatrixParameterReader<double> source(Constant(frames, 1, 1.0), &holder);
        LabelBasedParameterShifter shifter(&source, &timing, ShiftOfContext, 0);
        ASSERT_TRUE(shifter.Open());
        // Reads of 3 frames cut through the ramps, so the weight has to come from the frame's
        // place in the song and not from its place in the block.
        const std::vector<double> values = ReadNoteColumn(shifter, 3, 1);
        // For lengths {5, 3} the window is 2 to 6: frame 4 has weight 2 / 4 and value 1.25, and
        // frame 7, past the window, has the full 1.5.
        const std::vector<double> expected = Ramp(frames, 0.5, c.begin, c.end);
        ASSERT_EQ(values.size(), expected.size());
        for (size_t f = 0; f < frames; ++f) EXPECT_NEAR(values[f], expected[f], 1e-12) << c.lengths[0] << " " << f;
    }
}

TEST(LabelBasedParameterShifter, AddsEqualShiftsPlainlyAndSkipsUnvoicedFrames) {
    ContextLabel label = ContextLabel::OfNames({"0.25", "0.25"});
    StateTiming timing = StateTiming::OfPhonemes({3, 3});
    LabelHolder holder;
    holder.SetLabel(&label);
    Matrix<double> frames = Constant(6, 2, 1.0);
    // Frame 2 is the last before the boundary; its marker must come through as it is, without 0.25
    // added.
    frames(2, 0) = NoValue;
    MatrixParameterReader<double> source(frames, &holder);
    LabelBasedParameterShifter shifter(&source, &timing, ShiftOfContext, 0);
    ASSERT_TRUE(shifter.Open());
    EXPECT_EQ(ReadNoteColumn(shifter, 4, 2), (std::vector<double>{1.25, 1.25, NoValue, 1.25, 1.25, 1.25}));
    // The first pass ran the source to its end. Seeking the source itself is enough, as the
    // shifter reads on from wherever it stands. Column 1 is not the shifted one and must still be
    // 1.0.
    source.Seek(0, FROM_BEGIN);
    EXPECT_EQ(ReadNoteColumn(shifter, 4, 2, 1), std::vector<double>(6, 1.0));
}

TEST(LabelBasedParameterShifter, ChecksColumnBeforeReadingAndNeedsALabel) {
    StateTiming timing = StateTiming::OfPhonemes({3});
    LabelHolder holder;
    MatrixParameterReader<double> source(Constant(3, 1, 1.0), &holder);
    // Column 1 does not exist in blocks of one column, which is what the first check is about.
    LabelBasedParameterShifter shifter(&source, &timing, ShiftOfContext, 1);
    GeneratedParameters<double> block(1, 1);
    EXPECT_EQ(ErrorOf([&] { shifter.Read(1, block); }),
              "LabelBasedParameterShifter::Read() Dimension of parameters is wrong.");
    // The refused read must not consume frames of the source.
    EXPECT_EQ(source.reads, 0);
    EXPECT_EQ(ErrorOf([&] { shifter.GetLabel(); }), "LabelBasedParameterShifter::GetLabel() Label is nullptr.");

    source.openResult = false;
    EXPECT_FALSE(shifter.Open());
    // A source that refuses to open is still closed, once.
    EXPECT_EQ(source.closes, 1);
}

TEST(ParameterChangerAccordingToStyle, MixesStyleValuesPerFrame) {
    struct Case {
        int32_t mode;
        std::vector<double> values;
        std::vector<double> ratios;
        std::vector<double> expected;
    };
    // Columns 1 and 2 change; column 3 is beyond the frame; a missing style
    // value counts as 1 when multiplying and 0 when adding.
    const std::vector<Case> cases = {
        {2, {0.5}, {1.0, 0.0}, {2.0, 1.0, NoValue}},
        {2, {0.5}, {0.0, 1.0}, {2.0, 2.0, NoValue}},
        {1, {0.5, 1.5}, {0.5, 0.5}, {2.0, 3.0, NoValue}},
        {1, {0.5}, {0.0, 1.0}, {2.0, 2.0, NoValue}},
        {0, {0.5}, {1.0, 0.0}, {2.0, 2.0, NoValue}},
    };
    // Mode 2 multiplies by the mix: ratios {1, 0} give 2.0 * 0.5 = 1.0, and {0, 1} pick the
    // missing style and leave 2.0. Mode 1 adds it: 0.5 * 0.5 + 0.5 * 1.5 = 1.0 makes 3.0. Mode 0
    // changes nothing. The unvoiced marker stays in each mode.
    for (const Case& c : cases) {
        MatrixParameterReader<double> source(MakeMatrix<double>({{2.0, 2.0, NoValue}}));
        RatioTable ratios(2, {c.ratios});
        ParameterChangerAccordingToStyle changer(&source, &ratios);
        changer.SetParameters(c.mode, c.values, 1, 4);
        GeneratedParameters<double> block(1, 3);
        ASSERT_EQ(changer.Read(1, block), 1u);
        EXPECT_EQ(std::vector<double>(block.GetVector(0), block.GetVector(0) + 3), c.expected) << c.mode;
    }
}

TEST(ParameterChangerAccordingToStyle, FailsWhenAFrameHasNoRatios) {
    MatrixParameterReader<double> source(MakeMatrix<double>({{2.0}, {2.0}}));
    // One row of ratios for two frames, so the second frame of the read has none and the whole
    // read fails.
    RatioTable ratios(1, {{1.0}});
    ParameterChangerAccordingToStyle changer(&source, &ratios);
    changer.SetParameters(1, {1.0}, 0, 1);
    GeneratedParameters<double> block(2, 1);
    EXPECT_EQ(ErrorOf([&] { changer.Read(2, block); }), "Cannot get interpolation ratio.");
}

// The style mix as the graph gives it: the song's global mix, with the user's
// per-frame weights over it, past the end of the timing no mix at all.
TEST(ParameterChangerAccordingToStyle, FollowsTheSongsStyleMixFrameByFrame) {
    StateTiming timing = StateTiming::OfPhonemes({2, 2});
    GlobalInterpolationRatio global;
    // Weights 1 and 3 act as shares of 0.25 and 0.75.
    ASSERT_TRUE(global.SetRatios({1.0, 3.0}));
    InterpolationRatio ratio(&global, &timing);
    constexpr double kKeep = InterpolationRatio::kNotOverridden;
    // The table has two weights per frame. Frames 0 and 1 keep the global mix, frame 2 takes the
    // first style alone, and frame 3 lies past the table and falls back to the global mix.
    ratio.SetOverrideTable({kKeep, kKeep, kKeep, kKeep, 1.0, 0.0});
    // The source has one frame more than the timing, so the last read finds a frame but no mix for
    // it.
    MatrixParameterReader<double> source(Constant(5, 1, 0.0));
    ParameterChangerAccordingToStyle changer(&source, &ratio);
    changer.SetParameters(ParameterChangerAccordingToStyle::kAdd, {0.4, -0.4}, 0, 1);
    GeneratedParameters<double> block(4, 1);
    ASSERT_EQ(changer.Read(4, block), 4u);
    // The global mix adds 0.1 - 0.3 = -0.2, and the overridden frame adds 0.4.
    const std::vector<double> expected = {0.25 * 0.4 - 0.75 * 0.4, 0.25 * 0.4 - 0.75 * 0.4, 0.4,
                                          0.25 * 0.4 - 0.75 * 0.4};
    for (uint64_t f = 0; f < 4; ++f) EXPECT_NEAR(block.GetVector(f)[0], expected[f], 1e-12) << f;
    EXPECT_EQ(ErrorOf([&] { changer.Read(1, block); }), "Cannot get interpolation ratio.");
}

// An open that throws on a note name leaves no label's values: the next edit,
// compared with the label that threw, must not take the values of the label
// read before that one, whether the failed open was to read every entry or some.
TEST(LabelLogF0Generator, AnOpenThatThrowsLeavesNoValuesToTake) {
    struct Case {
        const char* what;
        std::vector<std::string> throwing;
        // Told before the throwing open: the entries after the next are
        // those of the first label.
        bool told;
        uint64_t changedAt;
        bool closedAfterTheFailure;
    };
    const std::vector<std::string> first = {"A4", "A4", "A4", "A4"};
    const Case cases[] = {
        {"every entry read, then closed", {"Ax", "C4", "C4", "C4"}, false, 0, true},
        {"every entry read, opened again", {"Ax", "C4", "C4", "C4"}, false, 0, false},
        {"two entries read, then closed", {"C4", "Ax", "A4", "A4"}, true, 1, true},
        {"two entries read, opened again", {"C4", "Ax", "A4", "A4"}, true, 1, false},
    };
    const std::vector<uint32_t> lengths = {2, 2, 2, 2};
    for (const Case& c : cases) {
        // The next label mends the name that threw; the entries before and
        // after it are those of the label that threw.
        std::vector<std::string> next = c.throwing;
        next[c.changedAt] = "C4";
        NoteRig rig(first, lengths);
        LabelLogF0Generator kept(&rig.source, &rig.timing, FirstContext());
        // This first open reads A4 for the four entries, the values that must not turn up again
        // later.
        ASSERT_TRUE(kept.Open()) << c.what;
        kept.Close();

        const ContextLabel throwing = ContextLabel::OfNames(c.throwing);
        // The arguments are the unchanged entries at the front, those at the back and the size of
        // the label compared with. Here 4 - 1 - 1 = 2 entries at the back are unchanged, which
        // leaves the first two to be read, and the second of them throws.
        if (c.told) kept.KeepLabelReadsOutside(0, first.size() - c.changedAt - 1, first.size());
        rig.holder.SetLabel(&throwing);
        EXPECT_THROW(kept.Open(), std::invalid_argument) << c.what;
        if (c.closedAfterTheFailure) kept.Close();

        const ContextLabel nextLabel = ContextLabel::OfNames(next);
        // Compared with the label that threw, one entry differs. In the told cases this is (1, 2,
        // 4), which calls entry 0 unchanged: it is C4 in both, yet the last open that succeeded
        // read A4 there. Reusing that value would be wrong.
        kept.KeepLabelReadsOutside(c.changedAt, next.size() - c.changedAt - 1, c.throwing.size());
        rig.holder.SetLabel(&nextLabel);
        ASSERT_TRUE(kept.Open()) << c.what;

        // A generator that never saw another label gives the values to compare with.
        NoteRig freshRig(next, lengths);
        LabelLogF0Generator fresh(&freshRig.source, &freshRig.timing, FirstContext());
        ASSERT_TRUE(fresh.Open()) << c.what;
        EXPECT_EQ(ReadNoteColumn(fresh, 3, 2), ReadNoteColumn(kept, 3, 2)) << c.what;
    }
}
