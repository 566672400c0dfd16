/*
 * Checks how dropped files are sorted by name and how stored containers are turned into a song
 * track's tree. Small helpers build trees in memory and serialise them; the tests feed those bytes
 * to the readers directly or through temporary files. Anything unsuitable, be it a wrong type, cut
 * data, a folder or too large a file, has to come back as an invalid tree.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/songview/DroppedScoreFiles.h"

namespace cantelo {

namespace {

using Kind = DroppedScoreFiles::Kind;

// Uses ValueTree's own binary format, the form in which the readers take a stored track.
juce::MemoryBlock Bytes(const juce::ValueTree& tree) {
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return out.getMemoryBlock();
}

// The root type is what marks a tree as a song track: a stored tree of type Song is refused in the
// tests below.
juce::ValueTree SongTrack() {
    juce::ValueTree track("StateInformation");
    track.setProperty("VersionOfAppFileSaved", "1.19.2.0", nullptr);
    track.appendChild(juce::ValueTree("Song"), nullptr);
    return track;
}

// The inner value is a var so that a test can put in a track's bytes, another tree's bytes or
// plain text. Keep the property name letter for letter, as ValueTree looks properties up by their
// exact name.
juce::ValueTree MobileProject(const juce::var& inner) {
    juce::ValueTree project("MobileSongEditor");
    juce::ValueTree singer("MobileSinger");
    singer.setProperty("ModileSingerData", inner, nullptr);
    project.appendChild(singer, nullptr);
    return project;
}

}  // namespace

TEST(DroppedScoreFiles, TheExtensionAfterTheLastDotOfTheNameChoosesTheKind) {
    // Upper and lower case count alike, and a dot in a folder's name does not count, with either
    // kind of slash. For song.mid.txt only txt is looked at, so the kind is None, while a name
    // that is nothing but .ust still has an extension.
    const struct {
        const char* path;
        Kind kind;
    } cases[] = {
        {"/songs/Song.MID", Kind::Midi},
        {"/songs/song.midi", Kind::Midi},
        {"/songs/song.mid.txt", Kind::None},
        {"/songs/scores.old/song", Kind::None},
        {"C:\\songs\\scores.old\\song", Kind::None},
        {"C:\\songs\\song.Qsp", Kind::Qsp},
        {"/songs/song.qspt", Kind::Qsp},
        {"/songs/track.nwsprj", Kind::TrackData},
        {"/songs/song.xml", Kind::MusicXml},
        {"/songs/song.MusicXML", Kind::MusicXml},
        {"/songs/phone.nwmsln", Kind::MobileProject},
        {"/songs/song.ust", Kind::Ust},
        {"/songs/song.svp", Kind::Svp},
        {"/songs/song.", Kind::None},
        {"/songs/.ust", Kind::Ust},
        {"", Kind::None},
    };
    for (const auto& c : cases) EXPECT_EQ(DroppedScoreFiles::KindOfPath(c.path), c.kind) << c.path;
}

TEST(DroppedScoreFiles, OnlyTheFirstOfSeveralPathsCounts) {
    EXPECT_TRUE(DroppedScoreFiles::IsInterested({"/a/one.mid", "/a/two.txt", "/a/three.wav"}));
    // A later path of a known kind does not make up for a first one that is unknown.
    EXPECT_FALSE(DroppedScoreFiles::IsInterested({"/a/one.txt", "/a/two.mid"}));
    EXPECT_FALSE(DroppedScoreFiles::IsInterested(juce::StringArray()));
}

TEST(DroppedScoreFiles, ContainersGiveASongTrackTreeOrNothing) {
    const juce::MemoryBlock track = Bytes(SongTrack());
    // Each refused case breaks one thing. The string case holds the right type name, but as text
    // and not as a stored tree, and the last case gives a good track to the wrong reader.
    const struct {
        const char* what;
        juce::MemoryBlock bytes;
        bool mobile;
        bool valid;
    } cases[] = {
        {"a stored track", track, false, true},
        {"a stored tree of another type", Bytes(juce::ValueTree("Song")), false, false},
        {"bytes cut short", juce::MemoryBlock(track.getData(), track.getSize() / 2), false, false},
        {"no bytes", juce::MemoryBlock(), false, false},
        {"a mobile project", Bytes(MobileProject(juce::var(track))), true, true},
        {"a mobile project holding a string", Bytes(MobileProject(juce::var("StateInformation"))), true, false},
        {"a mobile project holding another tree", Bytes(MobileProject(juce::var(Bytes(juce::ValueTree("Song"))))),
         true, false},
        {"a mobile project without its singer", Bytes(juce::ValueTree("MobileSongEditor")), true, false},
        {"a stored track read as a mobile project", track, true, false},
    };
    for (const auto& c : cases) {
        const juce::ValueTree read = c.mobile ? DroppedScoreFiles::ReadMobileProject(c.bytes.getData(), c.bytes.getSize())
                                              : DroppedScoreFiles::ReadTrackData(c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ(read.isValid(), c.valid) << c.what;
        if (c.valid) {
            // Compares types, properties and children, since a tree read from bytes is never the
            // same object as the one written.
            EXPECT_TRUE(read.isEquivalentTo(SongTrack())) << c.what;
        }
    }
}

TEST(DroppedScoreFiles, FilesThatAreMissingOrFoldersGiveNothing) {
    const juce::TemporaryFile file(".nwsprj");
    // The file has to be good to begin with, or the refusals below would prove nothing.
    ASSERT_TRUE(file.getFile().replaceWithData(Bytes(SongTrack()).getData(), Bytes(SongTrack()).getSize()));
    EXPECT_TRUE(DroppedScoreFiles::ReadTrackDataFile(file.getFile()).isValid());
    EXPECT_FALSE(DroppedScoreFiles::ReadTrackDataFile(file.getFile().getSiblingFile("missing.nwsprj")).isValid());
    EXPECT_FALSE(DroppedScoreFiles::ReadTrackDataFile(file.getFile().getParentDirectory()).isValid());
    // The same file passed as a stored track above, so it is refused here for its content and not
    // because it cannot be read.
    EXPECT_FALSE(DroppedScoreFiles::ReadMobileProjectFile(file.getFile()).isValid());
}

TEST(DroppedScoreFiles, AContainerFileIsReadUpToTheSizeLimitAndNoFurther) {
    // A real track padded with zeros, which the reader leaves behind the tree.
    const juce::TemporaryFile file(".nwsprj");
    const juce::MemoryBlock track = Bytes(SongTrack());
    ASSERT_TRUE(file.getFile().replaceWithData(track.getData(), track.getSize()));
    const std::filesystem::path path = file.getFile().getFullPathName().toStdString();
    struct Case {
        const char* what;
        juce::int64 size;
        bool read;
    };
    // The two sizes differ by a single byte, which pins the limit as inclusive.
    const Case cases[] = {{"exactly the limit", DroppedScoreFiles::kMaxContainerBytes, true},
                          {"one byte past the limit", DroppedScoreFiles::kMaxContainerBytes + 1, false}};
    for (const auto& c : cases) {
        // Growing the file keeps the track at its start and fills the rest with zeros, so both
        // cases hold the same track and only the size can change the result.
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.size));
        // Confirms that the file system really gave the file this size; otherwise the check below
        // would test some other length.
        ASSERT_EQ(file.getFile().getSize(), c.size) << c.what;
        EXPECT_EQ(DroppedScoreFiles::ReadTrackDataFile(file.getFile()).isValid(), c.read) << c.what;
    }
}

}  // namespace cantelo
