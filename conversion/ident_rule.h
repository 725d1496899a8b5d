#pragma once

#include "conversion/line_record.h"

namespace identstrip {

inline constexpr std::string_view IDENT_PREFIX = "!!> IDENT";
inline constexpr char IDENT_SEPARATOR = ',';
inline constexpr std::string_view KEPT_PREFIX = "!!> ";

// Decides what the converted file receives for one input line. A line whose
// first nine positions are "!!> IDENT" loses everything up to and including its
// first comma and keeps the rest behind "!!> "; without a comma it yields no
// line. Every other line passes unchanged. Returns false when there is no
// output line; otherwise `output` holds the line to append.
bool ApplyIdentRule(const LineRecord& input, LineRecord& output);

// The rule's promise, on which identstrip-cli's plain-line pass builds: it
// judges each record on its own, and only a record that begins with
// CHANGED_LINES_PREFIX may come out changed or not at all. Every other record
// comes out exactly as it went in, so such a line can be copied from the
// input to the output without a record. A rule that changes other lines must
// change this prefix (to the empty one, if need be).
inline constexpr std::string_view CHANGED_LINES_PREFIX = IDENT_PREFIX;

}  // namespace identstrip
