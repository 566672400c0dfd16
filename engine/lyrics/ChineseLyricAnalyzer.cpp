/*
 * Fills three chained converters from one package folder and sends lyrics through them. Convert
 * enters at the bopomofo stage, which passes its rewritten notes to the hanzi stage, and that one
 * to the pinyin stage. The two derived classes differ in language number and folder.
 */
#include "engine/lyrics/ChineseLyricAnalyzer.h"

#include "engine/core/Configuration.h"
#include "engine/core/Languages.h"
#include "engine/core/SizeRestrictedInputStream.h"

namespace nwsinger2 {

namespace {

constexpr const char* kDictionaryFile = "/dict.bin";
constexpr const char* kInitialModelFile = "/chinese.initial.bin";
constexpr const char* kFinalModelFile = "/chinese.final.bin";
constexpr uint16_t kMajorVersion = 1;
constexpr uint16_t kMinorVersion = 0;

}  // namespace

// Each stage takes a pointer to the one built before it, so the members must stay declared in the
// order pinyin_, hanzi_, bopomofo_.
ChineseLyricAnalyzer::ChineseLyricAnalyzer(int32_t language, const char* folder)
    : folder_(folder), pinyin_(language), hanzi_(&pinyin_), bopomofo_(&hanzi_) {}

ChineseLyricAnalyzer::~ChineseLyricAnalyzer() {
    Clear();
}

void ChineseLyricAnalyzer::Clear() {
    pinyin_.Clear();
    hanzi_.Clear();
    bopomofo_.Clear();
}

bool ChineseLyricAnalyzer::Load(StreamDictionary& dictionary) {
    Clear();
    try {
        if (LoadPackage(dictionary)) return true;
    } catch (...) {
    }
    // LoadPackage may have filled some stages before it returned false or threw, so they are
    // emptied again.
    Clear();
    return false;
}

bool ChineseLyricAnalyzer::LoadPackage(StreamDictionary& dictionary) {
    IInputStream& stream = dictionary.Get(folder_, kDictionaryFile);
    uint16_t major = 0;
    uint16_t minor = 0;
    stream >> major >> minor;
    if (major != kMajorVersion || minor != kMinorVersion) return false;
    Configuration settings;
    settings.FromStream(stream);
    pinyin_.Configure(settings);
    // The marks set here survive the table load below, because the inherited Load clears just the
    // table and does not call the virtual Clear.
    bopomofo_.Configure(settings);

    uint64_t size = 0;
    stream >> size;
    if (size == 0) return false;
    // Limits the loader to this table's bytes, since the next table's size follows in the same
    // stream.
    SizeRestrictedInputStream bopomofoTable(stream, size);
    if (!bopomofo_.Load(bopomofoTable)) return false;
    stream >> size;
    if (size == 0) return false;
    SizeRestrictedInputStream hanziTable(stream, size);
    if (!hanzi_.Load(hanziTable)) return false;
    stream >> size;
    if (size == 0) return false;
    SizeRestrictedInputStream syllableTable(stream, size);
    IInputStream& finalModel = dictionary.Get(folder_, kFinalModelFile);
    IInputStream& initialModel = dictionary.Get(folder_, kInitialModelFile);
    // syllableTable still reads from the first stream here, so that stream must stay usable after
    // the two later Get calls.
    return pinyin_.Load(syllableTable, initialModel, finalModel);
}

bool ChineseLyricAnalyzer::Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) {
    return bopomofo_.Convert(encoding, first, last);
}

MandarinLyricAnalyzer::MandarinLyricAnalyzer() : ChineseLyricAnalyzer(kLanguageMandarin, "zh_CN") {}

TaiwaneseLyricAnalyzer::TaiwaneseLyricAnalyzer() : ChineseLyricAnalyzer(kLanguageTaiwaneseMandarin, "zh_TW") {}

}  // namespace nwsinger2
