/*
 * Defines the extension lists in two forms, plain and with a leading dot. The dotted lists are
 * derived from the plain ones at start-up, so an extension is added in one place only.
 */
#include "app/document/FileExtensions.h"

namespace cantelo {

namespace FileExtensions {
const juce::StringArray Qsp{"qsp"};
const juce::StringArray Qspt{"qspt"};
// Written out separately, so it has to be kept in step with the two lists above.
const juce::StringArray QspOrQspt{"qsp", "qspt"};
const juce::StringArray MusicXml{"xml", "musicxml"};
const juce::StringArray Midi{"mid", "midi"};
const juce::StringArray SongTrackData{"nwsprj"};
const juce::StringArray MobileProject{"nwmsln"};
const juce::StringArray Ust{"ust"};
const juce::StringArray Svp{"svp"};
}  // namespace FileExtensions

namespace {
// Keeps the order and number of entries: "mid", "midi" becomes ".mid", ".midi".
juce::StringArray WithDots(const juce::StringArray& extensions) {
    juce::StringArray dotted;
    for (const juce::String& extension : extensions) dotted.add("." + extension);
    return dotted;
}
}  // namespace

// Defined after the plain lists in this file, so they are built first.
namespace DottedFileExtensions {
// The FileExtensions qualifier is needed, since a bare Qsp here would name the list being defined.
const juce::StringArray Qsp = WithDots(FileExtensions::Qsp);
const juce::StringArray Qspt = WithDots(FileExtensions::Qspt);
const juce::StringArray MusicXml = WithDots(FileExtensions::MusicXml);
const juce::StringArray Midi = WithDots(FileExtensions::Midi);
const juce::StringArray SongTrackData = WithDots(FileExtensions::SongTrackData);
const juce::StringArray MobileProject = WithDots(FileExtensions::MobileProject);
const juce::StringArray Ust = WithDots(FileExtensions::Ust);
const juce::StringArray Svp = WithDots(FileExtensions::Svp);
}  // namespace DottedFileExtensions

}  // namespace cantelo
