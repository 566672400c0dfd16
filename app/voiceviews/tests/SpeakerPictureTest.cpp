/*
 * Checks how a speaker's picture is decoded from bytes, where its file lies and when loading it
 * gives nothing. The decoding cases are mostly encoded in memory with JUCE's own writers and then
 * padded, cut or patched, so that a refused case starts from a good picture. A decoded drawable is
 * judged by the colour it paints, not only by being there. The location and loading tests work
 * with paths under VoicesFolder(), and the last test reads the fuzz seeds from the source tree,
 * which must be present at run time.
 */
#include <gtest/gtest.h>

#include "app/voiceviews/SpeakerPicture.h"
#include "app/voiceviews/SpeakerPictureData.h"
#include "app/voiceviews/tests/VoiceViewsTestSupport.h"

namespace cantelo {

using namespace voiceviews_test;

namespace {

// A well-formed 1 x 1 GIF.
const uint8_t kDotGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00,
                           0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c,
                           0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

// Encodes a picture of a single colour. A translucent colour needs an ARGB image: in an RGB one
// fillAll would blend it into the cleared black and the transparency would be lost before
// encoding.
juce::MemoryBlock RasterBytes(juce::ImageFileFormat& format, int width, int height,
                              juce::Colour colour = juce::Colours::red) {
    juce::Image image(colour.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, width, height, true);
    // The temporary Graphics ends with this statement, so the drawing is finished before the image
    // is encoded.
    juce::Graphics(image).fillAll(colour);
    juce::MemoryOutputStream stream;
    format.writeImageToStream(image, stream);
    return stream.getMemoryBlock();
}

// The terminating zero is not part of the bytes.
juce::MemoryBlock TextBytes(const char* text) { return juce::MemoryBlock(text, std::strlen(text)); }

// The colour in the middle of a drawable drawn into a 40 x 40 image over white.
juce::Colour MiddleOf(const juce::Drawable& drawable) {
    juce::Image image(juce::Image::RGB, 40, 40, true);
    juce::Graphics g(image);
    // White underneath makes transparency measurable: opaque red stays (255, 0, 0), while red at
    // half alpha comes out near (255, 128, 128).
    g.fillAll(juce::Colours::white);
    // Stretching covers the whole square whatever the picture's proportions. A 20 x 10 picture is
    // scaled by 2 across and by 4 down, so the pixel read below belongs to it.
    drawable.drawWithin(g, {0, 0, 40, 40}, juce::RectanglePlacement::stretchToFit, 1.0f);
    return image.getPixelAt(20, 20);
}

}  // namespace

TEST(SpeakerPicture, DecodesPngAndJpegPicturesAndRefusesAnythingElse) {
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    juce::MemoryBlock padded = RasterBytes(png, 20, 10);
    // The complete picture stays at the front and zeros follow it, so the size, one byte over the
    // limit, is what sets this case apart from the plain PNG.
    padded.setSize(kMaxSpeakerPictureBytes + 1, true);
    juce::MemoryBlock hugePng = RasterBytes(png, 20, 10);
    // The header chunk announces 5000 x 5000 pixels (its checksum no longer matches).
    const uint8_t wide[] = {0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88};
    // In a PNG the 8 byte signature, the chunk's 4 byte length and its 4 byte type come first, so
    // width and height start at offset 16. Both are stored with the high byte first: 0x1388 is
    // 5000.
    hugePng.copyFrom(wide, 16, sizeof(wide));
    // The cut cases copy the first 200 or 12 bytes out of a complete encoding. Twelve bytes of a
    // PNG are its signature and the length of the first chunk, so no dimensions are left to read.
    const struct {
        const char* what;
        juce::MemoryBlock bytes;
        bool decoded;
    } cases[] = {
        {"PNG", RasterBytes(png, 20, 10), true},
        {"JPEG", RasterBytes(jpeg, 20, 10), true},
        {"a PNG with transparency", RasterBytes(png, 20, 10, juce::Colours::red.withAlpha(0.5f)), true},
        {"SVG", TextBytes(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" )"
                          R"(height="10" fill="#ff0000"/></svg>)"),
         false},
        {"GIF", juce::MemoryBlock(kDotGif, sizeof(kDotGif)), false},
        {"a JPEG cut after its frame header", juce::MemoryBlock(RasterBytes(jpeg, 20, 10).getData(), 200), false},
        {"a PNG padded past 4 MB", padded, false},
        {"a PNG announcing 5000 x 5000 pixels", hugePng, false},
        {"a PNG cut after its signature", juce::MemoryBlock(RasterBytes(png, 20, 10).getData(), 12), false},
        {"text", TextBytes("not a picture"), false},
        {"nothing", juce::MemoryBlock(), false},
    };
    for (const auto& c : cases) {
        const auto drawable = DecodeSpeakerPicture(c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ(drawable != nullptr, c.decoded) << c.what;
        // A refused picture has nothing to draw, and the checks below would dereference null.
        if (drawable == nullptr) continue;
        // Red, or half red over white.
        const juce::Colour middle = MiddleOf(*drawable);
        // The bounds are loose because JPEG is lossy and blending rounds. Green and blue must
        // agree, and lie near 0 for opaque red or near 128 for half red, as 255 x (1 - 0.5) is
        // about 128.
        EXPECT_GT(middle.getRed(), 240) << c.what;
        EXPECT_NEAR(middle.getGreen(), middle.getBlue(), 16) << c.what;
        EXPECT_TRUE(middle.getGreen() < 16 || std::abs(middle.getGreen() - 128) < 16) << c.what;
    }
}

// The address gives the file name and the newest voice gives the folder, named by its file without
// the extension. In the first case both voices have version 1.0 and the last one in the list is
// expected. An empty juce::File stands for no picture. The last two cases would lead out of a
// voice's own folder: ".voice" has nothing before its extension to name a folder by, and ".."
// under Anna is the voices folder itself.
TEST(SpeakerPicture, LiesInTheFolderOfTheNewestVoiceUnderTheLastSegmentOfItsAddress) {
    const juce::File voices = VoicesFolder();
    const auto speakerWith = [](const juce::String& url, std::vector<juce::String> files) {
        SpeakerInformation_V2 speaker;
        speaker.imageUrl = url;
        for (const auto& file : files) speaker.voices.push_back(MakeVoice(file, "1.0"));
        return speaker;
    };
    const struct {
        const char* what;
        SpeakerInformation_V2 speaker;
        juce::File expected;
    } cases[] = {
        {"newest voice", speakerWith("https://x.org/img/anna.png", {"Old.voice", "Anna.voice"}),
         voices.getChildFile("Anna/anna.png")},
        {"query and anchor", speakerWith("https://x.org/img/anna.png?v=2#top", {"Anna.voice"}),
         voices.getChildFile("Anna/anna.png")},
        {"address without a slash", speakerWith("anna.png", {"Anna.voice"}), voices.getChildFile("Anna/anna.png")},
        {"file name without extension", speakerWith("https://x.org/a.png", {"Anna"}), voices.getChildFile("Anna/a.png")},
        {"no voice", speakerWith("https://x.org/a.png", {}), juce::File()},
        {"no address", speakerWith("", {"Anna.voice"}), juce::File()},
        {"file name starting with a dot", speakerWith("https://x.org/a.png", {".voice"}), juce::File()},
        {"address ending in ..", speakerWith("https://x.org/img/..", {"Anna.voice"}), juce::File()},
    };
    for (const auto& c : cases) EXPECT_EQ(GetSpeakerPictureFile(c.speaker, voices), c.expected) << c.what;
}

// One path goes through a series of states, so the order of the steps matters: each prepares the
// path for the next check.
TEST(SpeakerPicture, LoadsOnlyAReadablePictureFile) {
    SpeakerInformation_V2 speaker = MakeSpeaker("Loader", {MakeVoice("Loader.voice", "1.0")}, "loader.png");
    const juce::File file = GetSpeakerPictureFile(speaker, VoicesFolder());
    // Removes the speaker's whole folder in case an earlier run left one, so that the first check
    // really meets a missing file.
    file.getParentDirectory().deleteRecursively();
    EXPECT_EQ(LoadSpeakerPicture(speaker, VoicesFolder()), nullptr) << "missing";
    file.createDirectory();
    EXPECT_EQ(LoadSpeakerPicture(speaker, VoicesFolder()), nullptr) << "a folder";
    // The folder has to go before a file can take its path. Its parent, created along with it,
    // stays for the writes below.
    file.deleteRecursively();
    file.replaceWithText("garbage");
    EXPECT_EQ(LoadSpeakerPicture(speaker, VoicesFolder()), nullptr) << "undecodable";
    // The check after this passes only if the picture lands where LoadSpeakerPicture looks for
    // this speaker.
    WritePicture(speaker, juce::Colours::green);
    EXPECT_NE(LoadSpeakerPicture(speaker, VoicesFolder()), nullptr) << "a picture";
    juce::MemoryBlock big = PictureBytes(juce::Colours::green);
    // A good picture followed by zeros: the size is its only difference from a picture that loads.
    big.setSize(kMaxSpeakerPictureBytes + 10, true);
    file.replaceWithData(big.getData(), big.getSize());
    EXPECT_EQ(LoadSpeakerPicture(speaker, VoicesFolder()), nullptr) << "over 4 MB";
    file.getParentDirectory().deleteRecursively();
}

TEST(SpeakerPicture, DecodesTheFuzzSeedsOfEachKind) {
    const juce::File seeds =
        juce::File(CANTELO_SOURCE_DIR).getChildFile("app/voiceviews/fuzz/corpus/SpeakerPictureFuzz");
    const struct {
        const char* name;
        bool decoded;
    } cases[] = {
        {"red.png", true},           {"palette-alpha.png", true}, {"gray-alpha-16.png", true},
        {"gradient.jpg", true},      {"progressive.jpg", true},   {"frame-header.jpg", false},
        {"dot.gif", false},          {"shapes.svg", false},
    };
    for (const auto& c : cases) {
        juce::MemoryBlock bytes;
        // The test must stop here on an unreadable seed: the block would stay empty, decode to
        // nothing and so satisfy the cases that expect a refusal.
        ASSERT_TRUE(seeds.getChildFile(c.name).loadFileAsData(bytes)) << c.name;
        const auto drawable = DecodeSpeakerPicture(bytes.getData(), bytes.getSize());
        EXPECT_EQ(drawable != nullptr, c.decoded) << c.name;
    }
    // The palette's second colour is half transparent green: premultiplied as JUCE keeps it.
    juce::MemoryBlock bytes;
    seeds.getChildFile("palette-alpha.png").loadFileAsData(bytes);
    const auto drawable = DecodeSpeakerPicture(bytes.getData(), bytes.getSize());
    ASSERT_NE(drawable, nullptr);
    // The cast to a reference throws if the drawable is of another type, so a decoded raster
    // picture has to be a DrawableImage.
    const juce::Image image = dynamic_cast<juce::DrawableImage&>(*drawable).getImage();
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(255, 0, 0));
    const juce::Colour green = image.getPixelAt(1, 0);
    EXPECT_EQ(green.getAlpha(), 128);
    // Premultiplied, green 255 at alpha 128 is stored as about 128, and getPixelAt divides the
    // alpha out again. The rounding on that way is why green has a tolerance while alpha is
    // compared exactly.
    EXPECT_NEAR(green.getGreen(), 255, 2);
    EXPECT_EQ(green.getRed(), 0);
}

}  // namespace cantelo
