/*
 * Checks an English lyric analyzer, from loading its package to the phonemes it leaves on each
 * word. Loaded makes a ready analyzer from an EnglishPackage, SetText puts a lyric into a
 * StructuredText, Analyze rewrites that text in place, and Summary flattens it into one string to
 * compare. Load has to come before SetConfiguration, since it resets the switches. The flapping
 * test leaves this path: FillWords builds syllables by hand for the static ApplyFlapping.
 */
#include "engine/text/EnglishTextAnalyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/text/tests/EnglishPackageForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The package is a local that is destroyed on return, so the callers rely on Load having kept
// nothing that points into it. A failed load is recorded, but the analyzer is still handed back.
std::unique_ptr<EnglishTextAnalyzer> Loaded(const PackageOptions& options = PackageOptions()) {
    EnglishPackage package(options);
    auto analyzer = std::make_unique<EnglishTextAnalyzer>(2);
    EXPECT_TRUE(analyzer->Load(package.dictionary));
    return analyzer;
}

// The whole lyric goes in as a single word; Analyze splits it, making two words of "the apple" and
// adding a closing mark.
void SetText(StructuredText& text, const std::string& lyric) {
    text.SetNoteSeparator("/");
    text.GetDataManager().InsertWord(0, lyric, false, false);
}

// Words as "text[phoneme|pronunciation]", marks as "text", separated by
// blanks; "/" after a word that ends an acoustic phrase.
std::string Summary(const StructuredText& text) {
    // Inside the brackets a blank parts the two attributes, while "|" and "," belong to their
    // values and part syllables and phonemes.
    std::string out;
    const StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        const StructuredText::Word& word = *words.GetWord(i);
        if (!out.empty()) out += " ";
        out += word.GetText();
        if (!word.IsMark()) out += "[" + word.GetAttribute("phoneme") + " " + word.GetAttribute("pronunciation") + "]";
        if (words.IsEndOfAcousticPhrase(&word)) out += "/";
    }
    return out;
}

std::string Analyzed(EnglishTextAnalyzer& analyzer, const std::string& lyric) {
    StructuredText text;
    SetText(text, lyric);
    if (!analyzer.Analyze(text, nullptr)) return "(refused)";
    return Summary(text);
}

// Position i counts the syllables that end right after byte i, so "01001" for hello means ends
// after 2 and 5 bytes. The digits are joined without a separator, which is readable only while
// each count is below 10.
std::string Counts(const std::vector<uint64_t>& counts) {
    std::string out;
    for (uint64_t count : counts) out += std::to_string(count);
    return out;
}

}  // namespace

TEST(EnglishTextAnalyzer, LoadChecksTheVersionAndTheOptionalStreams) {
    struct Case {
        uint16_t major;
        uint16_t minor;
        bool loads;
    } cases[] = {{1, 0, true}, {2, 0, false}, {1, 1, false}, {0, 0, false}};
    for (const Case& c : cases) {
        PackageOptions options;
        options.major = c.major;
        options.minor = c.minor;
        EnglishPackage package(options);
        EnglishTextAnalyzer analyzer(2);
        EXPECT_EQ(analyzer.Load(package.dictionary), c.loads) << c.major << "." << c.minor;
    }
    // A missing user dictionary is no error, but one that is present and malformed, here by an
    // unclosed bracket, makes Load return false.
    PackageOptions noUser;
    noUser.withUserDictionary = false;
    EnglishPackage withoutUser(noUser);
    EnglishTextAnalyzer analyzer(2);
    EXPECT_TRUE(analyzer.Load(withoutUser.dictionary));

    PackageOptions badUser;
    badUser.userDictionary = "song [s,aa1,ng\n";
    EnglishPackage malformed(badUser);
    EXPECT_FALSE(analyzer.Load(malformed.dictionary));

    // Without the ToBI stream Load throws instead of returning false, so a caller has to be ready
    // for both kinds of failure.
    PackageOptions noTobi;
    noTobi.withTobi = false;
    EnglishPackage withoutTobi(noTobi);
    EXPECT_THROW(analyzer.Load(withoutTobi.dictionary), std::out_of_range);

    // Australian English reads its own code's streams.
    EnglishPackage australian(PackageOptions(), "en_AU");
    EnglishTextAnalyzer au(7);
    EXPECT_TRUE(au.Load(australian.dictionary));
    EXPECT_EQ(au.GetLanguage(), 7);
    EXPECT_FALSE(analyzer.Load(australian.dictionary));
}

