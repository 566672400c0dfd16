/*
 * Parses a document into a tree and later replays its first part into a sink. Read checks the tree
 * and keeps it only if it is usable; Write walks the measures with one context, which carries
 * state from measure to measure. Within a measure the children go to the note and mark readers in
 * document order, then the buffered notes are fitted to the measure length, written and cleared.
 * Read may run again at any time and replaces the tree.
 */
#include "engine/score/MusicXmlReader.h"

#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/core/StreamException.h"
#include "engine/core/StringHelpers.h"
#include "engine/score/MusicXmlMarkReader.h"
#include "engine/score/MusicXmlNoteReader.h"
#include "engine/score/XmlContainer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kUtf8 = "utf-8";

// The parent owns the new element; the returned pointer is only borrowed and is taken before the
// move empties the unique_ptr.
XmlData* AppendChild(XmlData& parent, const char* name, const char* text = "") {
    auto element = std::make_unique<XmlData>(name, text);
    XmlData* added = element.get();
    parent.addChild(std::move(element));
    return added;
}

// Only the first part is read: a score holds one line of notes, and further
// parts are other instruments.
const XmlData* FirstPart(const XmlData& root) {
    for (const auto& child : root.GetChildren()) {
        if (HasName(*child, "part")) return child.get();
    }
    return nullptr;
}

void ForEachMeasure(const XmlData& root, const std::function<void(const XmlData&)>& visit) {
    const XmlData* part = FirstPart(root);
    if (part == nullptr) return;
    for (const auto& child : part->GetChildren()) {
        if (HasName(*child, "measure")) visit(*child);
    }
}

// One divisions value of 0 anywhere in the first part rejects the whole document. Other parts are
// not looked at, and a document without a part passes.
bool HasValidDivisions(const XmlData& root) {
    bool valid = true;
    ForEachMeasure(root, [&valid](const XmlData& measure) {
        for (const auto& child : measure.GetChildren()) {
            if (!HasName(*child, "attributes")) continue;
            for (const auto& item : child->GetChildren()) {
                if (HasName(*item, "divisions") && ReadUnsigned(item->GetText()) == 0) valid = false;
            }
        }
    });
    return valid;
}

// Cuts notes at the measure's end, drops those past it, and lets the last
// note (or a new rest) fill a measure that ends early.
void FitMeasure(uint64_t length, XmlContainer& context) {
    MeasureScore& measure = context.measure;
    // The count goes down once per measure, also when the measure has notes of its own; only an
    // empty one gets the rest.
    if (context.multipleRest > 0) {
        if (measure.GetNotes().empty()) {
            ScoreNote rest;
            rest.duration = length;
            measure.AddNote(rest);
        }
        --context.multipleRest;
    }
    // sum never exceeds length, so length - sum cannot wrap. With a length of 1920, notes of 960,
    // 1440 and 480 become 960, 960 and 0.
    uint64_t sum = 0;
    for (XmlNoteAdder* adder : measure.GetNotes()) {
        uint64_t& duration = adder->GetNote().duration;
        if (sum == length) {
            duration = 0;
        } else if (duration > length - sum) {
            duration = length - sum;
            sum = length;
        } else {
            sum += duration;
        }
    }
    if (sum < length) {
        // An empty measure first gets a note without content, so that there is a last one to
        // lengthen. Notes of 960 and 480 in a length of 1920 become 960 and 960.
        if (measure.GetNotes().empty()) measure.AddNote(ScoreNote());
        measure.GetNotes().back()->GetNote().duration += length - sum;
    }
}

void ReadMeasure(const XmlData& element, XmlContainer& context) {
    // Both marks count from the bar line and restart here; the rest of the context lives on
    // between measures.
    context.position = 0;
    context.voiceEnd = 0;
    for (const auto& child : element.GetChildren()) {
        if (HasName(*child, "note")) {
            ReadMusicXmlNote(*child, context);
        } else if (HasName(*child, "backup")) {
            ReadMusicXmlBackup(*child, context);
        } else if (HasName(*child, "forward")) {
            ReadMusicXmlForward(*child, context);
        } else if (HasName(*child, "attributes")) {
            ReadMusicXmlAttributes(*child, context);
        } else if (HasName(*child, "sound")) {
            ReadMusicXmlSound(*child, context);
        } else if (HasName(*child, "direction")) {
            ReadMusicXmlDirection(*child, context);
        }
    }
    // The length is asked for after all children are read, and the notes must be fitted before
    // they are written. Clearing comes last, or the next measure would repeat these notes.
    FitMeasure(context.beat.GetMeasureLength(), context);
    context.measure.Write(context.sink);
    context.measure.ClearData();
}

}  // namespace

// Builds a valid skeleton with an empty part, so Write before any Read passes the root check and
// sends no measures.
MusicXmlReader::MusicXmlReader() : root_(std::make_unique<XmlData>("score-partwise", "")) {
    root_->addAttribute("version", "2.0");
    XmlData* scorePart = AppendChild(*AppendChild(*root_, "part-list"), "score-part");
    scorePart->addAttribute("id", "P1");
    AppendChild(*scorePart, "part-name", "MusicXML Part");
    AppendChild(*root_, "part")->addAttribute("id", "P1");
}

MusicXmlReader::~MusicXmlReader() = default;

bool MusicXmlReader::Read(IInputStream& stream) {
    // The old document goes first, so a failed read cannot leave it behind. Parse fills encoding_
    // as it works, which is why it is cleared again on failure.
    root_.reset();
    encoding_.clear();
    try {
        std::unique_ptr<XmlData> root = parser_.Parse(stream, encoding_);
        // The root's name is not checked here: a timewise document can be read, but Write will
        // throw for it.
        if (HasValidDivisions(*root)) root_ = std::move(root);
    } catch (const StreamException&) {
    }
    if (!root_) {
        encoding_.clear();
        return false;
    }
    // The text handed on is UTF-8 unless the document declares an 8-bit
    // encoding: XML's default, and what a UTF-16 document was turned into.
    if (encoding_.empty() || parser_.IsConvertedFromUtf16()) encoding_ = kUtf8;
    ToLower(encoding_);
    return true;
}

void MusicXmlReader::Write(IScoreWritable& sink) {
    sink.SetEncoding(encoding_);
    if (!root_) return;
    if (!HasName(*root_, "score-partwise")) {
        throw std::runtime_error("First tag of XML file is not equal to <score_partwise>");
    }
    // A fresh context for each call, so writing twice starts from the same state.
    XmlContainer context(sink);
    ForEachMeasure(*root_, [&context](const XmlData& measure) { ReadMeasure(measure, context); });
}

}  // namespace nwsinger2
