/*
 * Reads UST text into a score and wraps that score as a single singer track. SortLines first files
 * the lines by section, so the charset in the version section is known before any name or lyric is
 * decoded, wherever that section stands. ReadUst then adds the tempos and hands each note section
 * to AddNoteSection. Number errors are thrown by the helpers and become a result code in ReadUst,
 * so a score passed to it may already hold part of the file when it fails.
 */
#include "synthesisdata/UstReader.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/api/NWScore.h"

#include "synthesisdata/AnsiText.h"
#include "synthesisdata/NWSynthesisDataManagerImpl.h"
#include "synthesisdata/ProjectNumbers.h"
#include "synthesisdata/ScoreCodes.h"
#include "synthesisdata/SynthesisDataResult.h"

namespace nwsynthesisdata {

namespace {

// The file counts 480 ticks per quarter note and puts C4 at 60.
constexpr uint64_t kLengthScale = 2;
// The file's 60 becomes 48, and its lowest accepted number, 12, becomes 0.
constexpr uint64_t kUstNoteNumberOffset = 12;
constexpr char kRestLyric[] = "R";

enum class Section { kVersion, kSetting, kNote };

// Each inner list of notes holds one section's lines in file order; a section without lines leaves
// no entry.
struct UstLines {
    std::vector<std::string> version;
    std::vector<std::string> setting;
    std::vector<std::vector<std::string>> notes;
};

// A line shorter than the prefix simply does not match. The rest is written only on a match, so
// "Length=480" yields "480" and a failed test leaves the previous value in place.
bool StartsWith(const std::string& line, const char* prefix, std::string* rest = nullptr) {
    const std::string head(prefix);
    if (line.compare(0, head.size(), head) != 0) return false;
    if (rest) *rest = line.substr(head.size());
    return true;
}

// Editors write the charset name in either case ("UTF-8", "utf-8").
bool IsUtf8Charset(const std::string& line) {
    std::string name;
    if (!StartsWith(line, "Charset=", &name)) return false;
    const std::string utf8 = "utf-8";
    if (name.size() < utf8.size()) return false;
    // Only the first five bytes are compared, so a longer name that begins with them passes too.
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != utf8[i]) return false;
    }
    return true;
}

// Lines before the first header count as version lines. A header other than the three named ones,
// such as "[#0000]", opens a note section.
UstLines SortLines(const std::string& text) {
    UstLines lines;
    Section section = Section::kVersion;
    std::vector<std::string> current;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (StartsWith(line, "[#")) {
            // Filing the collected note before looking at the new header means that "[#TRACKEND]"
            // also closes the last one. The clear then gives the moved-from list a known empty
            // state.
            if (!current.empty()) lines.notes.push_back(std::move(current));
            current.clear();
            if (StartsWith(line, "[#VERSION]")) {
                section = Section::kVersion;
            } else if (StartsWith(line, "[#SETTING]")) {
                section = Section::kSetting;
            } else if (StartsWith(line, "[#TRACKEND]")) {
                return lines;
            } else {
                section = Section::kNote;
            }
            continue;
        }
        if (section == Section::kVersion) lines.version.push_back(line);
        if (section == Section::kSetting) lines.setting.push_back(line);
        if (section == Section::kNote) current.push_back(line);
    }
    // A file that stops without its end marker still keeps its last note.
    if (!current.empty()) lines.notes.push_back(std::move(current));
    return lines;
}

uint64_t UnsignedOrZero(const std::string& rest) {
    return rest.empty() ? 0 : ParseUnsigned(rest);
}

// Keys may come in any order, and the last one wins when a key is repeated. Unknown keys are
// ignored, and a missing length counts as 0.
void AddNoteSection(const std::vector<std::string>& lines, bool utf8, nwsinger2::INWScore& score) {
    uint64_t length = 0;
    bool hasNoteNumber = false;
    uint64_t fileNoteNumber = 0;
    std::string lyric;
    std::string rest;
    for (const std::string& line : lines) {
        if (StartsWith(line, "Length=", &rest)) {
            const uint64_t fileLength = UnsignedOrZero(rest);
            // Checked before doubling, since an unsigned product would wrap silently. A length of
            // 480 passes and becomes 960.
            if (fileLength > std::numeric_limits<uint64_t>::max() / kLengthScale) {
                throw std::out_of_range("ReadUst() Length is out of range.");
            }
            length = fileLength * kLengthScale;
        } else if (StartsWith(line, "Lyric=", &rest)) {
            lyric = utf8 ? rest : AnsiToUtf8(rest);
        } else if (StartsWith(line, "NoteNum=", &rest)) {
            hasNoteNumber = !rest.empty();
            fileNoteNumber = UnsignedOrZero(rest);
        }
    }
    // Rests leave before the range check, so they need no note number; one that cannot be parsed
    // has already thrown in the loop.
    if (lyric == kRestLyric) {
        score.AddRest(length);
        return;
    }
    // The lower bound is tested before the subtraction, which would otherwise wrap: 11 - 12 is a
    // huge unsigned number. An empty "NoteNum=" counts as missing.
    if (!hasNoteNumber || fileNoteNumber < kUstNoteNumberOffset ||
        fileNoteNumber - kUstNoteNumberOffset > kHighestNoteNumber) {
        throw std::out_of_range("ReadUst() NoteNum is out of range.");
    }
    score.AddNote(length, lyric, fileNoteNumber - kUstNoteNumberOffset, false, false, kMarkNone, kMarkNone,
                  kSyllableSingle, false, 0);
}

}  // namespace

uint64_t ReadUst(const std::string& text, nwsinger2::INWScore& score, std::string& projectName) {
    try {
        const UstLines lines = SortLines(text);
        bool utf8 = false;
        for (const std::string& line : lines.version) utf8 = utf8 || IsUtf8Charset(line);
        std::string rest;
        for (const std::string& line : lines.setting) {
            if (StartsWith(line, "Tempo=", &rest)) {
                const double tempo = rest.empty() ? 0.0 : ParseDouble(rest);
                // An infinite or NaN tempo is refused before it reaches the score; an empty value
                // is passed on as 0.
                if (!std::isfinite(tempo)) return kSynthesisDataFailed;
                score.AddTempoMark(tempo);
            } else if (StartsWith(line, "ProjectName=", &rest)) {
                projectName = utf8 ? rest : AnsiToUtf8(rest);
            }
        }
        for (const std::vector<std::string>& section : lines.notes) AddNoteSection(section, utf8, score);
    } catch (const std::invalid_argument&) {
        return kSynthesisDataFailed;
    } catch (const std::out_of_range&) {
        return kSynthesisDataFailed;
    }
    return kSynthesisDataSuccess;
}

uint64_t ReadUstProject(NWSynthesisDataManagerImpl& manager, const std::string& text) {
    manager.Clear();
    // A local score keeps a half-read file out of the manager: the entry is built and added only
    // after the whole text was read.
    nwsinger2::NWScore score;
    std::string projectName;
    const uint64_t result = ReadUst(text, score, projectName);
    if (result != kSynthesisDataSuccess) return result;
    NWSynthesisDataEntry entry;
    entry.kind = kTrackKindSinger;
    entry.trackInfo.name = projectName;
    entry.singerData = std::make_unique<NWSingerData>();
    entry.singerData->SetScore(score);
    manager.entries.push_back(std::move(entry));
    return kSynthesisDataSuccess;
}

}  // namespace nwsynthesisdata
