/*
 * Turns a MusicXML document into one short text line per measure, so that a test can compare
 * structure without comparing raw XML. DescribeMeasures parses the text and walks the parts,
 * DescribeMeasure turns the children of a measure into tokens, and DescribeNote does the same
 * inside a note. Unknown children of a measure or a note show up as "?" and their name, so
 * unexpected output changes the line. Several elements are read by position, not by name, so the
 * input must keep the child order of the format.
 */
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/XmlData.h"
#include "engine/core/XmlParser.h"

namespace nwsinger2::testing {

// A MusicXML measure in one line, for comparing with expectations: each
// child of the measure as a short token, in document order.
//   attributes  "divisions=960" "time=3/4" "key=-2/major"
//   sound       "sound=120"
//   direction   "metronome=quarter/120+sound=120" "dynamics=mf" "wedge=crescendo"
//   note        "[" pitch or "rest", duration, "tie:start", type, "dot",
//               "3:2", "tied:stop", "slur:start", articulation names,
//               "lyric=begin/la" or "lyric=/la@ja-JP" "]"
inline std::string DescribeNote(const XmlData& note) {
    // The bracket is already in the text, so the separator test in add is for a size above 1, not
    // for an empty string.
    std::string text = "[";
    auto add = [&text](const std::string& token) {
        if (text.size() > 1) text += ' ';
        text += token;
    };
    for (const auto& child : note.GetChildren()) {
        const std::string& name = child->GetName();
        if (name == "rest") {
            add("rest");
        } else if (name == "pitch") {
            // The parts are joined in document order, with the alteration in parentheses to keep
            // it apart from the octave: step B, alter -1 and octave 3 give "B(-1)3".
            std::string pitch;
            for (const auto& part : child->GetChildren()) {
                pitch += part->GetName() == "alter" ? "(" + part->GetText() + ")" : part->GetText();
            }
            add(pitch);
        } else if (name == "duration" || name == "type") {
            add(child->GetText());
        } else if (name == "tie") {
            add("tie:" + child->GetAttribute("type"));
        } else if (name == "dot") {
            add("dot");
        } else if (name == "time-modification") {
            // Taken by position: the first child is the actual number of notes, the second the
            // normal one, so a triplet reads "3:2".
            add(child->GetChildren().at(0)->GetText() + ":" + child->GetChildren().at(1)->GetText());
        } else if (name == "notations") {
            for (const auto& mark : child->GetChildren()) {
                if (mark->GetName() == "articulations") {
                    for (const auto& articulation : mark->GetChildren()) {
                        // An articulation with text content gets it after a colon; an empty
                        // element gives its bare name.
                        add(articulation->GetName() +
                            (articulation->GetText().empty() ? "" : ":" + articulation->GetText()));
                    }
                } else {
                    add(mark->GetName() + ":" + mark->GetAttribute("type"));
                }
            }
        } else if (name == "lyric") {
            // Both stay empty when their element is absent, which gives "lyric=/la" for a text
            // without syllabic. A later syllabic or text replaces the earlier one, so a lyric with
            // several texts shows its last.
            std::string syllabic;
            std::string lyric;
            for (const auto& part : child->GetChildren()) {
                if (part->GetName() == "syllabic") syllabic = part->GetText();
                if (part->GetName() == "text") {
                    lyric = part->GetText();
                    if (!part->GetAttribute("xml:lang").empty()) lyric += "@" + part->GetAttribute("xml:lang");
                }
            }
            add("lyric=" + syllabic + "/" + lyric);
        } else {
            add("?" + name);
        }
    }
    return text + "]";
}

inline std::string DescribeMeasure(const XmlData& measure) {
    std::string text;
    auto add = [&text](const std::string& token) {
        if (!text.empty()) text += ' ';
        text += token;
    };
    for (const auto& child : measure.GetChildren()) {
        const std::string& name = child->GetName();
        if (name == "attributes") {
            for (const auto& item : child->GetChildren()) {
                // Time and key need two children in this order: beats and beat type, fifths and
                // mode. Other attributes, such as a clef, leave no token, not even one with "?".
                const auto& parts = item->GetChildren();
                if (item->GetName() == "divisions") add("divisions=" + item->GetText());
                if (item->GetName() == "time") add("time=" + parts.at(0)->GetText() + "/" + parts.at(1)->GetText());
                if (item->GetName() == "key") add("key=" + parts.at(0)->GetText() + "/" + parts.at(1)->GetText());
            }
        } else if (name == "sound") {
            add("sound=" + child->GetAttribute("tempo"));
        } else if (name == "direction") {
            // Looks at the first mark of the first direction-type. The reference points into the
            // measure's tree, which outlives the loop.
            const XmlData& type = *child->GetChildren().at(0)->GetChildren().at(0);
            if (type.GetName() == "metronome") {
                // A metronome is expected to be followed by a sound element as the direction's
                // second child; both tempos go into one token, so a disagreement between them is
                // visible.
                add("metronome=" + type.GetChildren().at(0)->GetText() + "/" + type.GetChildren().at(1)->GetText() +
                    "+sound=" + child->GetChildren().at(1)->GetAttribute("tempo"));
            } else if (type.GetName() == "dynamics") {
                // The mark is the name of the child element, not a text: an mf element inside
                // dynamics gives "dynamics=mf".
                add("dynamics=" + type.GetChildren().at(0)->GetName());
            } else {
                add(type.GetName() + "=" + type.GetAttribute("type"));
            }
        } else if (name == "note") {
            add(DescribeNote(*child));
        } else {
            add("?" + name);
        }
    }
    return text;
}

// The measures of the document's part, one line each.
inline std::vector<std::string> DescribeMeasures(const std::string& document) {
    ConverterFromStringToInputStream stream(document);
    std::string encoding;
    // The document has to be well-formed, since the root is used straight away. The parser also
    // fills in the encoding, which is not part of the description.
    std::unique_ptr<XmlData> root = XmlParser().Parse(stream, encoding);
    std::vector<std::string> measures;
    for (const auto& child : root->GetChildren()) {
        // Skips the part list and other header elements. With several parts, their measures would
        // follow each other in one list.
        if (child->GetName() != "part") continue;
        for (const auto& measure : child->GetChildren()) measures.push_back(DescribeMeasure(*measure));
    }
    return measures;
}

}  // namespace nwsinger2::testing
