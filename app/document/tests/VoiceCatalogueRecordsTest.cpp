/*
 * Checks three rules of the voice catalogue records: which fields decide that two voices are
 * equal, from which program version on a voice is active, and which localized name a speaker
 * shows. Each test builds its records in memory, so no catalogue has to be read.
 */
#include <gtest/gtest.h>

#include "app/document/VoiceCatalogueRecords.h"

namespace {

// Fills each of the seven compared texts, so that changing any one of them gives a record that
// really differs.
VoiceInformation_V2 FullVoiceRecord() {
    VoiceInformation_V2 voice;
    voice.voiceFileName = "Alto.voice";
    voice.version = "1.2.0";
    voice.hash = "h";
    voice.activeAfterThisVersion = "1.19";
    voice.libraryFileName = "m.dll";
    voice.libraryVersion = "3";
    voice.libraryHash = "lh";
    voice.emotions = {"Soft"};
    return voice;
}

}  // namespace

TEST(VoiceRecordEquality, ComparesTheSevenIdentifyingTextsOnly) {
    using Field = juce::String VoiceInformation_V2::*;
    const Field fields[] = {&VoiceInformation_V2::voiceFileName,   &VoiceInformation_V2::version,
                            &VoiceInformation_V2::hash,            &VoiceInformation_V2::activeAfterThisVersion,
                            &VoiceInformation_V2::libraryFileName, &VoiceInformation_V2::libraryVersion,
                            &VoiceInformation_V2::libraryHash};
    const VoiceInformation_V2 voice = FullVoiceRecord();
    for (const Field field : fields) {
        VoiceInformation_V2 other = voice;
        // The added x makes the text differ even where upper case changes nothing, as in 1.2.0.
        other.*field = (voice.*field).toUpperCase() + "x";
        EXPECT_FALSE(other == voice) << (voice.*field);
        other.*field = (voice.*field).toUpperCase();
        // Texts without letters, such as 1.19 or 3, are the same in upper case, so the case check
        // is skipped for them.
        if (other.*field != voice.*field) {
            EXPECT_TRUE(other != voice) << "case counts: " << (voice.*field);
        }
    }
    // Emotions, colours, vocoders, symbols, sub-languages and install roots may all differ between
    // two records that still count as the same voice.
    VoiceInformation_V2 styled = voice;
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

// A match ignores case and the region part: ja_JP finds ja, and ja finds JA. Without a match
// English is taken, then the first entry, and a speaker without entries gives an empty name.
TEST(SpeakerLocalizedName, FallsBackOnEnglishThenTheFirstEntry) {
    struct Case {
        std::vector<const char*> languages;
        const char* asked;
        const char* name;
    };
    const Case cases[] = {
        {{"en_US", "ja"}, "ja_JP", "ja"}, {{"fr", "EN"}, "de", "EN"}, {{"fr"}, "de", "fr"},
        {{}, "ja_JP", ""},               {{"JA", "en"}, "ja", "JA"}, {{"ko", "zh"}, "", "ko"},
    };
    for (const auto& c : cases) {
        SpeakerInformation_V2 speaker;
        // The language code doubles as the name, so the returned name tells which entry was
        // chosen.
        for (const char* language : c.languages) speaker.localizedInfos.push_back({language, language, "about"});
        EXPECT_EQ(speaker.GetLocalizedName(c.asked), c.name) << c.asked;
    }
}
