/*
 * Supplies voices and a label from memory, so that timing tests need no voice files. AddLanguage
 * packs voice records into one byte string and has the manager read it back through a stream,
 * while SetPhonemes rebuilds the label and puts it in the holder. The members are public, as tests
 * pass their addresses to the code under test.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/labels/LabelTime.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/voice/HmmVoiceSetManager.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"

namespace nwsinger2::testing {

// The test voice with realignment core and shift models added.
inline HmmVoiceRecordWriter RealigningVoiceWriter() {
    HmmVoiceRecordWriter writer = TestVoiceWriter();
    writer.Record("REALIGNMENT_C_PDF", PdfRecord({1}, {0.5f, 1.0f}))
        .Record("REALIGNMENT_C_TREE", "{*}[2]\n\"rc_1\"\n")
        .Record("REALIGNMENT_S_PDF", PdfRecord({1}, {2.0f, 1.0f}))
        .Record("REALIGNMENT_S_TREE", "{*}[2]\n\"rs_1\"\n");
    return writer;
}

// A voice set record: a u8 voice count, then per voice its u64 length and
// its record.
inline std::string VoiceSetRecord(const std::vector<std::string>& voices) {
    // The count takes a single byte, so a set can hold at most 255 voices.
    std::string bytes(1, static_cast<char>(voices.size()));
    for (const std::string& voice : voices) {
        const uint64_t length = voice.size();
        // Written in the machine's own byte order. Voices of 10 and 20 bytes make a record of 1 +
        // 8 + 10 + 8 + 20 = 47 bytes.
        bytes.append(reinterpret_cast<const char*>(&length), sizeof(length));
        bytes += voice;
    }
    return bytes;
}

// HMM voice sets per language and a singer label of phonemes whose flag is
// their language.
struct HmmVoiceSetFixture {
    struct Phoneme {
        const char* name;
        int32_t language = 1;
        double noteBegin = LabelTime::kNotGiven;
        double noteEnd = LabelTime::kNotGiven;
    };

    bool AddLanguage(int32_t language, const std::vector<std::string>& voices,
                     const HmmVoiceSetManager::Vectors& codes = {}) {
        MemoryStream stream;
        const std::string bytes = VoiceSetRecord(voices);
        stream.Write(bytes.data(), bytes.size());
        stream.ResetReadPosition();
        return manager.AddLanguage(language, analyzer, codes, stream);
    }

    void SetPhonemes(const std::vector<Phoneme>& phonemes) {
        // Clearing first lets a test replace phonemes set earlier, such as those of a derived
        // fixture's constructor.
        label.Clear();
        for (const Phoneme& p : phonemes) {
            label.Add(ContextsOfPhoneme(p.name), p.language,
                      LabelTime(p.noteBegin, p.noteEnd, LabelTime::kNoDuration, 0.0));
        }
        // The holder points at this fixture's own label, so in a copied fixture it would still
        // point at the original's.
        holder.SetLabel(&label);
    }

    LabelAnalyzer analyzer{kSingerLabelTemplate};
    HmmVoiceSetManager manager;
    AnalyzedLabel label;
    LabelHolder holder;
    GlobalInterpolationRatio ratio;
};

}  // namespace nwsinger2::testing