TEST(EnglishTextAnalyzer, LoadRefusesBrokenBuiltInRules) {
    // Each pair replaces one configuration value in an otherwise default package, so a refusal can
    // be put down to that key.
    const std::vector<std::pair<std::string, std::string>> faults = {
        {"NORMALIZATION_RULES", ""},
        {"NON_RHOTIC_LINKING_RULES", "ax:ax,r"},
        {"VOWELS", " , "},
        {"LINKING_RULES", "the,*:MISSING"},
    };
    for (const auto& [key, value] : faults) {
        PackageOptions options;
        options.configuration[key] = value;
        EnglishPackage package(options);
        EnglishTextAnalyzer analyzer(2);
        EXPECT_FALSE(analyzer.Load(package.dictionary)) << key;
    }
}

TEST(EnglishTextAnalyzer, NonRhoticRulesAreReadLongestFirstAndTyped) {
    PackageOptions options;
    // Three rules written out of order, with stray blanks and an empty item between two
    // semicolons. Blanks are trimmed, the empty item is skipped, and <null> becomes a replacement
    // without phonemes.
    options.configuration["NON_RHOTIC_LINKING_RULES"] = "r:<null>;ax, r : ax ;;ih,ax,r:ih";
    const auto analyzer = Loaded(options);
    // All three patterns end in r and share that one key. Their sizes come out as 3, 2 and 1, so a
    // search from the front meets ih,ax,r before ax,r and the plain r last.
    const auto& rules = analyzer->GetNonRhoticRules();
    ASSERT_EQ(rules.size(), 1u);
    const auto& list = rules.at("r");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].pattern.size(), 3u);
    EXPECT_EQ(list[1].pattern.size(), 2u);
    ASSERT_EQ(list[1].replacement.size(), 1u);
    EXPECT_EQ(list[1].replacement[0].name, "ax");
    EXPECT_EQ(list[1].replacement[0].type, "v");
    EXPECT_TRUE(list[2].replacement.empty());
}

TEST(EnglishTextAnalyzer, ConfigurationSwitchesAndBreakScale) {
    auto analyzer = Loaded();
    EXPECT_EQ(analyzer->GetBreakScale(), 2.5);
    // "False" and "ng" switch off, "OK" and "t" leave the switch on, "off" is refused and an empty
    // value is accepted without effect. The switch that a row does not name stays true, so both
    // start on and neither key touches the other.
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
        bool linking;
        bool flapping;
    } cases[] = {
        {"ENGLISH_FLAPPING", "False", true, true, false}, {"ENGLISH_FLAPPING", "OK", true, true, true},
        {"ENGLISH_LINKING", "ng", true, false, true},     {"ENGLISH_LINKING", "t", true, true, true},
        {"ENGLISH_FLAPPING", "off", false, true, true},   {"ENGLISH_LINKING", "", true, true, true},
    };
    for (const Case& c : cases) {
        analyzer = Loaded();
        Configuration configuration;
        configuration.Set(c.key, c.value);
        EXPECT_EQ(analyzer->SetConfiguration(configuration), c.accepted) << c.key << "=" << c.value;
        EXPECT_EQ(analyzer->IsLinkingOn(), c.linking) << c.key << "=" << c.value;
        EXPECT_EQ(analyzer->IsFlappingOn(), c.flapping) << c.key << "=" << c.value;
    }
    // Zero is still accepted as a scale. A negative number and a text that is no number throw,
    // whereas a bad switch value above just returns false.
    Configuration scale;
    scale.Set("PHRASE_BREAK_SCALE", "0");
    EXPECT_TRUE(analyzer->SetConfiguration(scale));
    EXPECT_EQ(analyzer->GetBreakScale(), 0.0);
    scale.Set("PHRASE_BREAK_SCALE", "-1");
    EXPECT_THROW(analyzer->SetConfiguration(scale), std::range_error);
    scale.Set("PHRASE_BREAK_SCALE", "many");
    EXPECT_THROW(analyzer->SetConfiguration(scale), std::invalid_argument);

    // Load resets what a configuration set before it.
    EnglishPackage package;
    // A switch can be set before Load without an error, but the setting is lost, so configuration
    // meant to last has to be applied after loading.
    EnglishTextAnalyzer early(2);
    Configuration off;
    off.Set("ENGLISH_FLAPPING", "0");
    EXPECT_TRUE(early.SetConfiguration(off));
    EXPECT_FALSE(early.IsFlappingOn());
    ASSERT_TRUE(early.Load(package.dictionary));
    EXPECT_TRUE(early.IsFlappingOn());
}

