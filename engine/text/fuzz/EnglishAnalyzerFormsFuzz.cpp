/*
 * Maps the first byte to one of four reader types and sends the remaining bytes down one shared
 * path: Read loads the object, ExpectStableForm checks its round trip, and a lambda for that type
 * then uses it. A refused form ends the run early, so the lambdas see only objects that loaded.
 * They work on words from FillSentence and add the tags, maps or syllable model their analyser
 * needs. A broken expectation aborts.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/text/CrfClassifier.h"
#include "engine/text/EnglishPhraseAnalyzer.h"
#include "engine/text/EnglishPosAnalyzer.h"
#include "engine/text/EnglishPosInfo.h"
#include "engine/text/EnglishTextNormalizer.h"
#include "engine/text/EnglishUnknownWordAnalyzer.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/CrfModelWriter.h"

// The first byte picks one of the English analysers' stored forms; the rest
// is its input. A form must be refused with StreamException or read, and
// what was read writes a form that reads back the same, and can analyse a
// small sentence (a model that does not fit the sentence's ids may refuse
// with std::logic_error).

using namespace nwsinger2;

namespace {

// kCount must stay last, since it is the divisor that turns the first byte into a selector: byte 6
// gives 6 % 4 = 2, the phrase analyser.
enum Selector : uint8_t { kNormalizer, kPosAnalyzer, kPhraseAnalyzer, kUnknownWordAnalyzer, kCount };

std::vector<uint8_t> FormOf(IStreamWritable& object) {
    MemoryStream sink;
    object.ToStream(sink);
    return sink.GetBytes();
}

// What was read writes a form that reads back to the same object.
template <typename Reader>
void ExpectStableForm(Reader& reader) {
    // The written form is the reference, not the fuzzer's bytes, so trailing bytes in the input do
    // not matter. The second read runs outside the try block in Read, so a StreamException here
    // ends the run as a failure.
    const std::vector<uint8_t> form = FormOf(reader);
    Reader again;
    ConstMemoryStream stream(form.data(), form.size());
    again.FromStream(stream);
    if (stream.GetPosition() != form.size() || FormOf(again) != form) std::abort();
}

void FillSentence(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    const char* const spellings[] = {"the", "12,5 dogs", "?!", "1st"};
    for (uint64_t i = 0; i < 4; ++i) {
        StructuredText::Word* word = words.InsertWord(i, spellings[i], i == 2, false);
        // Ids 1 to 4 are fixed here and not looked up in the callers' maps, so they need not match
        // the ids held there for the same spellings.
        word->SetWordId(i + 1);
        word->GetSubWords().push_back({"x", i});
    }
}

// A syllable CRF that ends a syllable after every vowel letter.
CrfClassifier* MakeSyllableCrf() {
    testing::CrfModelSpec spec;
    spec.labels = {"0", "1"};
    // The template takes the current token's first column, so the letter a yields U00:a, whose
    // weights 0 and 1 favour the label "1".
    spec.templates = {"U00:%x[0,0]"};
    for (const char* vowel : {"U00:a", "U00:e", "U00:i", "U00:o", "U00:u", "U00:y"}) spec.weights[vowel] = {0.0f, 1.0f};
    const std::vector<uint8_t> model = testing::CrfModelWriter::Write(spec);
    auto* crf = new CrfClassifier();
    ConstMemoryStream stream(model.data(), model.size());
    if (!crf->Load(stream)) std::abort();
    return crf;
}

template <typename Reader, typename Use>
void Read(const uint8_t* data, size_t size, Use use) {
    Reader reader;
    ConstMemoryStream stream(data, size);
    try {
        reader.FromStream(stream);
    } catch (const StreamException&) {
        return;
    }
    // The round trip is checked before use, because a callback may change the reader, for instance
    // through SetBreakScale.
    ExpectStableForm(reader);
    use(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no selector byte, and size - 1 below would wrap around.
    if (size == 0) return 0;
    const uint8_t* form = data + 1;
    const size_t formSize = size - 1;
    switch (data[0] % kCount) {
        case kNormalizer:
            Read<EnglishTextNormalizer>(form, formSize, [](EnglishTextNormalizer& normalizer) {
                StructuredText text;
                FillSentence(text);
                if (!normalizer.Normalize(text)) std::abort();
            });
            break;
        case kPosAnalyzer:
            Read<EnglishPosAnalyzer>(form, formSize, [](EnglishPosAnalyzer& analyzer) {
                StringIdMap words;
                StringIdMap tags;
                for (const char* word : {"the", "?", "!"}) words.Add(word);
                for (const char* tag : {"DT", "NN", "PUNC"}) tags.Add(tag);
                StructuredText text;
                FillSentence(text);
                EnglishPosInfo info(&words);
                info.Build(text, &tags, &tags, &tags);
                try {
                    analyzer.Analyze(info);
                } catch (const std::logic_error&) {
                }
            });
            break;
        case kPhraseAnalyzer:
            Read<EnglishPhraseAnalyzer>(form, formSize, [](EnglishPhraseAnalyzer& analyzer) {
                StringIdMap words;
                StringIdMap tags;
                words.Add("?");
                for (const char* tag : {"noun", "verb", "punc"}) tags.Add(tag);
                StructuredText text;
                FillSentence(text);
                // Tags and the fixed end of the first acoustic phrase go in before Build is given
                // the text.
                text.GetDataManager().GetWord(1)->SetAttribute("pos", "verb");
                text.GetDataManager().GetWord(2)->SetAttribute("pos", "punc");
                text.GetDataManager().SetEndOfPhrase(1, true, StructuredText::kAcousticPhrase);
                text.GetDataManager().GetAcousticPhrase(0)->boundaryFixed = true;
                EnglishPosInfo info(&words);
                info.Build(text, &tags, &tags, &tags);
                try {
                    analyzer.SetBreakScale(2.5);
                    analyzer.Analyze(info);
                } catch (const std::logic_error&) {
                }
            });
            break;
        case kUnknownWordAnalyzer:
            Read<EnglishUnknownWordAnalyzer>(form, formSize, [](EnglishUnknownWordAnalyzer& analyzer) {
                // Built on first use and never freed, so the pointer handed to each run's analyser
                // stays valid.
                static CrfClassifier* const crf = MakeSyllableCrf();
                analyzer.SetSyllableCrf(crf);
                StructuredText text;
                FillSentence(text);
                // All six spellings go into word 0, so from the second on the target has already
                // been through an analysis.
                for (const char* word : {"banana", "Strength", "don't", "x", "aeiouy", "rhythm"}) {
                    analyzer.AnalyzeWord(word, *text.GetDataManager().GetWord(0));
                }
            });
            break;
    }
    return 0;
}
