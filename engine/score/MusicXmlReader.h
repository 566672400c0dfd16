#pragma once

#include <memory>
#include <string>

#include "engine/core/StreamForward.h"
#include "engine/core/XmlData.h"
#include "engine/core/XmlParser.h"
#include "engine/score/IScoreWritable.h"

namespace nwsinger2 {

// Reads a partwise MusicXML document and replays its first part as score
// events, measure by measure: one line of notes and rests with pitch,
// duration, ties, slurs, a few articulations and lyrics, and the time
// signatures, keys, tempi, dynamics and wedges. Everything else is skipped.
// The line is the part's first voice: chords give their first note, other
// voices only move the position, so the line's notes stay where they are
// written. Each measure's notes are fitted to its length: notes past the bar
// line are cut or dropped, a short measure lengthens its last note and an
// empty one becomes a whole-measure rest.
class MusicXmlReader : public IScoreWriter {
public:
    MusicXmlReader();
    MusicXmlReader(const MusicXmlReader&) = delete;
    MusicXmlReader& operator=(const MusicXmlReader&) = delete;
    ~MusicXmlReader() override;

    // Replaces the document. False, with no document left, when the bytes are
    // not well-formed XML or a divisions value is not above 0.
    bool Read(IInputStream& stream);
    // Sends the encoding and then every measure. A root other than
    // score-partwise throws std::runtime_error. A time signature whose beat
    // type or beats the score cannot hold is skipped; the one before stays.
    void Write(IScoreWritable& sink) override;

    // The encoding of the lyric texts, in lower case: the declared one, or
    // "utf-8" when none is declared or the document was UTF-16.
    const std::string& GetEncoding() const { return encoding_; }

private:
    XmlParser parser_;
    std::unique_ptr<XmlData> root_;
    std::string encoding_;
};

}  // namespace nwsinger2
