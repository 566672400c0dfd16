#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "engine/core/XmlData.h"
#include "engine/score/IScoreWritable.h"
#include "engine/score/ScoreBeat.h"
#include "engine/score/ScoreKey.h"
#include "engine/score/ScoreSyllabic.h"

namespace nwsinger2 {

// Builds a one-part partwise MusicXML document from score events, at 960
// divisions per quarter note. Every event lands at the current position, so
// events must come in the order of the music. Notes that cross a bar line
// are split into tied pieces, each with the note type that fits it best.
class MusicXmlWriter : public IScoreWritable {
public:
    MusicXmlWriter();
    MusicXmlWriter(const MusicXmlWriter&) = delete;
    MusicXmlWriter& operator=(const MusicXmlWriter&) = delete;
    ~MusicXmlWriter() override;

    void SetEncoding(const std::string& encoding) override;
    void AddTempoMark(double tempo) override;
    void AddBeatMark(const ScoreBeat& beat) override;
    void AddDynamicsMark(const ScoreDynamics& dynamics) override;
    void AddKeyMark(const ScoreKey& key) override;
    void StartCrescendo() override;
    void StartDiminuendo() override;
    void StopCrescendo() override;
    void StopDiminuendo() override;
    void AddNote(const ScoreNote& note) override;

    // Declaration, document type and element tree. False only without a
    // document.
    bool WriteDocument(std::ostream& sink);
    // The open measure, opening the next one when none is open. A score that
    // needs more than 100,000 measures throws std::length_error.
    XmlData& CurrentMeasure();

private:
    void AddWedge(const char* type);
    void WritePiece(const ScoreNote& piece);

    std::unique_ptr<XmlData> root_;
    std::string encoding_ = "utf-8";
    XmlData* part_ = nullptr;
    ScoreBeat beat_;
    ScoreKey key_;
    XmlData* measure_ = nullptr;
    uint64_t measureCount_ = 0;
    ScoreSyllabic lastSyllabic_ = ScoreSyllabic::kSingle;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
