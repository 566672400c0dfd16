/*
 * Builds the input vectors of the voice's networks in two steps. At state level, label contexts
 * are compiled, and for a voice with languages they also run through the context networks. At
 * frame level, the FFNN reader is aligned to the frames, and then the frame contexts, the style,
 * emotion and speaker codes and the label's log F0 are added. The helpers here take a source node
 * and wrap it, and a null source gives null, so a failure early in a chain reaches the caller.
 * Nodes are handed over through AdoptNode, after which only raw pointers are passed on.
 */
#include <limits>
#include <memory>
#include <vector>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/CodeGenerator.h"
#include "engine/synthesizer/ConstCodeGenerator.h"
#include "engine/synthesizer/LabelLogF0Generator.h"
#include "engine/synthesizer/ParameterCombiner.h"
#include "engine/synthesizer/PdfParameterAligner.h"
#include "engine/synthesizer/PositionController.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/voice/DnnLabelConverter.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/DnnModuleName.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// Adds [begin, begin + width) unless it is empty or would pass the largest
// column number.
void PushBackRange(DnnLabelConverter& converter, uint64_t begin, uint64_t width) {
    // Written as a subtraction because begin + width could itself wrap round and look small.
    if (width == 0 || begin > std::numeric_limits<uint64_t>::max() - width) return;
    converter.PushBackRange(begin, begin + width);
}

}  // namespace

