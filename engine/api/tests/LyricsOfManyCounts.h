#pragma once

#include <cstddef>
#include <iterator>

// Lyrics for the tests' songs: twelve of one syllable and one or two
// phonemes, then four of other syllable and phoneme counts, so that an edit
// of a lyric may move the entries after it.
namespace nwsinger2::testing {

inline const char* const kLyricsOfManyCounts[] = {"か", "さ", "た", "な", "は",   "ま",   "や",     "ら",
                                                  "あ", "い", "う", "ん", "かな", "きゃ", "らりる", "え"};
inline constexpr size_t kLyricsOfManyCountsSize = std::size(kLyricsOfManyCounts);

}  // namespace nwsinger2::testing
