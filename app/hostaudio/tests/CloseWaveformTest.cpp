/*
 * Checks that a close-up waveform drawn straight from an audio file matches, pixel for pixel, what
 * a JUCE thumbnail paints for the same view. Each comparison writes a noise file, paints a view
 * once through a new thumbnail and once through the object under test, and counts the pixels that
 * differ. That object is kept across several views while the thumbnail is replaced, so whatever it
 * remembers between draws is tested as well. Further tests cover the cases where it declines to
 * draw, the file's start and a file rewritten on disk.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <random>

#include "app/hostaudio/CloseWaveform.h"

namespace cantelo {

namespace {

constexpr double kFileRate = 44100.0;
constexpr int kFileLength = 100000;  // past six pages
// The zoom limit as well as the thumbnail's resolution: views of up to this many samples a column
// are drawn from the file, and wider ones are refused.
constexpr int kSamplesPerLevel = 512;
constexpr int kSteadyEnd = 2000;
const juce::Colour kBackdrop{0xff202830};
// Partly transparent, so a pixel painted twice gets another colour than one painted once, and the
// comparison notices it.
const juce::Colour kWave{0xcc66aaff};

juce::File CloseWaveformFolder() {
    const juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("cantelo-close-waveform");
    folder.createDirectory();
    return folder;
}

// Noise of varying loudness, some of it past full scale, some silent, ending in a steady
// level (which the silence past the end widens).
juce::File WriteNoise(const juce::String& name, int channels, int bits, unsigned seed) {
    const juce::File file = CloseWaveformFolder().getChildFile(name);
    // A JUCE file output stream appends to an existing file, so without this a second run would
    // write its data behind the old one.
    file.deleteFile();
    // The fixed seed makes a repeated run write the same noise, and different seeds give files
    // with different content.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.2f, 1.2f);
    juce::AudioBuffer<float> samples(channels, kFileLength);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < kFileLength; ++i) {
            // The loudness changes every 3000 samples: 0.3, 0.55, 0.8, then silence, repeating
            // after 12000. Sample 7000 has 7000 / 3000 = 2 and so gets 0.8.
            const float loudness = (i / 3000) % 4 == 3 ? 0.0f : 0.3f + 0.25f * static_cast<float>((i / 3000) % 4);
            samples.setSample(c, i, i >= kFileLength - kSteadyEnd ? 0.5f : loudness * noise(random));
        }
    juce::WavAudioFormat wav;
    // The writer takes over the stream and completes the WAV header when it is destroyed on
    // return, so callers get a finished file.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), kFileRate, static_cast<unsigned>(channels), bits, {}, 0));
    EXPECT_NE(writer, nullptr);
    writer->writeFromAudioSampleBuffer(samples, 0, kFileLength);
    return file;
}

struct Formats {
    Formats() { manager.registerBasicFormats(); }
    juce::AudioFormatManager manager;
};

// A thumbnail of its own, so that nothing an earlier view put in its columns is shown.
struct FreshThumbnail {
    explicit FreshThumbnail(Formats& formats, const juce::File& file)
        : thumbnail(kSamplesPerLevel, formats.manager, cache) {
        thumbnail.setSource(new juce::FileInputSource(file));
    }
    // Must stay ahead of the thumbnail, which is constructed with a reference to it.
    juce::AudioThumbnailCache cache{1};
    juce::AudioThumbnail thumbnail;
};

// One stretch of the file and where to paint it. Start and end are in seconds and may lie outside
// the file; area and clip are in unscaled image coordinates.
struct View {
    const char* what;
    double start;
    double end;
    juce::Rectangle<int> area;
    juce::Rectangle<int> clip;  // empty: none
};

constexpr int kImageWidth = 520;
constexpr int kImageHeight = 90;

// What a view paints at a display scale, through the given drawing.
template <typename Draw>
juce::Image Paint(const View& view, int scale, Draw&& draw) {
    juce::Image image(juce::Image::RGB, kImageWidth * scale, kImageHeight * scale, false);
    juce::Graphics g(image);
    // The image is created uncleared, so this fill gives each pixel a known value. It comes before
    // the clip is set, which leaves the parts outside the clip in the backdrop colour.
    g.fillAll(kBackdrop);
    // Set before the clip, so that the clip is scaled together with the drawing: at scale 2 a clip
    // from x 130 starts at pixel 260.
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    if (!view.clip.isEmpty()) g.reduceClipRegion(view.clip);
    g.setColour(kWave);
    draw(g);
    return image;
}

// Walks over the size of the first image, so both have to be painted at the same scale.
int DifferingPixels(const juce::Image& a, const juce::Image& b) {
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) ++differing;
    return differing;
}

// Counts whatever is not exactly the backdrop, including blended edge pixels.
int WavePixels(const juce::Image& image) {
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != kBackdrop) ++count;
    return count;
}

double Seconds(double samples) {
    return samples / kFileRate;
}

// The end is written as the start plus samples per column times columns, so the zoom can be read
// off directly. The file lasts about 2.27 s. The view from 2.1 s begins at sample 92610 and has
// 7390 samples left, which at 61.7 a column fill about 120 of its 500 columns; the rest lies past
// the end. The view from -0.2371 s has about 107 columns before the file.
const View kViews[] = {
    {"110 samples a column", 0.5, 0.5 + Seconds(110.0 * 500), {10, 5, 500, 80}, {}},
    {"a fraction of a sample per column", Seconds(1000.3), Seconds(1000.3 + 0.37 * 500), {10, 5, 500, 80}, {}},
    {"one level's samples a column", 0.1, 0.1 + Seconds(511.9 * 180), {0, 0, 180, 90}, {}},
    {"the file's start inside the view", -0.2371, -0.2371 + Seconds(97.3 * 500), {10, 5, 500, 80}, {}},
    {"the file's end inside the view", 2.1, 2.1 + Seconds(61.7 * 500), {10, 5, 500, 81}, {}},
    {"a clip across the middle", 0.73, 0.73 + Seconds(150.0 * 400), {20, 3, 400, 77}, {130, 0, 91, 60}},
    {"an area of odd height and offset", 1.01, 1.01 + Seconds(33.3 * 320), {101, 7, 320, 63}, {}},
};

}  // namespace

TEST(CloseWaveform, DrawsTheThumbnailsOwnPixelsWhereItReadsTheFile) {
    Formats formats;
    struct File {
        const char* what;
        int channels;
        int bits;
    };
    for (const File& kind : {File{"16-bit stereo", 2, 16}, File{"24-bit mono", 1, 24}, File{"float stereo", 2, 32}}) {
        const juce::File file = WriteNoise(juce::String("noise-") + juce::String(kind.bits) + ".wav", kind.channels,
                                           kind.bits, static_cast<unsigned>(kind.bits));
        // Shared by the 14 draws for this file, so a result that depended on an earlier view would
        // show up as a difference.
        CloseWaveform close(formats.manager, file, kSamplesPerLevel);
        for (const View& view : kViews)
            for (const int scale : {1, 2}) {
                FreshThumbnail fresh(formats, file);
                ASSERT_EQ(fresh.thumbnail.getNumChannels(), kind.channels);
                const juce::Image straight = Paint(view, scale, [&](juce::Graphics& g) {
                    fresh.thumbnail.drawChannels(g, view.area, view.start, view.end, 1.0f);
                });
                // Starts as the opposite of what is expected, so the check also fails if the
                // drawing is never called.
                bool drawn = false;
                const juce::Image kept = Paint(view, scale, [&](juce::Graphics& g) {
                    drawn = close.Draw(g, view.area, view.start, view.end, kind.channels);
                });
                EXPECT_TRUE(drawn) << kind.what << ", " << view.what;
                // Two blank images would also be equal, so the reference has to show a real
                // waveform first.
                EXPECT_GT(WavePixels(straight), 100) << kind.what << ", " << view.what;
                EXPECT_EQ(DifferingPixels(straight, kept), 0) << kind.what << ", " << view.what << ", " << scale << "x";
            }
    }
}

TEST(CloseWaveform, LeavesColumnsOfMoreSamplesThanALevelToTheThumbnail) {
    Formats formats;
    const juce::File file = WriteNoise("wide.wav", 2, 16, 7);
    CloseWaveform close(formats.manager, file, kSamplesPerLevel);
    // One sample a column above the limit of 512, where the view of 511.9 in the table is still
    // drawn.
    const View view{"513 samples a column", 0.0, Seconds(513.0 * 100), {0, 0, 100, 80}, {}};
    bool drawn = true;
    const juce::Image image =
        Paint(view, 1, [&](juce::Graphics& g) { drawn = close.Draw(g, view.area, view.start, view.end, 2); });
    EXPECT_FALSE(drawn);
    EXPECT_EQ(WavePixels(image), 0);
    // Nor is anything drawn for a thumbnail of other channels than the file's.
    juce::Image small(juce::Image::RGB, 4, 4, true);
    juce::Graphics g(small);
    // 0.001 s is about 44 samples over 4 columns, far below the zoom limit, so it is the channel
    // count of 1 against the file's 2 that makes this draw fail.
    EXPECT_FALSE(close.Draw(g, {0, 0, 4, 4}, 0.0, 0.001, 1));
}

// A view that starts before the file after one that did not: the thumbnail's first column
// keeps what the earlier view put there, the close waveform shows nothing before the file.
TEST(CloseWaveform, ShowsNothingBeforeTheFilesStartWhateverWasDrawnBefore) {
    Formats formats;
    const juce::File file = WriteNoise("start.wav", 2, 16, 11);
    CloseWaveform close(formats.manager, file, kSamplesPerLevel);
    const View earlier{"inside", 0.4, 0.4 + Seconds(100.0 * 500), {10, 5, 500, 80}, {}};
    // At 100 samples a column the first column covers samples -40 to 59. It straddles the file's
    // start and still has to stay empty.
    const View later{"before the start", -Seconds(40.0), -Seconds(40.0) + Seconds(100.0 * 500), {10, 5, 500, 80}, {}};
    // The image is dropped; this draw is there to leave the earlier view's data in the object
    // under test.
    Paint(earlier, 1, [&](juce::Graphics& g) { close.Draw(g, earlier.area, earlier.start, earlier.end, 2); });
    const juce::Image kept =
        Paint(later, 1, [&](juce::Graphics& g) { close.Draw(g, later.area, later.start, later.end, 2); });
    FreshThumbnail fresh(formats, file);
    const juce::Image straight = Paint(later, 1, [&](juce::Graphics& g) {
        fresh.thumbnail.drawChannels(g, later.area, later.start, later.end, 1.0f);
    });
    EXPECT_EQ(DifferingPixels(straight, kept), 0);
    // The area begins at x 10, so this is the view's first column, checked over the full image
    // height.
    for (int y = 0; y < kImageHeight; ++y) EXPECT_EQ(kept.getPixelAt(10, y), kBackdrop) << y;
}

TEST(CloseWaveform, FollowsTheFileWhenItChangesOnDisk) {
    Formats formats;
    const juce::File file = WriteNoise("changing.wav", 2, 16, 1);
    CloseWaveform close(formats.manager, file, kSamplesPerLevel);
    const View view = kViews[0];
    // Makes the object read the old content, so that the later draw would show it if the change
    // went unnoticed.
    Paint(view, 1, [&](juce::Graphics& g) { close.Draw(g, view.area, view.start, view.end, 2); });
    const juce::Time before = file.getLastModificationTime();
    WriteNoise("changing.wav", 2, 16, 2);
    // Both versions have the same length and format, so the size cannot tell them apart, and two
    // quick writes may get the same time stamp on a coarse file system. Moving the time on by two
    // seconds makes the change visible.
    file.setLastModificationTime(before + juce::RelativeTime::seconds(2.0));
    FreshThumbnail fresh(formats, file);
    const juce::Image straight = Paint(
        view, 1, [&](juce::Graphics& g) { fresh.thumbnail.drawChannels(g, view.area, view.start, view.end, 1.0f); });
    const juce::Image kept =
        Paint(view, 1, [&](juce::Graphics& g) { close.Draw(g, view.area, view.start, view.end, 2); });
    EXPECT_EQ(DifferingPixels(straight, kept), 0);
}

}  // namespace cantelo