// Compiles the label's state and phoneme columns and leaves out the frame columns in front of
// them, which CreateFrameContextLabelConverter adds at frame level. With 3 frame, 5 state and 400
// phoneme contexts the ranges are [3, 8) and [8, 408).
DnnSynthesizer::Node* DnnSynthesizer::CreatePhonemeContextLabelConverter(Node* source, ITimingInfoGetter* timing,
                                                                         IDnnLabelCompiler* compiler) {
    if (source == nullptr) return nullptr;
    const uint64_t frames = voice_->GetFrameContextDimensions();
    const uint64_t states = voice_->GetStateContextDimensions();
    auto converter = std::make_unique<DnnLabelConverter>(compiler, source, timing);
    // Without any range the converter compiles the whole label vector.
    PushBackRange(*converter, frames, states);
    // PushBackRange guards only its own sum, so the start of the phoneme columns needs this check
    // before it is computed.
    if (frames <= std::numeric_limits<uint64_t>::max() - states) {
        PushBackRange(*converter, frames + states, voice_->GetPhonemeContextDimensions());
    }
    return AdoptNode(std::move(converter));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateFrameContextLabelConverter(Node* source, ITimingInfoGetter* timing,
                                                                       IDnnLabelCompiler* compiler) {
    if (source == nullptr) return nullptr;
    // A converter without ranges would compile the whole label vector over
    // the columns of the aligned FFNN output: a voice without frame contexts
    // gets no converter at all.
    const uint64_t frames = voice_->GetFrameContextDimensions();
    if (frames == 0) return source;
    auto converter = std::make_unique<DnnLabelConverter>(compiler, source, timing);
    converter->PushBackRange(0, frames);
    return AdoptNode(std::move(converter));
}

// Places the codes side by side after the log F0 columns. With widths of 1 for log F0, 2 for
// style, 3 for emotion and 4 for speaker, style takes [1, 3), emotion [3, 6) and speaker [6, 10).
// A width of 0 adds no generator and moves the later codes forward. The log F0 columns themselves
// are left to CreateLabelLogF0Generator.
DnnSynthesizer::Node* DnnSynthesizer::CreateInputCodeCombiner(Node* source, ITimingInfoGetter* timing) {
    if (source == nullptr) return nullptr;
    const uint64_t lf0 = voice_->GetLf0ContextDimensions();
    const uint64_t style = voice_->GetStyleContextDimensions();
    const uint64_t emotion = voice_->GetEmotionContextDimensions();
    const uint64_t speaker = voice_->GetSpeakerContextDimensions();
    auto combiner = std::make_unique<ParameterCombiner<double>>();
    combiner->PushBackGenerator(source, 0, ParameterCombiner<double>::AllColumns);
    if (style != 0) combiner->PushBackGenerator(CreateCodeGeneratorForStyle(&labelHolder_, timing), lf0, lf0 + style);
    if (emotion != 0) {
        combiner->PushBackGenerator(CreateCodeGeneratorForEmotion(&labelHolder_, timing), lf0 + style,
                                    lf0 + style + emotion);
    }
    if (speaker != 0) {
        combiner->PushBackGenerator(CreateCodeGeneratorForSpeaker(&labelHolder_, timing), lf0 + style + emotion,
                                    lf0 + style + emotion + speaker);
    }
    return AdoptNode(std::move(combiner));
}

namespace {

// One code generator per language over the codes of that language's
// settings; null as soon as one code does not fit.
template <typename CodesOf>
std::vector<std::unique_ptr<CodeGenerator>> MakeCodeGenerators(const DnnVoice& voice,
                                                               const std::vector<int32_t>& languages,
                                                               ILabelHolder* labelSource, IInterpolationRatio* ratio,
                                                               uint64_t width, CodesOf codesOf) {
    std::vector<std::unique_ptr<CodeGenerator>> generators;
    for (int32_t language : languages) {
        auto generator = std::make_unique<CodeGenerator>(labelSource, ratio, width);
        const DnnVoiceSettings::Vectors& codes = codesOf(voice.GetLanguageSettings(language));
        for (uint64_t i = 0; i < codes.size(); ++i) {
            // Gives up the whole list, not just this language. The generators made so far are
            // still owned here and are freed on return.
            if (!generator->SetCode(i, codes[i])) return {};
        }
        generators.push_back(std::move(generator));
    }
    return generators;
}

}  // namespace

DnnSynthesizer::Node* DnnSynthesizer::CreateCodeGeneratorForStyle(ILabelHolder* labelSource,
                                                                  ITimingInfoGetter* timing) {
    const uint64_t width = voice_->GetStyleContextDimensions();
    if (width == 0) return nullptr;
    const std::vector<int32_t> languages = GetVoiceLanguages();
    // The generators get the address of styleRatio_, the same object that
    // SetStyleInterpolationRatios changes.
    auto generators = MakeCodeGenerators(
        *voice_, languages, labelSource, &styleRatio_, width,
        [](const DnnVoiceSettings& settings) -> const DnnVoiceSettings::Vectors& { return settings.styleCodes; });
    // The language list has at least one entry, so an empty result can only mean that a code was
    // refused.
    if (generators.empty()) return nullptr;
    std::vector<Node*> readers;
    // Readers are kept in the order of languages, because the selector receives the two lists side
    // by side.
    for (auto& generator : generators) readers.push_back(AdoptNode(std::move(generator)));
    return CreateLanguageSelector(timing, languages, readers);
}

DnnSynthesizer::Node* DnnSynthesizer::CreateCodeGeneratorForEmotion(ILabelHolder* labelSource,
                                                                    ITimingInfoGetter* timing) {
    const uint64_t width = voice_->GetEmotionContextDimensions();
    // The acoustic ratio carries the user's per-frame emotion edits.
    if (width == 0 || acousticRatio_ == nullptr) return nullptr;
    const std::vector<int32_t> languages = GetVoiceLanguages();
    auto generators = MakeCodeGenerators(
        *voice_, languages, labelSource, acousticRatio_.get(), width,
        [](const DnnVoiceSettings& settings) -> const DnnVoiceSettings::Vectors& { return settings.emotionCodes; });
    if (generators.empty()) return nullptr;
    std::vector<Node*> readers;
    for (auto& generator : generators) readers.push_back(AdoptNode(std::move(generator)));
    return CreateLanguageSelector(timing, languages, readers);
}

// Uses one fixed code per language instead of a mix, so no ratio is involved. A code shorter than
// the width is padded with zeros: {0.5} at a width of 3 becomes {0.5, 0, 0}. A longer one is
// refused. All codes are checked before the first node is adopted, so a refused code leaves no
// reader behind in the graph.
DnnSynthesizer::Node* DnnSynthesizer::CreateCodeGeneratorForSpeaker(ILabelHolder* labelSource,
                                                                    ITimingInfoGetter* timing) {
    const uint64_t width = voice_->GetSpeakerContextDimensions();
    if (width == 0) return nullptr;
    const std::vector<int32_t> languages = GetVoiceLanguages();
    std::vector<std::vector<double>> codes;
    for (int32_t language : languages) {
        std::vector<double> code = voice_->GetLanguageSettings(language).speakerCode;
        if (code.size() > width) return nullptr;
        code.resize(width, 0.0);
        codes.push_back(std::move(code));
    }
    std::vector<Node*> readers;
    for (const std::vector<double>& code : codes) {
        readers.push_back(AdoptNode(std::make_unique<ConstCodeGenerator>(labelSource, width, code)));
    }
    return CreateLanguageSelector(timing, languages, readers);
}

// A voice without log F0 contexts gets its source back unchanged. The only other accepted width is
// 1, and anything else returns null.
DnnSynthesizer::Node* DnnSynthesizer::CreateLabelLogF0Generator(Node* source, ITimingInfoGetter* timing,
                                                                const LabelContextExtractor& extractor) {
    if (source == nullptr) return nullptr;
    const uint64_t width = voice_->GetLf0ContextDimensions();
    if (width == 0) return source;
    if (width != 1) return nullptr;
    auto generator = std::make_unique<LabelLogF0Generator>(source, timing, extractor);
    generator->SetInterpolation(true);
    LabelLogF0Generator* adopted = AdoptNode(std::move(generator));
    // The graph owns the generator by now, and this list takes just the pointer.
    labelReadKeepers_.push_back(adopted);
    return adopted;
}

DnnSynthesizer::Node* DnnSynthesizer::CreatePdfParameterAligner(Node* source, ITimingInfoGetter* timing,
                                                                uint64_t numStates) {
    if (source == nullptr) return nullptr;
    return AdoptNode(std::make_unique<PdfParameterAligner>(source, timing, numStates));
}

// Makes the input that is read state by state, with pdfSequence_ as its timing. A voice without
// languages feeds its label contexts straight to the FFNN; otherwise each language has its own
// context network, chosen by a selector, and a common one may be added beside it. Null means that
// a model or converter is missing.
DnnSynthesizer::Node* DnnSynthesizer::ConstructStateLevelInput(uint64_t& ffnnInputOffset) {
    const DnnModuleManager& modules = voice_->GetModuleManager();
    ITimingInfoGetter* timing = &pdfSequence_;
    if (voice_->GetLanguageIds().empty()) {
        // The converter leaves out the frame contexts, so the state-level columns begin this far
        // into the FFNN's label columns. On the other path the offset is 0.
        ffnnInputOffset = voice_->GetFrameContextDimensions();
        return CreatePhonemeContextLabelConverter(CreatePositionController(timing), timing,
                                                  modules.GetLabelCompiler(DnnModuleKind::FFNN, 0));
    }
    ffnnInputOffset = 0;
    const std::vector<int32_t> languages = GetVoiceLanguages();
    std::vector<Node*> readers;
    uint64_t uniqueWidth = 0;
    for (int32_t language : languages) {
        const DnnModel* model = modules.GetModel(DnnModuleKind::UNIQUE_CTXNN, language);
        // One language without its own model fails the whole input, since the selector needs a
        // reader for each.
        if (model == nullptr) return nullptr;
        // Taken from the first language only; the concatenator below uses this one width whichever
        // language is selected.
        if (readers.empty()) uniqueWidth = model->GetOutputDimensions();
        Node* contexts = CreatePhonemeContextLabelConverter(
            CreatePositionController(timing), timing, modules.GetLabelCompiler(DnnModuleKind::UNIQUE_CTXNN, language));
        Node* converter = CreateDnnParameterConverter(
            contexts, timing, engineManager_.FindEngine(DnnModuleKind::UNIQUE_CTXNN, language), 0,
            model->GetInputDimensions(), model->GetOutputDimensions(), 1,
            MakeDnnModuleName(static_cast<int32_t>(DnnModuleKind::UNIQUE_CTXNN), language));
        if (converter == nullptr) return nullptr;
        readers.push_back(converter);
    }
    Node* unique = CreateLanguageSelector(timing, languages, readers);
    const DnnModel* common = modules.GetModel(DnnModuleKind::COMMON_CTXNN, 0);
    // The common network is optional: without it the selected language's output is the complete
    // input.
    if (unique == nullptr || common == nullptr) return unique;
    Node* contexts = CreatePhonemeContextLabelConverter(CreatePositionController(timing), timing,
                                                        modules.GetLabelCompiler(DnnModuleKind::COMMON_CTXNN, 0));
    Node* converter = CreateDnnParameterConverter(
        contexts, timing, engineManager_.FindEngine(DnnModuleKind::COMMON_CTXNN, 0), 0, common->GetInputDimensions(),
        common->GetOutputDimensions(), 1, MakeDnnModuleName(static_cast<int32_t>(DnnModuleKind::COMMON_CTXNN), 0));
    if (converter == nullptr) return nullptr;
    // The widths go in the order of the nodes: outputs of 64 and 128 columns put the language's
    // own network first and the common one after it.
    return CreateConcatenator({unique, converter}, {uniqueWidth, common->GetOutputDimensions()});
}

// Wraps the state-level reader step by step into the input for single frames. The order matters,
// because each access controller is given the width of the columns that the steps after it fill
// in: first the frame contexts, then the codes.
DnnSynthesizer::Node* DnnSynthesizer::ConstructFrameLevelInput(Node* ffnnReader, ITimingInfoGetter* timing,
                                                               const SynthesisConfiguration& configuration) {
    const DnnModel* ffnn = voice_->GetModuleManager().GetModel(DnnModuleKind::FFNN, 0);
    if (ffnnReader == nullptr || ffnn == nullptr) return nullptr;
    IDnnLabelCompiler* compiler = voice_->GetModuleManager().GetLabelCompiler(DnnModuleKind::FFNN, 0);
    // This sum must match the layout in CreateInputCodeCombiner, log F0 column included: widths of
    // 1, 2, 3 and 4 give 10.
    const uint64_t codes = voice_->GetLf0ContextDimensions() + voice_->GetStyleContextDimensions() +
                           voice_->GetEmotionContextDimensions() + voice_->GetSpeakerContextDimensions();
    Node* node = CreatePdfParameterAligner(ffnnReader, timing, voice_->GetNumStates());
    node = CreateAccessController(node, voice_->GetFrameContextDimensions());
    node = CreateFrameContextLabelConverter(node, timing, compiler);
    node = CreateAccessController(node, codes);
    node = CreateInputCodeCombiner(node, timing);
    // Comes last to supply the log F0 column, which the combiner skips by starting the style codes
    // after it.
    return CreateLabelLogF0Generator(node, timing, configuration.toneExtractor);
}

}  // namespace nwsinger2
