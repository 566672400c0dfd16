#pragma once

namespace cantelo {

// The notes' language numbers, as the song stores them, and a note count no
// test text reaches.
constexpr int kJapanese = 1;
constexpr int kEnglish = 2;
constexpr int kMandarin = 3;
constexpr int kTaiwanMandarin = 4;
constexpr int kKorean = 5;
constexpr int kFrench = 6;
constexpr int kAustralianEnglish = 7;
constexpr int kManyNotes = 100;

}  // namespace cantelo
