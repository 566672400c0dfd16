/*
 * Builds filled voice, speaker and news records and checks how they copy, assign and compare, and
 * how version checks and name lookups choose. MakeSpeaker takes its voices from MakeVoice, which
 * takes install roots from MakeRoots; the Same overloads walk a record down the same path, with
 * SameList for the nested records. The builders give equal records on each call, so a new one can
 * stand for a source already destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/document/NewsInformation.h"
#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

namespace {

// The records have no equality of their own; these compare every field.
bool SameTexts(const VoiceFileHashes& a, const VoiceFileHashes& b) {
    return a.entries == b.entries;
}

// Order counts: the same entries in another order differ. The sizes are compared first, so b[i] is
// in range; two empty lists are equal.
bool SameEntries(const std::vector<LocalizedEntry>& a, const std::vector<LocalizedEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].language != b[i].language || a[i].localizedName != b[i].localizedName ||
            a[i].description != b[i].description)
            return false;
    }
    return true;
}

bool Same(const VocoderInformation_V2& a, const VocoderInformation_V2& b) {
    return a.fileName == b.fileName && a.version == b.version && a.hash == b.hash && a.label == b.label &&
           a.libraryFileName == b.libraryFileName && a.libraryVersion == b.libraryVersion &&
           a.libraryHash == b.libraryHash && SameTexts(a.installRoots, b.installRoots);
}

bool Same(const SpecialSymbolInformation& a, const SpecialSymbolInformation& b) {
    return a.displayName == b.displayName && a.symbols == b.symbols && SameEntries(a.localizedInfos, b.localizedInfos);
}

// Has to be declared before SameList. The template finds Same either where it is written or by its
// argument's namespace, cantelo, and that second search does not look into this unnamed namespace.
// Without this line the list of a speaker's voices would find no overload.
bool Same(const VoiceInformation_V2& a, const VoiceInformation_V2& b);

template <typename Record>
bool SameList(const std::vector<Record>& a, const std::vector<Record>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) return false;
    }
    return true;
}

// A field added to the record has to be added here too, or the copy tests pass without looking at
// it. The record's own == reads seven texts and would miss a lost vocoder or symbol.
bool Same(const VoiceInformation_V2& a, const VoiceInformation_V2& b) {
    return a.voiceFileName == b.voiceFileName && a.version == b.version && a.hash == b.hash &&
           a.activeAfterThisVersion == b.activeAfterThisVersion && a.libraryFileName == b.libraryFileName &&
           a.libraryVersion == b.libraryVersion && a.libraryHash == b.libraryHash && a.emotions == b.emotions &&
           a.emotionColors == b.emotionColors && SameList(a.vocoders, b.vocoders) &&
           SameList(a.specialSymbols, b.specialSymbols) && a.subLanguages == b.subLanguages &&
           SameTexts(a.installRoots, b.installRoots);
}

bool Same(const SpeakerInformation_V2& a, const SpeakerInformation_V2& b) {
    return a.kind == b.kind && a.speakerName == b.speakerName && a.nameForUrl == b.nameForUrl &&
           a.voiceLibraryName == b.voiceLibraryName && a.languageName == b.languageName && a.imageUrl == b.imageUrl &&
           SameList(a.voices, b.voices) && SameEntries(a.localizedInfos, b.localizedInfos) &&
           a.lowerNoteNumber == b.lowerNoteNumber && a.upperNoteNumber == b.upperNoteNumber &&
           a.lowerBpm == b.lowerBpm && a.upperBpm == b.upperBpm && a.releasedAt == b.releasedAt && a.labels == b.labels;
}

VoiceFileHashes MakeRoots() {
    return {{"/voices", "/other-voices", "third", "fourth"}};
}

// The two vocoders, three symbols and two emotions are counts the copy tests expect, so a change
// here changes those tests.
VoiceInformation_V2 MakeVoice(const char* name) {
    VoiceInformation_V2 voice;
    voice.voiceFileName = name;
    voice.version = "1.2.0";
    voice.hash = "abc123";
    voice.activeAfterThisVersion = "1.19";
    voice.libraryFileName = "lib.nwl";
    voice.libraryVersion = "3";
    voice.libraryHash = "def456";
    voice.emotions = {"Normal", "Soft"};
    voice.emotionColors = {"#ff0000", "#00ff00"};
    for (const char* vocoder : {"hifi", "fast"}) {
        VocoderInformation_V2 record;
        record.fileName = vocoder;
        record.label = juce::String(vocoder).toUpperCase();
        record.installRoots = MakeRoots();
        voice.vocoders.push_back(record);
    }
    for (const char* symbol : {"Breathy", "Whisper", "Chest"}) {
        SpecialSymbolInformation record;
        record.displayName = symbol;
        record.symbols = {"_" + juce::String(symbol).toLowerCase()};
        record.localizedInfos = {{"en", symbol, "A description"}, {"ja", "name", "setsumei"}};
        voice.specialSymbols.push_back(record);
    }
    voice.subLanguages = {"en_US"};
    voice.installRoots = MakeRoots();
    return voice;
}

SpeakerInformation_V2 MakeSpeaker() {
    SpeakerInformation_V2 speaker;
    speaker.kind = 1;
    speaker.speakerName = "Singer A";
    speaker.nameForUrl = "singer-a";
    speaker.voiceLibraryName = "Library";
    speaker.languageName = "Japanese";
    speaker.imageUrl = "https://example.org/a.png";
    speaker.voices = {MakeVoice("a.nwv"), MakeVoice("a2.nwv")};
    speaker.localizedInfos = {{"en", "Singer A", "A bright voice"}};
    speaker.lowerNoteNumber = 48;
    speaker.upperNoteNumber = 72;
    speaker.lowerBpm = 80;
    speaker.upperBpm = 160;
    speaker.releasedAt = juce::Time(1700000000000);
    speaker.labels = {"new"};
    return speaker;
}

}  // namespace

TEST(CatalogueRecords, ANewRecordIsEmpty) {
    const SpeakerInformation_V2 speaker;
    EXPECT_EQ(speaker.kind, 0);
    EXPECT_TRUE(speaker.speakerName.isEmpty());
    EXPECT_TRUE(speaker.voices.empty());
    EXPECT_EQ(speaker.releasedAt.toMilliseconds(), 0);
    const NewsInformation news;
    EXPECT_EQ(news.id, 0);
    EXPECT_TRUE(news.localeInfos.empty());
    EXPECT_EQ(news.newArrivalsPeriodEnd.toMilliseconds(), 0);
    const VoiceInformation_V2 voice;
    for (const auto& root : voice.installRoots.entries) EXPECT_TRUE(root.isEmpty());
}

TEST(CatalogueRecords, ACopyOfAVoiceOutlivesItsSource) {
    // On the heap, so that reset() below ends the source while the copy lives on.
    auto source = std::make_unique<VoiceInformation_V2>(MakeVoice("a.nwv"));
    const VoiceInformation_V2 copy(*source);
    EXPECT_EQ(copy.vocoders.size(), 2u);
    EXPECT_EQ(copy.specialSymbols.size(), 3u);
    EXPECT_TRUE(Same(copy, *source));
    source.reset();
    EXPECT_TRUE(Same(copy, MakeVoice("a.nwv")));
}

TEST(CatalogueRecords, CopiesShareTextsButChangeIndependently) {
    const SpeakerInformation_V2 source = MakeSpeaker();
    SpeakerInformation_V2 copy = source;
    // A copied juce::String shares its reference-counted text, so equal addresses show that
    // copying a speaker duplicates no characters, not even in a symbol of a voice.
    EXPECT_EQ(copy.speakerName.getCharPointer().getAddress(), source.speakerName.getCharPointer().getAddress());
    EXPECT_EQ(copy.voices[1].specialSymbols[2].displayName.getCharPointer().getAddress(),
              source.voices[1].specialSymbols[2].displayName.getCharPointer().getAddress());
    // These change the copy at three depths: its own text, a list in a voice and a text in a
    // vocoder's roots. The source must keep its two emotions and "/voices".
    copy.speakerName = "Renamed";
    copy.voices[0].emotions.push_back("Angry");
    copy.voices[0].vocoders[0].installRoots.entries[0] = "/elsewhere";
    EXPECT_EQ(source.speakerName, "Singer A");
    EXPECT_EQ(source.voices[0].emotions.size(), 2u);
    EXPECT_EQ(source.voices[0].vocoders[0].installRoots.entries[0], "/voices");
}

TEST(CatalogueRecords, AssignmentCopiesEveryFieldAndSelfAssignmentChangesNothing) {
    const SpeakerInformation_V2 source = MakeSpeaker();
    SpeakerInformation_V2 target;
    // The target starts with a voice of its own, which the assignment has to replace: two voices
    // are expected afterwards, not three.
    target.voices = {MakeVoice("other.nwv")};
    target = source;
    EXPECT_TRUE(Same(target, source));

    // The reference names the target itself. An assignment that emptied the target before reading
    // the source would lose the voices here.
    SpeakerInformation_V2& alias = target;
    target = alias;
    EXPECT_TRUE(Same(target, source));
    VoiceInformation_V2 voice = MakeVoice("a.nwv");
    VoiceInformation_V2& voiceAlias = voice;
    voice = voiceAlias;
    EXPECT_TRUE(Same(voice, MakeVoice("a.nwv")));
}

TEST(CatalogueRecords, NewsItemsCopyTheirLocalisedTexts) {
    NewsInformation news;
    news.id = 17;
    news.localeInfos.resize(2);
    news.localeInfos[0].title = "New voice";
    news.localeInfos[0].summary = "A new voice is out.";
    news.localeInfos[0].language = "en";
    news.localeInfos[1].title = "Atarashii koe";
    news.localeInfos[1].language = "ja";
    news.url = "https://example.org/news/17";
    news.releasedAt = juce::Time(1700000000000);
    news.newArrivalsPeriodEnd = juce::Time(1700600000000);
    news.hiddenAfterThisVersion = "2.0";

    auto source = std::make_unique<NewsInformation>(news);
    NewsInformation copy;
    copy = *source;
    source.reset();
    EXPECT_EQ(copy.id, 17);
    ASSERT_EQ(copy.localeInfos.size(), 2u);
    EXPECT_EQ(copy.localeInfos[0].summary, "A new voice is out.");
    EXPECT_EQ(copy.localeInfos[1].language, "ja");
    EXPECT_EQ(copy.url, news.url);
    EXPECT_EQ(copy.releasedAt, news.releasedAt);
    EXPECT_EQ(copy.newArrivalsPeriodEnd, news.newArrivalsPeriodEnd);
    EXPECT_EQ(copy.hiddenAfterThisVersion, "2.0");
}

TEST(VoiceRecordEquality, ComparesTheSevenIdentifyingTextsOnly) {
    using Field = juce::String VoiceInformation_V2::*;
    const Field fields[] = {&VoiceInformation_V2::voiceFileName,   &VoiceInformation_V2::version,
                            &VoiceInformation_V2::hash,            &VoiceInformation_V2::activeAfterThisVersion,
                            &VoiceInformation_V2::libraryFileName, &VoiceInformation_V2::libraryVersion,
                            &VoiceInformation_V2::libraryHash};
    const VoiceInformation_V2 voice = MakeVoice("Alto.voice");
    for (const Field field : fields) {
        VoiceInformation_V2 other = voice;
        // The added "x" makes even a text without letters differ: "1.2.0" becomes "1.2.0x".
        other.*field = (voice.*field).toUpperCase() + "x";
        EXPECT_FALSE(other == voice) << (voice.*field);
        other.*field = (voice.*field).toUpperCase();
        // Upper case changes a text only if it has letters: "abc123" becomes "ABC123" and must
        // count as different, while "1.2.0", "1.19" and "3" stay the same and are passed over.
        if (other.*field != voice.*field) {
            EXPECT_TRUE(other != voice) << "case counts: " << (voice.*field);
        }
    }
    VoiceInformation_V2 styled = voice;
    // Lists and install roots are not among the seven texts, so going from three symbols to one,
    // or to another root, leaves the records equal.
    styled.emotions = {"Power", "Soft"};
    styled.emotionColors = {"#fff"};
    styled.vocoders.resize(2);
    styled.specialSymbols.resize(1);
    styled.subLanguages = {"en"};
    styled.installRoots.entries[0] = "/elsewhere";
    EXPECT_TRUE(styled == voice);
}

TEST(VoiceRecordActivation, ComparesTheProgramVersionOverCommonFields) {
    struct Case {
        const char* activeAfter;
        const char* program;
        bool active;
    };
    const Case cases[] = {
        {"", "1.19.2.0", true},      {"1.20.0", "1.19.2.0", false}, {"1.19", "1.19.2.0", true},
        {"1.19.2.0", "1.19.2.0", true}, {"1.19.3", "1.19.2.0", false}, {"1.2", "1.19.2.0", true},
    };
    for (const auto& c : cases) {
        VoiceInformation_V2 voice;
        voice.activeAfterThisVersion = c.activeAfter;
        EXPECT_EQ(voice.IsActiveForVersion(c.program), c.active) << c.activeAfter;
    }
}

TEST(SpeakerLocalizedName, FallsBackOnEnglishThenTheFirstEntry) {
    struct Case {
        std::vector<const char*> languages;
        const char* asked;
        const char* name;
    };
    // Letter case and the region do not matter: "ja_JP" finds "ja" though English stands first.
    // "de" gets "EN" from "fr" and "EN", and the first entry from "fr" alone. No entries give an
    // empty name.
    const Case cases[] = {
        {{"en_US", "ja"}, "ja_JP", "ja"}, {{"fr", "EN"}, "de", "EN"}, {{"fr"}, "de", "fr"},
        {{}, "ja_JP", ""},               {{"JA", "en"}, "ja", "JA"}, {{"ko", "zh"}, "", "ko"},
    };
    for (const auto& c : cases) {
        SpeakerInformation_V2 speaker;
        // The language doubles as the name, so the expected name tells which entry was picked.
        for (const char* language : c.languages) speaker.localizedInfos.push_back({language, language, "about"});
        EXPECT_EQ(speaker.GetLocalizedName(c.asked), c.name) << c.asked;
    }
}

}  // namespace cantelo
