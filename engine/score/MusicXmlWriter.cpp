/*
 * Builds a partwise MusicXML tree from score events and prints it on request. The constructor lays
 * down the header and one part; each mark or note is appended to the current measure, which
 * CurrentMeasure opens when something first needs it. Notes are cut at bar lines, so the position
 * in the measure, the time signature, the key and the last syllabic are kept between calls, and
 * the order of the calls is the order in the document. A time signature or key therefore has to
 * arrive before the notes it governs.
 */
#include "engine/score/MusicXmlWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "engine/core/Languages.h"
#include "engine/core/ScoreTicks.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/XmlEscaping.h"

namespace nwsinger2 {

namespace {

constexpr const char* kVersion = "3.1";
constexpr const char* kPartId = "P1";
constexpr int kTempoDigits = 13;
// A quarter note holds 64 notes of the 256th type.
constexpr double kTicksPer256th = static_cast<double>(kTicksPerQuarterNote) / 64.0;
// Index i stands for a length of 2^i 256th notes: 0 is the 256th, 6 the quarter and 8 the whole,
// with 256 of them.
constexpr int kLongestTypeIndex = 8;  // "whole"

// Returns a borrowed pointer for adding children or attributes; the parent owns the element.
XmlData* AddElement(XmlData& parent, const char* name, const std::string& text = std::string()) {
    auto element = std::make_unique<XmlData>(name, text);
    XmlData* added = element.get();
    parent.addChild(std::move(element));
    return added;
}

XmlData* AddElementWithAttribute(XmlData& parent, const char* name, const char* attribute, const std::string& value) {
    XmlData* element = AddElement(parent, name);
    element->addAttribute(attribute, value);
    return element;
}

// Writes 120.0 as "120" and 120.5 as "120.5000000000000".
std::string FormatTempo(double tempo) {
    // The range is tested before the cast, because converting a double that int cannot hold is
    // undefined. NaN fails the comparisons and takes the other path.
    const bool wholeInt = tempo >= std::numeric_limits<int>::min() && tempo <= std::numeric_limits<int>::max() &&
                          tempo == static_cast<double>(static_cast<int>(tempo));
    if (wholeInt) return std::to_string(static_cast<int>(tempo));
    std::ostringstream text;
    // The classic locale keeps the decimal sign a point, whatever the global locale is.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(kTempoDigits) << tempo;
    return text.str();
}

// A written note shape: index selects the name in kNoteTypeNames, and triplet means three notes in
// the time of two.
struct NoteType {
    int index = 0;
    uint64_t dots = 0;
    bool triplet = false;
};

// The written type closest to a length. Lengths are compared in 256th notes
// against five shapes of the largest plain type h not above the length:
// h, a triplet of the next type (4h/3), dotted (3h/2), double-dotted (7h/4)
// and the next type (2h); the nearest wins, the shorter on a tie.
NoteType ChooseNoteType(uint64_t ticks) {
    const double length = static_cast<double>(ticks) / kTicksPer256th;
    // log2 has no finite result for 0, hence the guard. Lengths below one 256th give a negative
    // index and very long ones an index above 8; the clamp brings both into the table.
    int index = length > 0 ? static_cast<int>(std::floor(std::log2(length))) : 0;
    index = std::clamp(index, 0, kLongestTypeIndex);
    const double h = std::ldexp(1.0, index);
    // Two of the shapes use index + 1, which has no name above the whole note. A length of 600
    // therefore compares only 256, 384 and 448 and becomes a double-dotted whole.
    const bool longer = index < kLongestTypeIndex;
    struct Candidate {
        double value;
        bool eligible;
        NoteType type;
    };
    // For one and a half quarters the length is 96, index 6 and h 64; the values are 64, 85.3, 96,
    // 112 and 128, and the dotted quarter fits exactly.
    const Candidate candidates[] = {
        {h, true, {index, 0, false}},           {4 * h / 3, longer, {index + 1, 0, true}},
        {3 * h / 2, true, {index, 1, false}},   {7 * h / 4, true, {index, 2, false}},
        {2 * h, longer, {index + 1, 0, false}},
    };
    NoteType best = candidates[0].type;
    double bestDistance = std::fabs(length - h);
    for (const Candidate& candidate : candidates) {
        const double distance = std::fabs(length - candidate.value);
        // The values rise through the list, so the strict comparison is what gives a tie to the
        // shorter shape: 104 lies midway between 96 and 112 and stays dotted.
        if (candidate.eligible && distance < bestDistance) {
            best = candidate.type;
            bestDistance = distance;
        }
    }
    return best;
}

// A flat step name ("Db") is spelt as the natural above with alter -1 in flat
// keys, else as the natural below with alter 1.
void AddPitch(XmlData& note, const ScorePitch& pitch, const ScoreKey& key) {
    // MusicXML wants step, alter and octave in this order. Key 0 counts with the sharp keys, so
    // Db4 is written there as C, 1, 4 and in a flat key as D, -1, 4.
    XmlData* element = AddElement(note, "pitch");
    const char* name = pitch.GetStepName();
    if (std::strlen(name) == 2) {
        const ScorePitch spelt =
            key.GetFifths() >= 0 ? NormalizePitch(pitch.GetStep(), 0, -1) : NormalizePitch(pitch.GetStep(), 0, 1);
        AddElement(*element, "step", spelt.GetStepName());
        AddElement(*element, "alter", key.GetFifths() >= 0 ? "1" : "-1");
    } else {
        AddElement(*element, "step", name);
    }
    // The pitch's own octave fits both spellings, since the naturals on either side of a flat step
    // lie in the same octave.
    AddElement(*element, "octave", std::to_string(pitch.GetOctave()));
}

// Where a piece stands among the pieces of one note.
enum class PiecePlace { kOnly, kFirst, kMiddle, kLast };

// Makes the pieces of a cut note read as one sung note: ties join them, the lyric stays on the
// first, a slur starts on the first and stops on the last. A single syllable over three pieces
// becomes begin, middle, end; an end cut in two becomes middle, end, and a begin becomes begin,
// middle.
void AdjustPiece(ScoreNote& piece, PiecePlace place) {
    switch (place) {
        case PiecePlace::kOnly: return;
        case PiecePlace::kFirst:
            piece.tieStart = true;
            piece.slurStop = false;
            if (piece.syllabic == ScoreSyllabic::kSingle) piece.syllabic = ScoreSyllabic::kBegin;
            if (piece.syllabic == ScoreSyllabic::kEnd) piece.syllabic = ScoreSyllabic::kMiddle;
            return;
        case PiecePlace::kMiddle:
            piece.lyric.clear();
            piece.tieStart = true;
            piece.tieStop = true;
            piece.slurStart = false;
            piece.slurStop = false;
            piece.syllabic = ScoreSyllabic::kMiddle;
            return;
        case PiecePlace::kLast:
            piece.lyric.clear();
            piece.tieStop = true;
            piece.slurStart = false;
            if (piece.syllabic == ScoreSyllabic::kSingle) piece.syllabic = ScoreSyllabic::kEnd;
            if (piece.syllabic == ScoreSyllabic::kBegin) piece.syllabic = ScoreSyllabic::kMiddle;
            return;
    }
}

// A sung piece gets a lyric element even with empty text, as on the later pieces of a cut note,
// because the syllabic has no other place. A rest gets one only if some text remains after
// trimming.
void AddLyric(XmlData& note, const ScoreNote& piece) {
    if (!piece.rest) {
        XmlData* lyric = AddElementWithAttribute(note, "lyric", "number", "1");
        AddElement(*lyric, "syllabic", piece.syllabic.GetName());
        AddElement(*lyric, "text", piece.lyric);
        return;
    }
    std::string text = piece.lyric;
    TrimString(text);
    if (text.empty()) return;
    XmlData* lyric = AddElementWithAttribute(note, "lyric", "number", "1");
    XmlData* element = AddElement(*lyric, "text", text);
    if (piece.language != 0) element->addAttribute("xml:lang", GetLanguageTag(piece.language));
}

void AddNotations(XmlData& note, const ScoreNote& piece) {
    // The notations element is created by the first mark that needs it, so a plain note gets none;
    // articulations below works the same way.
    XmlData* notations = nullptr;
    auto shared = [&]() -> XmlData& {
        if (notations == nullptr) notations = AddElement(note, "notations");
        return *notations;
    };
    // A cut rest carries tie flags from AdjustPiece too, but rests are not tied.
    if (!piece.rest) {
        if (piece.tieStop) AddElementWithAttribute(shared(), "tied", "type", "stop");
        if (piece.tieStart) AddElementWithAttribute(shared(), "tied", "type", "start");
    }
    if (piece.slurStart != piece.slurStop) {
        AddElementWithAttribute(shared(), "slur", "type", piece.slurStart ? "start" : "stop");
    }
    XmlData* articulations = nullptr;
    auto articulation = [&](const char* name, const std::string& text) {
        if (articulations == nullptr) articulations = AddElement(shared(), "articulations");
        AddElement(*articulations, name, text);
    };
    // The breath belongs at the end of the sound. AdjustPiece sets tieStart on every piece but the
    // last, so a cut note shows the mark once.
    if (piece.breath && !piece.tieStart) articulation("breath-mark", "upbow");
    if (piece.accent) articulation("accent", std::string());
    if (piece.staccato) articulation("staccato", std::string());
}

}  // namespace

// The children are added in the order MusicXML expects: identification, part-list, part. part_
// points into the tree that root_ owns, so it is valid only as long as that tree is.
MusicXmlWriter::MusicXmlWriter() : root_(std::make_unique<XmlData>("score-partwise", std::string())) {
    root_->addAttribute("version", kVersion);
    XmlData* identification = AddElement(*root_, "identification");
    AddElement(*AddElement(*identification, "encoding"), "software", "Cantelo");
    XmlData* scorePart = AddElementWithAttribute(*AddElement(*root_, "part-list"), "score-part", "id", kPartId);
    AddElement(*scorePart, "part-name", "MusicXML Part");
    part_ = AddElementWithAttribute(*root_, "part", "id", kPartId);
}

MusicXmlWriter::~MusicXmlWriter() = default;

// A null measure_ means that no measure is open. Opening is left to the first mark or note that
// needs one, so a piece ending on a bar line leaves no empty measure behind.
XmlData& MusicXmlWriter::CurrentMeasure() {
    if (measure_ == nullptr) {
        // As many measures as the score's layout takes: a long note in tiny
        // measures would otherwise become one note element per measure.
        if (measureCount_ == ScoreBeat::kMaxMeasures) {
            throw std::length_error("MusicXmlWriter::CurrentMeasure() The score needs more than 100000 measures.");
        }
        auto measure = std::make_unique<XmlData>("measure", std::string());
        // One division is one tick, so durations are written in ticks without conversion. Stating
        // it in the first measure is enough for the whole part.
        if (measureCount_ == 0) AddElement(*AddElement(*measure, "attributes"), "divisions", std::to_string(kTicksPerQuarterNote));
        ++measureCount_;
        measure->addAttribute("number", std::to_string(measureCount_));
        // Taken before the move, which leaves the unique_ptr empty.
        measure_ = measure.get();
        part_->addChild(std::move(measure));
    }
    return *measure_;
}

void MusicXmlWriter::SetEncoding(const std::string& encoding) {
    encoding_ = encoding;
}

// The tempo stands in a sound element of the measure, in the metronome mark and in the direction's
// own sound; formatting it once keeps the three equal.
void MusicXmlWriter::AddTempoMark(double tempo) {
    const std::string text = FormatTempo(tempo);
    XmlData& measure = CurrentMeasure();
    AddElementWithAttribute(measure, "sound", "tempo", text);
    XmlData* direction = AddElement(measure, "direction");
    XmlData* metronome = AddElement(*AddElement(*direction, "direction-type"), "metronome");
    AddElement(*metronome, "beat-unit", "quarter");
    AddElement(*metronome, "per-minute", text);
    AddElementWithAttribute(*direction, "sound", "tempo", text);
}

void MusicXmlWriter::AddBeatMark(const ScoreBeat& beat) {
    XmlData* time = AddElement(*AddElement(CurrentMeasure(), "attributes"), "time");
    AddElement(*time, "beats", std::to_string(beat.GetBeats()));
    AddElement(*time, "beat-type", std::to_string(beat.GetBeatType()));
    // The same fraction of the measure stays behind us. Wide arithmetic keeps
    // the product exact; a signature with a zero part restarts the count.
    using Wide = unsigned __int128;
    // The new position is the old one times the new measure length over the old. Going from 4/4 to
    // 3/4 at tick 960 of 1920 gives 4 * 960 * 3 / (4 * 4) = 720, half of 1440. The division rounds
    // down.
    const Wide divisor = Wide{beat_.GetBeats()} * beat.GetBeatType();
    const Wide scaled = divisor == 0 ? 0 : Wide{beat_.GetBeatType()} * position_ * beat.GetBeats() / divisor;
    // Limited before the cast, which would otherwise drop the upper bits.
    position_ = static_cast<uint64_t>(std::min<Wide>(scaled, std::numeric_limits<uint64_t>::max()));
    // Replaced last, because the scaling above needs the old signature.
    beat_ = beat;
}

void MusicXmlWriter::AddDynamicsMark(const ScoreDynamics& dynamics) {
    XmlData* direction = AddElement(CurrentMeasure(), "direction");
    AddElement(*AddElement(*AddElement(*direction, "direction-type"), "dynamics"), dynamics.GetName());
}

void MusicXmlWriter::AddKeyMark(const ScoreKey& key) {
    XmlData* element = AddElement(*AddElement(CurrentMeasure(), "attributes"), "key");
    AddElement(*element, "fifths", std::to_string(key.GetFifths()));
    AddElement(*element, "mode", key.GetMode().GetName());
    // Kept for AddPitch, which spells the following notes by it; notes already written keep their
    // spelling.
    key_ = key;
}

void MusicXmlWriter::AddWedge(const char* type) {
    XmlData* direction = AddElement(CurrentMeasure(), "direction");
    AddElementWithAttribute(*AddElement(*direction, "direction-type"), "wedge", "type", type);
}

void MusicXmlWriter::StartCrescendo() {
    AddWedge("crescendo");
}

void MusicXmlWriter::StartDiminuendo() {
    AddWedge("diminuendo");
}

// MusicXML ends both kinds of wedge with the same type, so the two stop methods write the same.
void MusicXmlWriter::StopCrescendo() {
    AddWedge("stop");
}

void MusicXmlWriter::StopDiminuendo() {
    AddWedge("stop");
}

// A note is cut at every bar line it crosses. The position stays below the
// measure length while a measure is open; a piece that reaches the bar line
// closes the measure. A measure length of 0 cannot hold a note, so such
// measures take whole notes and are never closed by length.
void MusicXmlWriter::AddNote(const ScoreNote& note) {
    // With 1920 ticks per measure and the position at 1440, a note of 2880 gives pieces of 480,
    // 1920 and 480: first, middle and last. A note of duration 0 never enters the loop and writes
    // nothing.
    const uint64_t measureLength = beat_.GetMeasureLength();
    uint64_t remaining = note.duration;
    bool firstPiece = true;
    while (remaining > 0) {
        uint64_t room = remaining;
        // A position at or past the end leaves no room. That round writes no piece and only closes
        // the measure, and the next one starts at 0, so the loop still ends.
        if (measureLength > 0) room = position_ < measureLength ? measureLength - position_ : 0;
        const uint64_t length = std::min(room, remaining);
        if (length > 0) {
            position_ += length;
            remaining -= length;
            ScoreNote piece = note;
            // remaining is already reduced here, so 0 means that this piece finishes the note.
            const PiecePlace place = firstPiece ? (remaining == 0 ? PiecePlace::kOnly : PiecePlace::kFirst)
                                                : (remaining == 0 ? PiecePlace::kLast : PiecePlace::kMiddle);
            AdjustPiece(piece, place);
            const bool inWord = lastSyllabic_ == ScoreSyllabic::kBegin || lastSyllabic_ == ScoreSyllabic::kMiddle;
            // Must follow AdjustPiece: by then only an uncut note can still be single. After a
            // begin or middle it becomes middle, so the open word is not broken off.
            if (inWord && piece.syllabic == ScoreSyllabic::kSingle) piece.syllabic = ScoreSyllabic::kMiddle;
            lastSyllabic_ = piece.syllabic;
            piece.duration = length;
            // A rest filling its measure gets no type chosen; in 3/4 it would otherwise be written
            // as a dotted half.
            if (!(piece.rest && length == measureLength)) {
                // The type is only the nearest shape for the eye; the duration element holds the
                // exact ticks, so rounding here shifts nothing.
                const NoteType type = ChooseNoteType(length);
                piece.noteType = kNoteTypeNames[type.index];
                piece.dots = type.dots;
                piece.actualNotes = type.triplet ? 3 : 0;
                piece.normalNotes = type.triplet ? 2 : 0;
            }
            WritePiece(piece);
            firstPiece = false;
        }
        if (measureLength > 0 && position_ >= measureLength) {
            measure_ = nullptr;
            position_ = 0;
        }
    }
}

// The children follow the order MusicXML fixes for a note: pitch or rest, duration, tie, type,
// dots, time-modification, notations, lyric. A new element has to go into its place in that
// sequence.
void MusicXmlWriter::WritePiece(const ScoreNote& piece) {
    auto note = std::make_unique<XmlData>("note", std::string());
    if (piece.rest) {
        AddElement(*note, "rest");
    } else {
        AddPitch(*note, piece.pitch, key_);
    }
    AddElement(*note, "duration", std::to_string(piece.duration));
    if (!piece.rest) {
        // The tie element describes the sound; AddNotations adds the matching tied element for the
        // drawn curve.
        if (piece.tieStop) AddElementWithAttribute(*note, "tie", "type", "stop");
        if (piece.tieStart) AddElementWithAttribute(*note, "tie", "type", "start");
    }
    if (!piece.noteType.empty()) AddElement(*note, "type", piece.noteType);
    for (uint64_t dot = 0; dot < piece.dots; ++dot) AddElement(*note, "dot");
    if (piece.actualNotes != 0 && piece.normalNotes != 0) {
        XmlData* modification = AddElement(*note, "time-modification");
        AddElement(*modification, "actual-notes", std::to_string(piece.actualNotes));
        AddElement(*modification, "normal-notes", std::to_string(piece.normalNotes));
    }
    AddNotations(*note, piece);
    AddLyric(*note, piece);
    CurrentMeasure().addChild(std::move(note));
}

// Only reads the tree, so it can be called again, also after more events were added. False means
// that there is no tree, and nothing is written then.
bool MusicXmlWriter::WriteDocument(std::ostream& sink) {
    if (!root_) return false;
    sink << "<?xml version=\"1.0\" encoding=\"";
    // The name stands inside a quoted attribute, so it has to be escaped. It labels the text only;
    // nothing is converted to it here.
    WriteEscapedXml(sink, encoding_);
    sink << "\"?>\n"
         << "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML " << kVersion << " Partwise//EN\"\n"
         << std::string(32, ' ') << "\"http://www.musicxml.org/dtds/partwise.dtd\">\n";
    root_->WriteText(sink);
    return true;
}

}  // namespace nwsinger2
