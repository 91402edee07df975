/*
 * Pins the typed punctuation by its total outside ASCII and by spot checks of members and close
 * neighbours, such as 0x00B7 against 0x00B6.
 */
#include "reading_index/typed_punctuation.h"

#include <gtest/gtest.h>

namespace vokta {
namespace {

TEST(TypedPunctuation, TheEightyOneCharacters) {
  int count = 0;
  // Each bool adds 0 or 1 to the total.
  for (Symbol c = 0x80; c < 0x110000; ++c) count += is_typed_punctuation(c);
  EXPECT_EQ(count, 81);
  for (Symbol c :
       {0x00B7u, 0x2010u, 0x2015u, 0x201Fu, 0x3001u, 0x3011u, 0x301Fu, 0x30FBu, 0xFF0Fu, 0xFF20u, 0xFF40u, 0xFF65u}) {
    EXPECT_TRUE(is_typed_punctuation(c)) << std::hex << c;
  }
  for (Symbol c : {0x00B6u, 0x2016u, 0x2017u, 0x3000u, 0x3012u, 0x3013u, 0xFF10u, 0xFF21u, 0xFF5Au, 0xFF66u}) {
    EXPECT_FALSE(is_typed_punctuation(c)) << std::hex << c;
  }
}

}  // namespace
}  // namespace vokta
