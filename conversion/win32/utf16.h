#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Names are UTF-8 inside the program and UTF-16 wherever a wide Windows
// function takes or gives them. The conversions are the program's own, so
// that no code page and no best-fit mapping ever comes between a name and the
// file it names.
namespace identstrip {

// The UTF-16 form of a name, or nothing when `utf8` is not well-formed UTF-8
// (a stray byte, an overlong form, an encoded surrogate): such a name names no
// file, and no look-alike of it may be tried instead.
std::optional<std::wstring> WideName(std::string_view utf8);

// Text for the screen and for the system: what WideName gives, and what
// Utf8FromWide gave for an unpaired surrogate as that surrogate again, so
// that the text comes back as the system gave it; U+FFFD for each other byte
// that is not part of a character.
std::wstring WideText(std::string_view utf8);

// The UTF-8 form of what the system gave. An unpaired surrogate, which
// Windows allows in a name, comes out in the three-byte form of its code
// point, so that nothing is lost and WideName refuses it.
std::string Utf8FromWide(std::wstring_view wide);

// How many UTF-16 units `utf8` has, as Windows counts the length of a path; a
// byte outside any well-formed character counts as one.
std::size_t Utf16Length(std::string_view utf8);

// The longest beginning of `utf8` of at most `units` UTF-16 units that ends
// between two characters.
std::string_view Utf16Prefix(std::string_view utf8, std::size_t units);

}  // namespace identstrip
