/*
 * Converts between UTF-8 and UTF-16 by hand. DecodeOne reads one character or one stray byte, and
 * each public function loops over the input with it, dropping the bytes it took. WideName refuses
 * any malformed sequence. WideText, Utf16Length and Utf16Prefix accept encoded surrogates in the
 * form Utf8FromWide writes them, so an unpaired surrogate survives a round trip.
 */
#include "conversion/win32/utf16.h"

#include <cstdint>

namespace identstrip {
namespace {

// Marks a failed decode; it lies above 0x10FFFF, so no decoded character can equal it.
constexpr char32_t NOT_A_CHARACTER = 0xFFFFFFFF;
constexpr char32_t REPLACEMENT = 0xFFFD;

struct Decoded {
  char32_t code_point = NOT_A_CHARACTER;
  std::size_t length = 1;  // the bytes it took, 1 for a byte that begins nothing
};

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// The character at the start of `text` (not empty). Surrogates decode as
// themselves when `surrogates` allows, for the three-byte form that
// Utf8FromWide gives them.
Decoded DecodeOne(std::string_view text, bool surrogates) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, lowest = 0x10000;
  } else {
    // A continuation byte (10xxxxxx) or a lead of 0xF8 and up starts nothing; the default Decoded
    // skips just this byte.
    return {};
  }
  // A sequence cut off by the end fails as one stray byte, so the bytes after it are read again on
  // their own.
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return {};
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // lowest rejects overlong forms: C0 80 gives 0, below 0x80. The upper bound rejects F4 90 80 80,
  // which gives 0x110000.
  if (code_point < lowest || code_point > 0x10FFFF) return {};
  if (IsSurrogate(code_point) && !surrogates) return {};
  return {code_point, length};
}

void AppendUtf16(std::wstring& wide, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    // For example, U+1F600 minus 0x10000 is 0xF600, giving 0xD800 + 0x3D = 0xD83D, then 0xDC00 +
    // 0x200 = 0xDE00.
    wide += static_cast<wchar_t>(0xD800 + (c >> 10));
    wide += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  } else {
    wide += static_cast<wchar_t>(c);
  }
}

void AppendUtf8(std::string& utf8, char32_t c) {
  if (c < 0x80) {
    utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    utf8 += static_cast<char>(0xE0 | (c >> 12));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | (c >> 18));
    utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t UnitsOf(char32_t c) {
  // A failed byte counts as one unit, like the one U+FFFD that WideText puts in its place.
  return c != NOT_A_CHARACTER && c >= 0x10000 ? 2 : 1;
}

}  // namespace

std::optional<std::wstring> WideName(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  while (!utf8.empty()) {
    const Decoded one = DecodeOne(utf8, false);
    if (one.code_point == NOT_A_CHARACTER) return std::nullopt;
    AppendUtf16(wide, one.code_point);
    utf8.remove_prefix(one.length);
  }
  return wide;
}

std::wstring WideText(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  while (!utf8.empty()) {
    const Decoded one = DecodeOne(utf8, true);
    AppendUtf16(wide, one.code_point == NOT_A_CHARACTER ? REPLACEMENT : one.code_point);
    utf8.remove_prefix(one.length);
  }
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  std::string utf8;
  utf8.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // The cast keeps the value within 0 to 0xFFFF, whatever the width or sign of wchar_t.
    char32_t c = static_cast<std::uint16_t>(wide[i]);
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < wide.size()) {
      const char32_t low = static_cast<std::uint16_t>(wide[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired unit stays as it
        // is.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(utf8, c);
  }
  return utf8;
}

std::size_t Utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  while (!utf8.empty()) {
    const Decoded one = DecodeOne(utf8, true);
    units += UnitsOf(one.code_point);
    utf8.remove_prefix(one.length);
  }
  return units;
}

std::string_view Utf16Prefix(std::string_view utf8, std::size_t units) {
  std::size_t kept = 0;
  std::string_view rest = utf8;
  while (!rest.empty()) {
    const Decoded one = DecodeOne(rest, true);
    const std::size_t needed = UnitsOf(one.code_point);
    // A pair is never split: with one unit left, a four-byte character ends the prefix.
    if (needed > units) break;
    units -= needed;
    kept += one.length;
    rest.remove_prefix(one.length);
  }
  return utf8.substr(0, kept);
}

}  // namespace identstrip