TEST(EnglishTextAnalyzer, NormalizeTextAppliesTheCharacterRules) {
    const auto analyzer = Loaded();
    EXPECT_EQ(analyzer->NormalizeText("plain text"), "plain text");
    // The three bytes are the UTF-8 form of the curly apostrophe U+2019; the result is two bytes
    // shorter than the input.
    EXPECT_EQ(analyzer->NormalizeText("don\xe2\x80\x99t"), "don't");
}

TEST(EnglishTextAnalyzer, SeparateByDictionaryThenCrf) {
    const auto analyzer = Loaded();
    // Counts belong to the bytes of the text as given, not as normalized: the last row has six
    // bytes and six counts, three of them for the apostrophe. It is written as two literals
    // because a \x escape takes in every hex digit after it, so \x99e would be one number.
    struct Case {
        const char* text;
        const char* counts;
    } cases[] = {
        {"hello", "01001"},    // SYLLABLE 2|5
        {"Water", "01001"},    // found only in lower case
        {"song", "0001"},      // the user dictionary first
        {"attack", "100001"},  // 1|6
        {"banana", "010101"},  // the CRF: after every a
        {"bed", "011"},        // the last byte always ends a syllable
        {"ba\xe2\x80\x99"
         "e",
         "010001"},  // carried back over the replaced apostrophe
    };
    for (const Case& c : cases) {
        std::vector<uint64_t> counts;
        ASSERT_TRUE(analyzer->Separate(c.text, counts)) << c.text;
        EXPECT_EQ(Counts(counts), c.counts) << c.text;
    }
    std::vector<uint64_t> counts;
    EXPECT_FALSE(analyzer->Separate("", counts));
}

TEST(EnglishTextAnalyzer, SyllableValuesOfADictionaryEntry) {
    // A value lists syllable ends as byte positions in the five bytes of abcde. The repeated 2 in
    // "2|2|5" counts twice and gives 02001, and "2|" has its missing last end filled in. Positions
    // that go down, are zero, negative or beyond 5, or are no number make the whole value
    // unusable.
    struct Case {
        const char* value;
        bool found;
        const char* counts;
    } cases[] = {
        {"2|5", true, "01001"}, {"2|2|5", true, "02001"}, {"2|", true, "01001"}, {"3|2", false, ""},
        {"0|5", false, ""},     {"6", false, ""},         {"-2", false, ""},     {"x", false, ""},
    };
    for (const Case& c : cases) {
        PackageOptions options;
        // The second entry for the same word has a good value, which would give 00001. A bad value
        // in the first entry still yields 10001, so the second is not tried before the CRF.
        options.userDictionary = std::string("abcde [ax0] SYLLABLE=") + c.value + "\nabcde [ax1] SYLLABLE=5\n";
        const auto analyzer = Loaded(options);
        std::vector<uint64_t> separated;
        ASSERT_TRUE(analyzer->Separate("abcde", separated));
        if (c.found) {
            EXPECT_EQ(Counts(separated), c.counts) << c.value;
        } else {
            EXPECT_EQ(Counts(separated), "10001") << c.value << " (falls to the CRF)";
        }
    }
}

