// Names between UTF-8 inside the program and UTF-16 at the system's wide
// functions, and their length as Windows counts a path.
#include <gtest/gtest.h>

#include <string>

#include "conversion/output_name.h"
#include "conversion/path_length.h"
#include "conversion/win32/utf16.h"

namespace identstrip {
namespace {

// Japanese, full-width Latin, a character beyond the BMP (two units).
const std::string JAPANESE = "\xE6\x97\xA5\xE6\x9C\xAC";    // 日本
const std::string FULL_WIDTH = "\xEF\xBD\x86\xEF\xBD\x95";  // ｆｕ
const std::string CLEF = "\xF0\x9D\x84\x9E";                // U+1D11E
const std::string LONE_SURROGATE = "\xED\xA0\x80";          // U+D800 alone
const std::wstring WIDE_CLEF = {wchar_t(0xD834), wchar_t(0xDD1E)};

TEST(Utf16Names, WellFormedNamesGoBothWaysUnchanged) {
  const struct {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"Sales.TXA", L"Sales.TXA"},
      {"caf\xC3\xA9.txa", L"caf\u00E9.txa"},
      {JAPANESE + ".txa", L"\u65E5\u672C.txa"},
      {FULL_WIDTH, L"\uFF46\uFF55"},
      {CLEF, WIDE_CLEF},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(WideName(one.utf8), one.wide) << one.utf8;
    EXPECT_EQ(WideText(one.utf8), one.wide) << one.utf8;
    EXPECT_EQ(Utf8FromWide(one.wide), one.utf8) << one.utf8;
  }
}

// No stray byte, overlong form or encoded surrogate names a file: no
// look-alike of the name may be tried instead.
TEST(Utf16Names, WhatIsNoWellFormedUtf8NamesNoFile) {
  for (const std::string& bad :
       {std::string("caf\xE9.txa"), std::string("\xC0\xAF"), std::string("\xE6\x97"),
        std::string("\x80x"), std::string("\xF4\x90\x80\x80"), LONE_SURROGATE}) {
    EXPECT_EQ(WideName(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(WideText("caf\xE9"), L"caf\uFFFD");
}

// Windows allows an unpaired surrogate in a name; it survives the way
// through the program and back, and is refused as a name of a file.
TEST(Utf16Names, AnUnpairedSurrogateComesBackAsItWasButNamesNoFile) {
  const std::wstring wide = {L'a', wchar_t(0xD800), L'.', wchar_t(0xDC00)};
  const std::string utf8 = Utf8FromWide(wide);
  EXPECT_EQ(utf8, "a" + LONE_SURROGATE + ".\xED\xB0\x80");
  EXPECT_EQ(WideText(utf8), wide);
  EXPECT_EQ(WideName(utf8), std::nullopt);
}

TEST(Utf16Names, LengthsAndCutsCountUnitsAndKeepCharactersWhole) {
  const struct {
    std::string path;
    std::size_t length;
    std::size_t limit;
    std::string prefix;
  } cases[] = {
      {"abc", 3, 2, "ab"},
      {JAPANESE, 2, 1, "\xE6\x97\xA5"},
      {"a" + CLEF, 3, 2, "a"},  // never half of the pair
      {"a" + CLEF, 3, 3, "a" + CLEF},
      {"caf\xC3\xA9", 4, 4, "caf\xC3\xA9"},
      {"caf\xC3\xA9", 4, 3, "caf"},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(PathLength(one.path), one.length) << one.path;
    EXPECT_EQ(PathPrefix(one.path, one.limit), one.prefix) << one.path;
  }
}

// The proposal keeps "." and three characters of the extension and is cut
// to 254 units, whole characters all the way.
TEST(Utf16Names, TheProposedOutputKeepsCharactersWhole) {
  const std::string long_folder = "C:\\" + std::string(240, 'd') + "\\";  // 244 units
  const struct {
    std::string input;
    std::string proposal;
  } cases[] = {
      {"C:\\" + JAPANESE + ".txa", "C:\\" + JAPANESE + "NI.txa"},
      {FULL_WIDTH + ".txa", FULL_WIDTH + "NI.txa"},
      {"a." + JAPANESE + JAPANESE, "aNI." + JAPANESE + "\xE6\x97\xA5"},
      {"a.x" + CLEF + "yz", "aNI.x" + CLEF},  // the pair is two of the three units
      {long_folder + "abcdefghi" + CLEF + ".txa", long_folder + "abcdefghi"},
      {long_folder + "abcdefgh" + CLEF + ".txa", long_folder + "abcdefgh" + CLEF},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(ProposeOutputName(one.input), one.proposal) << one.input;
    EXPECT_LE(PathLength(ProposeOutputName(one.input)), 254u);
  }
}

}  // namespace
}  // namespace identstrip
