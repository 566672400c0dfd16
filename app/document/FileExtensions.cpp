#include "app/document/FileExtensions.h"

namespace FileExtensions {
const juce::StringArray Qsp{"qsp"};
const juce::StringArray Qspt{"qspt"};
const juce::StringArray QspOrQspt{"qsp", "qspt"};
const juce::StringArray MusicXml{"xml", "musicxml"};
const juce::StringArray Midi{"mid", "midi"};
const juce::StringArray SongTrackData{"nwsprj"};
const juce::StringArray MobileProject{"nwmsln"};
const juce::StringArray Ust{"ust"};
const juce::StringArray Svp{"svp"};
}  // namespace FileExtensions

namespace DottedFileExtensions {
const juce::StringArray Qsp{".qsp"};
const juce::StringArray Qspt{".qspt"};
const juce::StringArray MusicXml{".xml", ".musicxml"};
const juce::StringArray Midi{".mid", ".midi"};
const juce::StringArray SongTrackData{".nwsprj"};
const juce::StringArray MobileProject{".nwmsln"};
const juce::StringArray Ust{".ust"};
const juce::StringArray Svp{".svp"};
}  // namespace DottedFileExtensions