TEST(EnglishTextAnalyzer, PipelineCases) {
    const auto analyzer = Loaded();
    // "the" takes iy before the vowel of apple and ax before car. Water loses its final r at the
    // end of the lyric but keeps it before apple, even across a comma. Its t becomes the flap tt,
    // while the t of attack, before a stressed vowel, stays. The possessive adds z to cat and a
    // syllable ih,z to bus. Stress digits appear only in the second attribute.
    struct Case {
        const char* lyric;
        const char* summary;
    } cases[] = {
        {"hello", "hello[h,ax|l,ow h,ax0|l,ow1] ./"},
        {"hello!", "hello[h,ax|l,ow h,ax0|l,ow1] !/"},
        {"the apple", "the[dh,iy dh,iy0] apple[ae|p,ax,l ae1|p,ax0,l] ./"},
        {"the car", "the[dh,ax dh,ax0] car[k,aa,r k,aa1,r] ./"},
        {"cat's", "cat's[k,ae,t,z k,ae1,t,z] ./"},
        {"bus's", "bus's[b,ah,s|ih,z b,ah1,s|ih0,z] ./"},
        {"banana", "banana[b,aa|n,aa|n,aa b,aa1|n,aa0|n,aa0] ./"},
        {"12", "twelve[t,w,eh,l,v t,w,eh1,l,v] ./"},
        {"water", "water[w,ao|tt,ax w,ao1|tt,ax0] ./"},
        {"water, apple", "water[w,ao|tt,ax,r w,ao1|tt,ax0,r] , apple[ae|p,ax,l ae1|p,ax0,l] ./"},
        {"attack", "attack[ax|t,ae,k ax0|t,ae1,k] ./"},
        {"song", "song[s,aa,ng s,aa1,ng] ./"},
    };
    for (const Case& c : cases) EXPECT_EQ(Analyzed(*analyzer, c.lyric), c.summary) << c.lyric;
}

TEST(EnglishTextAnalyzer, PipelineRefusalsAndUserPronunciation) {
    const auto analyzer = Loaded();
    EXPECT_EQ(Analyzed(*analyzer, ""), "(refused)");

    StructuredText given;
    SetText(given, "hello");
    // A pronunciation set before Analyze wins over the dictionary, which has ax0 here, and the
    // phoneme attribute follows from it without the stress digits.
    given.GetDataManager().GetWord(0)->SetAttribute("pronunciation", "h,eh0|l,ow1");
    ASSERT_TRUE(analyzer->Analyze(given, nullptr));
    EXPECT_EQ(Summary(given), "hello[h,eh|l,ow h,eh0|l,ow1] ./");
}

