#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace cantelo {

// Stateless helpers shared by the GUI code of the host program and the plug-ins.
class CommonUtilities {
public:
    class TempoCache;

    // This installation's identifier: a lower-case dashed version-4 UUID kept in the maker's
    // application-data folder, read or created on the first call of the process.
    static juce::String GetAppUUID();

    static int GetNoteNumber(const juce::ValueTree& note);
    // The text before the last "." of the whole text.
    static juce::String RemoveExtension(const juce::String& text);
    // The lyric without its marks; marks receives each mark found once, in list order.
    static juce::String ExtractLyricMarks(const juce::String& lyric, juce::String& marks);
    static juce::String ConvertLyricMarksToHalfWidth(const juce::String& text);
    // A local file or a web address opened for reading; null when it cannot be opened.
    static std::unique_ptr<juce::InputStream> CreateInputStream(const juce::URL& url);

    // Conversions that walk a tempo track's events (Clock, Tempo); 0 on an empty tree.
    static double TickToSecondsInTempoTree(int tick, const juce::ValueTree& tempoTrack);
    static int SecondsToTickInTempoTree(double seconds, const juce::ValueTree& tempoTrack);
    static double TicksToSecondsAtTempo(int ticks, double bpm);
    static double SecondsToTicksAtTempo(double seconds, double bpm);
};

// 1 when a is the newer dotted version, -1 when b is, 0 when equal over their common fields.
// An empty version counts as newer than any other.
int CompareVersionStrings(const juce::String& a, const juce::String& b);
// Whether an automatic update check keeps quiet about the offered version: the user
// chose to ignore that version or a newer one.
bool IsUpdateIgnored(const juce::String& ignoredVersion, const juce::String& offeredVersion);

}  // namespace cantelo
