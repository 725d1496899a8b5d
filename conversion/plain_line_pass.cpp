// The short way through a file for lines that pass unchanged: from the input's
// read buffer straight into the output's write buffer.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "conversion/failure_cause.h"
#include "conversion/line_bytes.h"
#include "conversion/line_file.h"
#include "conversion/line_file_results.h"

namespace identstrip {
namespace {

using line_file_detail::Refuse;
using line_file_detail::Report;

// Room in the output for one line, its CR LF and the blanks of a tab stored
// eight at once.
constexpr std::size_t LINE_ROOM = LINE_CAPACITY + TAB_STOP;
constexpr std::size_t NOT_PLAIN = static_cast<std::size_t>(-1);
// A whole line, plain as it lies, that the caller keeps to itself.
constexpr std::size_t HELD = NOT_PLAIN - 1;
// What a tab at a tab stop becomes.
constexpr char TAB_BLANKS[TAB_STOP] = {BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK, BLANK};

// Whether a record holding `line` followed by blanks begins with `prefix`.
bool RecordBeginsWith(std::string_view line, std::string_view prefix) {
  if (line.size() >= prefix.size()) return line.starts_with(prefix);
  return prefix.starts_with(line) &&
         prefix.find_first_not_of(BLANK, line.size()) == std::string_view::npos;
}

// Whether the caller keeps the line to itself. Most lines are told from the
// held ones by their first byte, here, without a call.
bool IsHeld(std::string_view text, std::string_view held_prefix) {
  if (!held_prefix.empty() && !text.empty() && text[0] != held_prefix[0]) return false;
  return RecordBeginsWith(text, held_prefix);
}

// The length of the text at `line`, of which `available` bytes are
// buffered, if it reaches its line's CR LF as it lies, from `column` on: no
// tab or byte 26, no trailing blank, short enough for the record, its CR LF
// in the buffer. NOT_PLAIN otherwise.
std::size_t PlainTextLength(const char* line, std::size_t available, std::size_t column = 0) {
  const std::size_t reach = std::min(available, LINE_CAPACITY + 1 - column);
  const auto length = static_cast<std::size_t>(FindSpecialByte(line, line + reach) - line);
  const bool ends_here =
      length < reach && line[length] == '\r' && length + 1 < available && line[length + 1] == '\n';
  if (!ends_here || (length > 0 && line[length - 1] == BLANK)) return NOT_PLAIN;
  return length;
}

// PlainTextLength of a whole line, or HELD.
std::size_t PlainLineLength(const char* line, std::size_t available, std::string_view held_prefix) {
  const std::size_t length = PlainTextLength(line, available);
  if (length == NOT_PLAIN) return NOT_PLAIN;
  return IsHeld({line, length}, held_prefix) ? HELD : length;
}

struct IndentedLine {
  std::size_t tabs = 0;  // how many tabs begin it
  std::size_t text = 0;  // the length of the plain text behind them
};

// A line that is plain but for the tabs it begins with (code in an export is
// indented that way): its record starts with blanks, so it is never held
// while the held prefix starts with something else. Its text must not be
// empty: a line of tabs alone loses them as trailing blanks.
std::optional<IndentedLine> IndentedPlainLine(const char* line, std::size_t available,
                                              std::string_view held_prefix) {
  if (held_prefix.empty() || held_prefix[0] == BLANK) return std::nullopt;
  IndentedLine indented;
  while (indented.tabs < available && line[indented.tabs] == '\t') ++indented.tabs;
  const std::size_t column = indented.tabs * TAB_STOP;
  if (indented.tabs == 0 || column >= LINE_CAPACITY) return std::nullopt;
  indented.text = PlainTextLength(line + indented.tabs, available - indented.tabs, column);
  if (indented.text == NOT_PLAIN || indented.text == 0) return std::nullopt;
  return indented;
}

struct ExpandedLine {
  std::size_t next = 0;    // where the next line starts in the window
  std::size_t column = 0;  // how many characters were stored
  bool ended = false;      // whether its CR LF was found: the line is complete
};

// Copies the line at window[from] to `out` as ReadNext would store it, tabs
// expanded, up to its CR LF. It is not complete when it would be cut, ends at
// byte 26 or runs past `end`: ReadNext takes such a line.
ExpandedLine CopyExpandingTabs(const char* window, std::size_t from, std::size_t end, char* out) {
  ExpandedLine line{from, 0, false};
  for (;;) {
    if (window[line.next] == '\t') {
      const std::size_t next_stop = (line.column / TAB_STOP + 1) * TAB_STOP;
      if (next_stop > LINE_CAPACITY) return line;
      std::memcpy(out + line.column, TAB_BLANKS, TAB_STOP);
      line.column = next_stop;
      if (++line.next == end) return line;
      continue;
    }
    // Up to one byte more than the record holds: if that one is stored too,
    // the line would be cut.
    const std::size_t count = std::min(end - line.next, LINE_CAPACITY + 1 - line.column);
    const std::size_t run =
        CopyOrdinary(window + line.next, out + line.column, count, end - line.next);
    line.next += run;
    line.column += run;
    if (run == count || window[line.next] == END_OF_FILE_MARK) return line;
    if (window[line.next] == '\r') {  // CopyOrdinary stops at a CR only before its LF
      line.next += LINE_TERMINATOR.size();
      line.ended = true;
      return line;
    }
  }
}

}  // namespace

// Most lines are plain: a run of them is found by looking at the bytes 32 at
// a time and copied to the output as one piece, from `kept` to `at`. Any
// other line is copied on its own, tabs expanded, behind the output's
// buffered bytes, and only counts once its CR LF is found: a line that needs
// ReadNext after all is simply not counted, and the bytes it left in the
// output's buffer are overwritten later. Everything the pass calls is
// compiled into it (flatten): as calls, the searches and checks it makes for
// every line cost identstrip-cli about a tenth of its time.
[[gnu::flatten]] ResultCode LineFile::PassPlainLines(LineFile& output, std::string_view held_prefix,
                                                     std::int64_t& passed) {
  passed = 0;
  if (!file_ || !output.file_) return Refuse(ERR_FILE_NOT_OPEN);
  if (!output.write_access_) return Refuse(ERR_ACCESS_DENIED, FailureKind::ReadOnly);
  const FileOffset window_end = std::min(known_size_, buffer_offset_ + buffer_valid_);
  if (&output == this || !positioned_ || dirty_ || next_read_ < buffer_offset_ ||
      next_read_ >= window_end) {
    return Report(SUCCESS);
  }
  const char* const window = buffer_.get();
  const auto end = static_cast<std::size_t>(window_end - buffer_offset_);
  auto at = static_cast<std::size_t>(next_read_ - buffer_offset_);
  std::size_t kept = at;
  const auto write_kept = [&] {
    std::memcpy(output.WriteCursor(), window + kept, at - kept);
    output.TakeWritten(at - kept);
    kept = at;
  };

  ResultCode code = output.MakeRoom(LINE_ROOM);
  while (code == SUCCESS && at < end) {
    // An indented line is not plain as it lies: it is told at its first byte.
    const std::size_t length =
        window[at] == '\t' ? NOT_PLAIN : PlainLineLength(window + at, end - at, held_prefix);
    if (length == HELD) break;  // judged whole already: no copy needed to tell
    if (length != NOT_PLAIN) {
      const std::size_t line_end = at + length + LINE_TERMINATOR.size();
      if (line_end - kept > output.WriteRoom()) {
        write_kept();
        code = output.MakeRoom(LINE_ROOM);
        if (code != SUCCESS) break;
      }
      at = line_end;
      ++passed;
      continue;
    }

    write_kept();
    code = output.MakeRoom(LINE_ROOM);
    if (code != SUCCESS) break;
    // The tabs become blanks, and the text behind them joins the run that
    // follows: room for all of it was just made.
    if (const auto indented = IndentedPlainLine(window + at, end - at, held_prefix)) {
      for (std::size_t tab = 0; tab < indented->tabs; ++tab) {
        std::memcpy(output.WriteCursor(), TAB_BLANKS, TAB_STOP);
        output.TakeWritten(TAB_STOP);
      }
      kept = at + indented->tabs;
      at = kept + indented->text + LINE_TERMINATOR.size();
      ++passed;
      continue;
    }
    char* const out = output.WriteCursor();
    const ExpandedLine line = CopyExpandingTabs(window, at, end, out);
    if (!line.ended || IsHeld({out, line.column}, held_prefix)) break;
    const std::size_t column = LengthWithoutTrailingBlanks(out, line.column);
    std::memcpy(out + column, LINE_TERMINATOR.data(), LINE_TERMINATOR.size());
    output.TakeWritten(column + LINE_TERMINATOR.size());
    at = kept = line.next;
    ++passed;
  }
  if (code != SUCCESS) return Report(code);
  write_kept();
  next_read_ = buffer_offset_ + at;
  if (passed > 0) last_line_cut_ = false;
  return Report(SUCCESS);
}

}  // namespace identstrip