TEST(EnglishTextAnalyzer, SungPhonemesSetPhraseEndsFlapsAndLinking) {
    const auto analyzer = Loaded();
    // The sung list overrides the analysis. A "pau" after hello ends the phrase there, and without
    // it the phrase runs on. A sung t keeps water unflapped, a sung tt keeps the flap, and a
    // trailing sil leaves no trace in the summary.
    struct Case {
        const char* lyric;
        std::vector<std::string> sung;
        const char* summary;
    } cases[] = {
        // A pause ends the phrase; the t sung plainly is not flapped.
        {"hello water", {"h", "ax", "l", "ow", "pau", "w", "ao", "t", "ax"},
         "hello[h,ax|l,ow h,ax0|l,ow1]/ water[w,ao|t,ax w,ao1|t,ax0] ./"},
        {"hello water", {"h", "ax", "l", "ow", "w", "ao", "tt", "ax", "sil"},
         "hello[h,ax|l,ow h,ax0|l,ow1] water[w,ao|tt,ax w,ao1|tt,ax0] ./"},
        // The pause after a word moves onto the comma that follows it.
        // The sung list keeps the r that the analysis drops: lists of other
        // lengths leave the analysis's flap.
        {"hello, water", {"h", "ax", "l", "ow", "pau", "w", "ao", "t", "ax", "r"},
         "hello[h,ax|l,ow h,ax0|l,ow1] ,/ water[w,ao|tt,ax w,ao1|tt,ax0] ./"},
        // Phonemes no word can take, or names the lattice cannot carry.
        {"hello", {"h", "ax", "l", "ow", "pau", "pau"}, "(refused)"},
        {"hello", {"h", "a x", "l", "ow"}, "(refused)"},
        {"hello", {"h", "<wb>", "l", "ow"}, "(refused)"},
        {"", {"h"}, "(refused)"},
    };
    for (const Case& c : cases) {
        StructuredText text;
        SetText(text, c.lyric);
        const std::string summary = analyzer->Analyze(text, &c.sung) ? Summary(text) : "(refused)";
        EXPECT_EQ(summary, c.summary) << c.lyric;
        if (std::string(c.summary) != "(refused)") {
            // The word sung to its own last phoneme does not link on.
            EXPECT_EQ(text.GetDataManager().GetWord(0)->GetAttribute("_connectable_to_next"), "off") << c.lyric;
        }
    }
    // A pronunciation typed for a word cannot smuggle a boundary in either.
    StructuredText typed;
    SetText(typed, "hello");
    typed.GetDataManager().GetWord(0)->SetAttribute("pronunciation", "h,<wb_pau>|l,ow1");
    // These are the typed phonemes with <wb_pau> left out. Were that name taken as a boundary, the
    // lists would match, so the refusal has to come from the name itself.
    const std::vector<std::string> sung = {"h", "l", "ow"};
    EXPECT_FALSE(analyzer->Analyze(typed, &sung));
}

TEST(EnglishTextAnalyzer, SwitchesTurnFlappingOff) {
    const auto analyzer = Loaded();
    Configuration configuration;
    // Set after Loaded, because Load would turn flapping on again. The final r is still dropped,
    // so the switch reaches the t alone.
    configuration.Set("ENGLISH_FLAPPING", "false");
    ASSERT_TRUE(analyzer->SetConfiguration(configuration));
    EXPECT_EQ(Analyzed(*analyzer, "water"), "water[w,ao|t,ax w,ao1|t,ax0] ./");
}

TEST(EnglishTextAnalyzer, MarksEndWithEmptyAttributesAndNeverAPhraseOfTheirOwn) {
    const auto analyzer = Loaded();
    StructuredText text;
    SetText(text, ", , hello");
    ASSERT_TRUE(analyzer->Analyze(text, nullptr));
    const StructuredText::DataManager& words = text.GetDataManager();
    ASSERT_GE(words.GetWordCount(), 3u);
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        const StructuredText::Word& word = *words.GetWord(i);
        // FindAttribute tells an absent attribute from an empty one: a mark must have both
        // attributes present, with empty values.
        ASSERT_NE(word.FindAttribute("phoneme"), nullptr) << i;
        ASSERT_NE(word.FindAttribute("pronunciation"), nullptr) << i;
        if (word.IsMark()) {
            EXPECT_EQ(word.GetAttribute("phoneme"), "") << i;
            EXPECT_EQ(word.GetAttribute("pronunciation"), "") << i;
        }
    }
    EXPECT_FALSE(words.IsEndOfAcousticPhrase(words.GetWord(0)));
    EXPECT_EQ(Analyzed(*analyzer, "water apple"), "water[w,ao|tt,ax,r w,ao1|tt,ax0,r] apple[ae|p,ax,l ae1|p,ax0,l] ./");
}

