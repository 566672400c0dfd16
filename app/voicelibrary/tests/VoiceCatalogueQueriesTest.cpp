/*
 * Checks where an installed voice is looked for on disk and how a stored voice tree is matched
 * against a catalogue, with real files in a temporary folder. A test makes records with
 * Library::Voice, hangs them on speakers with Library::Speaker and puts files down with
 * Library::Install; the queries then read the catalogue, the disk or both. Voice hands the
 * catalogue's install roots on to the record, so the installed check looks in the same folder that
 * Install writes to. Nothing lies on disk until Install has run, which lets a test ask the same
 * question before and after.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/voicelibrary/VoiceInstallation.h"

namespace cantelo {

namespace {

// A catalogue over a voices folder of its own; voices are installed by writing their
// files where the install layout puts them.
struct Library {
    Library() {
        // juce::TemporaryFile picks an unused name and creates nothing, so the folder has to be
        // made here.
        root.getFile().createDirectory();
        // Entry 0 is the root that voices of kind 1 are looked for under; the first test shows
        // that the same files do not count for the other kinds.
        catalogue.installRoots.entries[0] = root.getFile().getFullPathName();
    }
    // The contents must go here, before the member root is destroyed: TemporaryFile deletes its
    // path with a plain delete, which does not remove a folder that still holds files.
    ~Library() { root.getFile().deleteRecursively(); }

    // The hash spells out name and version, for example "hash-Aoi.nvv-2.0", so a test can tell
    // from a result which record it was taken from.
    VoiceInformation_V2 Voice(const juce::String& fileName, const juce::String& version) const {
        VoiceInformation_V2 voice;
        voice.voiceFileName = fileName;
        voice.version = version;
        voice.hash = "hash-" + fileName + "-" + version;
        voice.installRoots = catalogue.installRoots;
        return voice;
    }
    // Returns the element just added to the catalogue. Callers set its voices in the same
    // statement, because the next call adds another element and may move the earlier ones.
    SpeakerInformation_V2& Speaker(const juce::String& name, const juce::String& language, int kind = 1) {
        SpeakerInformation_V2 speaker;
        speaker.kind = kind;
        speaker.speakerName = name;
        speaker.languageName = language;
        catalogue.speakers.push_back(speaker);
        return catalogue.speakers.back();
    }
    // With no file name given, the voice file itself is written. Another name, such as
    // "Aoi.nvv.tmp" or "engine.dll", puts that file into the same version folder instead.
    void Install(const VoiceInformation_V2& voice, const juce::String& fileName = {}) const {
        const juce::File file = GetVoiceInstallFolder(voice, root.getFile())
                                    .getChildFile(fileName.isEmpty() ? voice.voiceFileName : fileName);
        // Writing a file does not create missing parent folders, so the name and version folders
        // come first.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText("voice"));
    }

    juce::TemporaryFile root;
    VoiceCatalogue catalogue;
};

// Builds a voice tree as it may have been saved earlier. The library name and both hashes hold
// values that Library::Voice does not produce, so a test can see whether a query replaced, removed
// or kept them.
juce::ValueTree Stored(const juce::String& name, const juce::String& language, const juce::String& fileName,
                       const juce::String& version) {
    juce::ValueTree tree("VoiceInformation");
    tree.setProperty("CharacterName", name, nullptr);
    tree.setProperty("VoiceFileName", fileName, nullptr);
    tree.setProperty("VoiceLibFileName", "old.dll", nullptr);
    tree.setProperty("Language", language, nullptr);
    tree.setProperty("VoiceVersion", version, nullptr);
    tree.setProperty("VoiceHash", "stale", nullptr);
    tree.setProperty("VoiceLibHash", "stale", nullptr);
    return tree;
}

}  // namespace

// A voice counts as installed when its file lies in root/name without extension/version, which for
// "Ren.nvv" and "2.0" is Ren/2.0 under the root. The steps go from nothing on disk, through things
// that merely resemble the file, to the real one.
TEST(VoiceInstallation, OnlyTheFinalFilesUnderTheKindsRootCount) {
    Library library;
    VoiceInformation_V2 voice = library.Voice("Aoi.nvv", "1.0.0");
    EXPECT_FALSE(IsVoiceInstalled(voice, 1));
    // A .tmp name is what a transfer writes to before it is complete, so its presence must not
    // count.
    library.Install(voice, "Aoi.nvv.tmp");
    EXPECT_FALSE(IsVoiceInstalled(voice, 1));
    // Mere existence of the path is not enough; it has to be a file.
    GetVoiceInstallFolder(voice, library.root.getFile()).getChildFile("Aoi.nvv").createDirectory();
    EXPECT_FALSE(IsVoiceInstalled(voice, 1));  // a folder of the voice file's name

    // A second voice is needed from here on, since a folder now occupies the path of Aoi's file.
    VoiceInformation_V2 other = library.Voice("Ren.nvv", "2.0");
    library.Install(other);
    EXPECT_TRUE(IsVoiceInstalled(other, 1));
    EXPECT_EQ(GetVoiceInstallFolder(other, library.root.getFile()),
              library.root.getFile().getChildFile("Ren").getChildFile("2.0"));
    for (int kind : {0, 2, 3}) EXPECT_FALSE(IsVoiceInstalled(other, kind)) << kind;  // kind 2 has no root here
    // Naming a library makes it a second required file in the same folder: the voice that counted
    // a moment ago stops counting until engine.dll is there too.
    other.libraryFileName = "engine.dll";
    EXPECT_FALSE(IsVoiceInstalled(other, 1));
    library.Install(other, "engine.dll");
    EXPECT_TRUE(IsVoiceInstalled(other, 1));
}

// Presence is what matters, not content: four empty strings still make a voice tree, while taking
// away Language alone does not leave one. An invalid tree is answered with false.
TEST(VoiceCatalogueQueries, TellsVoiceTreesByTheirFourNames) {
    juce::ValueTree tree = Stored("", "", "", "");
    EXPECT_TRUE(IsVoiceInformationTree(tree));
    tree.removeProperty("Language", nullptr);
    EXPECT_FALSE(IsVoiceInformationTree(tree));
    EXPECT_FALSE(IsVoiceInformationTree(juce::ValueTree("Voice").setProperty("CharacterName", "A", nullptr)));
    EXPECT_FALSE(IsVoiceInformationTree(juce::ValueTree()));
}

// Voice name and version become folder names and the library name a file name, so each must be one
// plain path component. For a bad voice name or version the folder query answers with an empty
// juce::File, which callers have to check before building a path on it.
TEST(VoiceInstallation, NamesThatLeaveTheRootAreNeverInstalledAndHaveNoFolder) {
    Library library;
    // Files a path escape could find: outside the root, and the root's own neighbour.
    const juce::File outside = library.root.getFile().getSiblingFile(library.root.getFile().getFileName() + "-out");
    // The neighbour's path begins with the root's own path text, as x-out does with x, so
    // comparing the two as plain text would take it for a folder inside the root.
    outside.getChildFile("1.0.0").createDirectory();
    // The file must really exist, otherwise the escape check further down would pass merely
    // because nothing was there. From root/Evil, the version "../../x-out/1.0.0" climbs out of the
    // root and ends at this very file.
    ASSERT_TRUE(outside.getChildFile("1.0.0").getChildFile("Evil.nvv").replaceWithText("voice"));
    // Each case spoils one name. "a/b" stays inside the root and is refused all the same, as a
    // version is a single folder. Backslashes are listed because the answer is the same on
    // platforms where they are no separator.
    const struct {
        const char* fileName;
        const char* version;
        const char* library;
    } cases[] = {
        {"/etc/passwd", "1.0.0", ""},
        {"Aoi.nvv", "/etc", ""},
        {"Aoi.nvv", "..", ""},
        {"Aoi.nvv", ".", ""},
        {"..", "1.0.0", ""},
        {"Aoi.nvv", "a/../..", ""},
        {"Aoi.nvv", "a/b", ""},
        {"a/b.nvv", "1.0.0", ""},
        {"Aoi.nvv", "a\\b", ""},
        {"a\\..\\b.nvv", "1.0.0", ""},
        {"Aoi.nvv", "~", ""},
        {"", "1.0.0", ""},
        {"Aoi.nvv", "", ""},
        {".nvv", "1.0.0", ""},  // no name left without the extension
        {"Aoi.nvv", "1.0.0", "../engine.dll"},
        {"Aoi.nvv", "1.0.0", "/etc/passwd"},
    };
    for (const auto& c : cases) {
        VoiceInformation_V2 voice = library.Voice(c.fileName, c.version);
        voice.libraryFileName = c.library;
        const juce::String what = juce::String(c.fileName) + " | " + c.version + " | " + c.library;
        EXPECT_FALSE(IsVoiceInstalled(voice, 1)) << what;
        // Where the library name is the bad one, the voice name and version are fine in
        // themselves, so the folder is not asserted for those cases.
        if (voice.libraryFileName.isEmpty()) {
            EXPECT_EQ(GetVoiceInstallFolder(voice, library.root.getFile()), juce::File()) << what;
        }
    }
    // The escape through "..": the voice file really lies where the name points.
    EXPECT_FALSE(IsVoiceInstalled(library.Voice("Evil.nvv", "../../" + outside.getFileName() + "/1.0.0"), 1));

    // Plain names, dots inside them included, still install where the layout says.
    for (const auto& [fileName, version] : {std::pair<const char*, const char*>{"Aoi.nvv", "1.0.0"},
                                            {"Ren.v2.nvv", "2.0.0-beta"},
                                            {"..Ren.nvv", "1..0"}}) {
        VoiceInformation_V2 voice = library.Voice(fileName, version);
        // With a library named, both Install calls below are needed before the voice counts.
        voice.libraryFileName = "engine.dll";
        EXPECT_NE(GetVoiceInstallFolder(voice, library.root.getFile()), juce::File()) << fileName;
        library.Install(voice);
        library.Install(voice, "engine.dll");
        EXPECT_TRUE(IsVoiceInstalled(voice, 1)) << fileName;
        EXPECT_TRUE(GetVoiceInstallFolder(voice, library.root.getFile()).isAChildOf(library.root.getFile()))
            << fileName;
    }
    // This folder is a sibling of the root, so the destructor of Library does not reach it.
    outside.deleteRecursively();
}

// Speakers are asked in catalogue order, and the first one with an installed voice wins with its
// newest installed version. Talker stands first and its file is on disk, yet it is of kind 2 and
// is not chosen.
TEST(VoiceCatalogueQueries, TheDefaultVoiceIsTheFirstSpeakersNewestInstalledVersion) {
    Library library;
    const VoiceInformation_V2 oldTalk = library.Voice("Talk.nvv", "1.0");
    library.Speaker("Talker", "ja_JP", 2).voices = {oldTalk};
    library.Install(oldTalk);
    const VoiceInformation_V2 hidden = library.Voice(".nvv", "1.0");
    library.Speaker("Hidden", "ja_JP").voices = {hidden};
    library.Install(hidden);
    const VoiceInformation_V2 v1 = library.Voice("Aoi.nvv", "1.0");
    const VoiceInformation_V2 v2 = library.Voice("Aoi.nvv", "2.0");
    library.Speaker("Aoi", "ja_JP").voices = {v1, v2};
    const VoiceInformation_V2 ren = library.Voice("Ren.nvv", "1.0");
    library.Speaker("Ren", "en_US").voices = {ren};
    library.Install(ren);

    // Aoi comes before Ren in the catalogue but has no file on disk yet, so the choice falls
    // through to Ren.
    EXPECT_EQ(FindDefaultInstalledVoice(library.catalogue)["CharacterName"].toString(), "Ren");
    // One installed version is enough for Aoi to win by its place in the list; 2.0 is newer but
    // not on disk, so 1.0 is the answer.
    library.Install(v1);
    juce::ValueTree found = FindDefaultInstalledVoice(library.catalogue);
    EXPECT_EQ(found["CharacterName"].toString(), "Aoi");
    EXPECT_EQ(found["VoiceVersion"].toString(), "1.0");
    library.Install(v2);
    found = FindDefaultInstalledVoice(library.catalogue);
    EXPECT_EQ(found["VoiceVersion"].toString(), "2.0");
    // The hash shows that the tree was filled from the record of 2.0 and not just given its
    // version number.
    EXPECT_EQ(found["VoiceHash"].toString(), "hash-Aoi.nvv-2.0");
    EXPECT_EQ(found["Language"].toString(), "ja_JP");

    // With nothing to choose from, the result is an invalid tree, which callers must test with
    // isValid.
    EXPECT_FALSE(FindDefaultInstalledVoice(VoiceCatalogue()).isValid());
}

// Resolving edits the caller's tree in place from the catalogue record: hashes, library name,
// vocoders and special symbols are replaced, while the stored emotion list stays. Version 1.0 is
// not installed here, so resolving does not depend on files on disk.
TEST(VoiceCatalogueQueries, ResolvingRefreshesTheStoredTreeFromTheFirstMatchingSpeaker) {
    Library library;
    VoiceInformation_V2 v1 = library.Voice("Aoi.nvv", "1.0");
    v1.libraryFileName = "aoi.dll";
    v1.libraryHash = "libhash";
    VocoderInformation_V2 vocoder;
    vocoder.fileName = "voc.onnx";
    vocoder.label = "Default";
    v1.vocoders = {vocoder};
    // Two symbols whose names differ only in the case of the first letter; the second has no
    // symbols. The resolved tree must end up with a single property holding those of the first.
    SpecialSymbolInformation breathy, lower;
    breathy.displayName = "Breathy";
    breathy.symbols = juce::StringArray("h", "hh");
    lower.displayName = "breathy";
    v1.specialSymbols = {breathy, lower};
    library.Speaker("Aoi", "ja_JP").voices = {v1};
    library.Speaker("Aoi", "ja_JP").voices = {library.Voice("Aoi.nvv", "2.0")};

    juce::ValueTree stored = Stored("Aoi", "ja_JP", "Aoi.nvv", "1.0");
    juce::ValueTree emotions("EmotionList");
    emotions.appendChild(juce::ValueTree("Emotion"), nullptr);
    stored.appendChild(emotions, nullptr);
    stored.appendChild(juce::ValueTree("SpecialSymbol").setProperty("SpecialSymbolFalsetto", "x", nullptr), nullptr);
    const juce::ValueTree resolved = ResolveVoiceInformationTree(library.catalogue, stored);
    // Comparing two ValueTree objects asks whether they share the same data, not whether their
    // contents are equal, so a filled-in copy would fail here.
    ASSERT_EQ(resolved, stored);  // the same tree object
    EXPECT_EQ(stored["VoiceHash"].toString(), "hash-Aoi.nvv-1.0");
    EXPECT_EQ(stored["VoiceLibFileName"].toString(), "aoi.dll");
    EXPECT_EQ(stored["VoiceLibHash"].toString(), "libhash");
    EXPECT_EQ(stored.getChildWithName("NeuralVocoderList").getChild(0)["NVLabel"].toString(), "Default");
    const juce::ValueTree symbols = stored.getChildWithName("SpecialSymbol");
    // One property means that the stored SpecialSymbolFalsetto is gone: the old symbol list is
    // replaced, not merged with the new one.
    ASSERT_EQ(symbols.getNumProperties(), 1);
    EXPECT_EQ(symbols["SpecialSymbolBreathy"][1].toString(), "hh");
    EXPECT_EQ(stored.getChildWithName("EmotionList").getNumChildren(), 1);

    // Only the first speaker of that name and language is asked: version 2.0 lies in the second.
    juce::ValueTree later = Stored("Aoi", "ja_JP", "Aoi.nvv", "2.0");
    // Its file is put on disk, so the two negative answers below can come only from the speaker
    // lookup.
    library.Install(library.catalogue.speakers[1].voices[0]);
    EXPECT_FALSE(ResolveVoiceInformationTree(library.catalogue, later).isValid());
    EXPECT_FALSE(IsVoiceTreeInstalled(library.catalogue, later));

    // Another language: no match, and the caller's tree has lost its stored digests anyway.
    juce::ValueTree english = Stored("Aoi", "en_US", "Aoi.nvv", "1.0");
    EXPECT_FALSE(ResolveVoiceInformationTree(library.catalogue, english).isValid());
    // A failed lookup does not put these back, so a caller that still needs the old values has to
    // copy them before resolving.
    EXPECT_FALSE(english.hasProperty("VoiceHash"));
    EXPECT_FALSE(english.hasProperty("VoiceLibFileName"));
    EXPECT_FALSE(english.hasProperty("VoiceLibHash"));
    EXPECT_FALSE(ResolveVoiceInformationTree(library.catalogue, juce::ValueTree()).isValid());
}

// The search has three outcomes: no value when no speaker matches, false when the speaker is known
// but the version is unknown or not on disk, and true when it is installed. IsVoiceTreeInstalled
// folds the first two into false.
TEST(VoiceCatalogueQueries, FindsAVersionAndTellsWhetherItIsInstalled) {
    Library library;
    const VoiceInformation_V2 v1 = library.Voice("Aoi.nvv", "1.0");
    library.Speaker("Aoi", "ja_JP").voices = {v1};
    // The installing case has to stay last, because the cases share one library and a file written
    // by one remains for those after it.
    const struct {
        const char* what;
        juce::ValueTree tree;
        bool install;
        std::optional<bool> expected;
    } cases[] = {
        {"unknown speaker", Stored("Ren", "ja_JP", "Aoi.nvv", "1.0"), false, std::nullopt},
        {"unknown version", Stored("Aoi", "ja_JP", "Aoi.nvv", "3.0"), false, false},
        {"not installed", Stored("Aoi", "ja_JP", "Aoi.nvv", "1.0"), false, false},
        {"installed", Stored("Aoi", "ja_JP", "Aoi.nvv", "1.0"), true, true},
    };
    for (const auto& c : cases) {
        if (c.install) library.Install(v1);
        EXPECT_EQ(VoiceMatchContext(1, c.tree).FindVoiceVersionInSpeakers(library.catalogue), c.expected) << c.what;
        EXPECT_EQ(IsVoiceTreeInstalled(library.catalogue, c.tree), c.expected.value_or(false)) << c.what;
        // The only speaker is of kind 1, so a search for kind 2 finds no speaker at all, even once
        // the voice is installed.
        EXPECT_EQ(VoiceMatchContext(2, c.tree).FindVoiceVersionInSpeakers(library.catalogue), std::nullopt) << c.what;
    }
}

// Pins both the set and the order of the properties. The vocoder and symbol lists are there as
// children although this voice was given neither, so their presence says nothing about their
// content.
TEST(VoiceCatalogueQueries, BuildsTheTreeOfACatalogueVoice) {
    Library library;
    VoiceInformation_V2 voice = library.Voice("Aoi.nvv", "1.0");
    voice.emotions = {"Normal", "Soft"};
    // Colours go with emotions by position: Normal gets #ff0000, and Soft, which has no partner,
    // gets no Color property rather than an empty one.
    voice.emotionColors = {"#ff0000"};
    voice.activeAfterThisVersion = "1.19";
    const juce::ValueTree tree = CreateVoiceInformationTree(voice, "Aoi", "ja_JP");
    EXPECT_TRUE(IsVoiceInformationTree(tree));
    juce::StringArray names;
    for (int i = 0; i < tree.getNumProperties(); ++i) names.add(tree.getPropertyName(i).toString());
    EXPECT_EQ(names.joinIntoString(","), "CharacterName,VoiceFileName,VoiceLibFileName,Language,VoiceVersion,"
                                         "VoiceHash,VoiceLibHash,ActiveAfterThisVersion");
    ASSERT_EQ(tree.getNumChildren(), 3);
    EXPECT_EQ(tree.getChild(0).getType().toString(), "NeuralVocoderList");
    EXPECT_EQ(tree.getChild(1).getType().toString(), "SpecialSymbol");
    const juce::ValueTree emotions = tree.getChild(2);
    ASSERT_EQ(emotions.getNumChildren(), 2);
    EXPECT_EQ(emotions.getChild(0)["Color"].toString(), "#ff0000");
    EXPECT_EQ(emotions.getChild(1)["Label"].toString(), "Soft");
    EXPECT_FALSE(emotions.getChild(1).hasProperty("Color"));
}

// The tree's speaker name and language play no part: "X" and "fr" match no speaker, and the voice
// is still found by its file name and version. When two records share both, the earlier speaker's
// is returned.
TEST(VoiceCatalogueQueries, FindsTheCatalogueVoiceByFileNameAndVersionAlone) {
    Library library;
    library.Speaker("Anna", "ja").voices = {library.Voice("Anna.voice", "1.0"), library.Voice("Anna.voice", "2.0")};
    library.Speaker("Anna", "en", 2).voices = {library.Voice("Other.voice", "1.0")};
    // A later speaker (as the second list follows the first) holding a version already
    // listed: the earlier record is the one found.
    library.Speaker("Bea", "ja").voices = {library.Voice("Anna.voice", "2.0"), library.Voice("Bea.voice", "1.0")};
    // Both copies of Anna.voice 2.0 would otherwise carry the same hash, and the test could not
    // tell which one was found.
    library.catalogue.speakers.back().voices[0].hash = "hash-of-the-later-copy";
    struct Case {
        const char* what;
        juce::ValueTree tree;
        const char* hash;  // of the voice found; nothing found when empty
    };
    const Case cases[] = {
        {"a version of the first speaker", Stored("X", "fr", "Anna.voice", "2.0"), "hash-Anna.voice-2.0"},
        {"kind and language are not looked at", Stored("Y", "de", "Other.voice", "1.0"), "hash-Other.voice-1.0"},
        {"a version of a later speaker", Stored("Anna", "ja", "Bea.voice", "1.0"), "hash-Bea.voice-1.0"},
        {"an unknown version", Stored("Anna", "ja", "Anna.voice", "3.0"), ""},
        {"file names compare case-sensitively", Stored("Anna", "ja", "anna.voice", "1.0"), ""},
        {"an invalid tree", juce::ValueTree(), ""},
    };
    for (const auto& c : cases) {
        const auto found = FindVoiceInformation(library.catalogue, c.tree);
        // An empty expected hash stands for no result, so one field tells both whether something
        // is found and what.
        EXPECT_EQ(found.has_value(), *c.hash != '\0') << c.what;
        if (found) {
            EXPECT_EQ(found->hash, c.hash) << c.what;
        }
    }
}

}  // namespace cantelo
