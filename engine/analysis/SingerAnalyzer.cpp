#include "engine/analysis/SingerAnalyzer.h"

#include <cstdlib>
#include <memory>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/ScorePronunciationEditor.h"
#include "engine/analysis/ScoreSyllableLabeler.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/labels/LabelTemplates.h"

namespace nwsinger2 {

namespace {

constexpr const char* kVowelKind = "v";

// The number a syllable's text stands for, read the way C's atoi reads it;
// of a two-character text only the last character counts.
long SyllableNumber(const std::string& text) {
    const std::string digits = text.size() == 2 ? text.substr(1) : text;
    return std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace

SingerAnalyzer::SingerAnalyzer()
    : labelAnalyzer_(kSingerLabelTemplate),
      beforeAt_(labelAnalyzer_, "", "@"),
      atToBar_(labelAnalyzer_, "@", "|"),
      barToNextSyllable_(labelAnalyzer_, "|", "/C:") {}

bool SingerAnalyzer::Initialize(const std::string& language, const std::vector<LanguageDataBlock>& blocks,
                                const char* configText, size_t configSize) {
    std::vector<std::unique_ptr<ConstMemoryStream>> streams;
    StreamDictionary dictionary;
    for (const LanguageDataBlock& block : blocks) {
        streams.push_back(std::make_unique<ConstMemoryStream>(block.data, block.size));
        dictionary.Add(block.name, *streams.back());
    }
    if (configText != nullptr) {
        ConstMemoryStream text(configText, configSize);
        if (!configuration_.Load(text)) return false;
    }
    return converter_.Initialize(language, dictionary, configuration_);
}

bool SingerAnalyzer::ReadOption(const char* key, bool& on) const {
    on = false;
    return configuration_.GetBool(key, false, on);
}

bool SingerAnalyzer::Analyze(IScoreWriter& score, SingerAnalyzedScore& analysed, bool keepLongRests,
                             bool editPronunciations) {
    analysed.Clear();
    StructuredScore& structured = analysed.GetStructuredScore();
    structured.Reset();
    bool addClosureAtStaccato = false;
    bool removeClosureBeforeBreath = false;
    if (!ReadOption(kAddClosureAtStaccatoKey, addClosureAtStaccato)) return false;
    if (!ReadOption(kRemoveClosureBeforeBreathKey, removeClosureBeforeBreath)) return false;
    structured.SetSplitLongRests(!keepLongRests);
    structured.SetAddClosureAtStaccato(addClosureAtStaccato);
    structured.SetRemoveClosureBeforeBreath(removeClosureBeforeBreath);

    if (editPronunciations) {
        ScorePronunciationEditor editor;
        score.Write(editor);
        editor.ResetConversions(converter_);
        editor.Write(structured);
    } else {
        score.Write(structured);
    }
    if (!structured.Convert(converter_)) return false;

    std::vector<std::string> suffixes;
    if (!MakeSuffixes(analysed, suffixes)) return false;
    analysed.SetSuffixes(std::move(suffixes));
    return true;
}

bool SingerAnalyzer::MakeSuffixes(const SingerAnalyzedScore& analysed, std::vector<std::string>& suffixes) const {
    bool ok = true;
    const ScoreSyllableLabeler* lastSyllable = nullptr;
    bool vowelSeen = false;
    analysed.ForEachPhoneme([&](const SingerAnalyzedScore::PhonemePlace& place) {
        if (place.syllable != lastSyllable) {
            lastSyllable = place.syllable;
            vowelSeen = false;
        }
        std::string suffix;
        if (ok && !vowelSeen && place.phoneme->GetKind() == kVowelKind) {
            vowelSeen = true;
            const long number = SyllableNumber(place.syllable->GetText());
            if (!converter_.GetManager().IsConvertible(static_cast<uint64_t>(number), place.syllable->GetLanguage(),
                                                       suffix)) {
                ok = false;
            }
        }
        suffixes.push_back(std::move(suffix));
    });
    return ok;
}

}  // namespace nwsinger2