namespace {

// Words as syllables separated by "|" and phonemes by ","; a vowel (one of
// the names below) makes its syllable stressed when a "1" follows it.
void FillWords(StructuredText& text, const std::vector<std::string>& words) {
    // A name outside this list is typed as a consonant without warning, so a case that uses
    // another vowel, such as eh, must add it here.
    static const std::vector<std::string> vowels = {"aa", "ae", "ah", "ao", "ax", "er", "ih", "iy", "ow", "uw"};
    StructuredText::DataManager& data = text.GetDataManager();
    for (const std::string& spec : words) {
        StructuredText::Word& word = *data.InsertWord(data.GetWordCount(), spec, false, false);
        std::stringstream syllables(spec);
        std::string syllableSpec;
        while (std::getline(syllables, syllableSpec, '|')) {
            StructuredText::Syllable syllable;
            syllable.SetAttribute("_stress_accent", "0");
            std::stringstream phonemes(syllableSpec);
            std::string name;
            while (std::getline(phonemes, name, ',')) {
                // The digit has to go before the vowel lookup, or ao1 would not be found and would
                // count as a consonant. Only "1" is stripped; a name such as ax0 would keep its
                // digit.
                if (!name.empty() && name.back() == '1') {
                    name.pop_back();
                    syllable.SetAttribute("_stress_accent", "3");
                }
                const bool vowel = std::find(vowels.begin(), vowels.end(), name) != vowels.end();
                syllable.AddPhoneme(StructuredText::Phoneme(name, vowel ? "v" : "c"));
            }
            word.GetSyllables().push_back(syllable);
        }
    }
}

std::string PhonemesOf(const StructuredText& text) {
    std::string out;
    const StructuredText::DataManager& data = text.GetDataManager();
    for (uint64_t i = 0; i < data.GetWordCount(); ++i) {
        std::vector<std::string> names;
        data.GetWord(i)->GetPhonemeNames(names);
        if (i > 0) out += " / ";
        for (size_t k = 0; k < names.size(); ++k) out += (k > 0 ? " " : "") + names[k];
    }
    return out;
}

}  // namespace

TEST(EnglishTextAnalyzer, FlappingFollowsItsNeighbours) {
    // A t becomes tt and a d becomes dd. Near pairs of rows show which neighbour decides: a
    // stressed vowel in the next word allows the flap, though one within the same word prevents
    // it, and after n an l allows it while an unstressed ax does not.
    struct Case {
        std::vector<std::string> words;
        const char* flapped;
    } cases[] = {
        {{"w,ao1|t,er"}, "w ao tt er"},                  // between a stressed and an unstressed vowel
        {{"ax|t,ae1,k"}, "ax t ae k"},                   // before a stressed vowel inside the word
        {{"ae1,t", "ae1,n"}, "ae tt / ae n"},            // word-final, before a stressed vowel across the end
        {{"ae1,t", "ax,n"}, "ae tt / ax n"},             // before an unstressed vowel across the end
        {{"ae1,t", "k,ae1,n"}, "ae t / k ae n"},         // before a consonant
        {{"ae1,t"}, "ae t"},                             // nothing after it
        {{"p,ae1,n|t,l"}, "p ae n tt l"},                // after n before l
        {{"p,ae1,n,t", "ae1,n"}, "p ae n tt / ae n"},    // after n before a stressed vowel across the end
        {{"p,ae1,n|t,ax"}, "p ae n t ax"},               // after n before an unstressed vowel
        {{"b,er1|d,ax"}, "b er dd ax"},                  // after an r-coloured vowel
        {{"s|t,ax"}, "s t ax"},                          // after another consonant
        {{"t,ax"}, "t ax"},                              // word-initial: no left neighbour
        {{"ax", "d,ax"}, "ax / d ax"},                   // nor across the word start
    };
    for (const Case& c : cases) {
        StructuredText text;
        FillWords(text, c.words);
        EnglishTextAnalyzer::ApplyFlapping(text);
        EXPECT_EQ(PhonemesOf(text), c.flapped) << c.words[0];
    }
    // A word with a typed pronunciation keeps its t.
    StructuredText typed;
    FillWords(typed, {"w,ao1|t,er"});
    // The first row above flaps this same word, so the attribute alone makes the difference.
    typed.GetDataManager().GetWord(0)->SetAttribute("pronunciation", "w,ao1|t,er0");
    EnglishTextAnalyzer::ApplyFlapping(typed);
    EXPECT_EQ(PhonemesOf(typed), "w ao t er");
}
