/*
 * Builds the text of the run's messages: names made fit to print on one line, and the reason a
 * file operation failed. ShownName walks a name one character at a time through ControlAt, which
 * sizes each character with IsEncodedSurrogate and SequenceLength. The name is quoted and escaped
 * only when some character is a control. Report and FolderOf show names through it. FailureReason
 * picks a phrase by the cause's kind and falls back on the result code's name, and CannotText puts
 * "cannot VERB:" before it.
 */
#include "cli/messages.h"

#include <cerrno>
#include <cstdio>

#include "cli/message_output.h"
#include "cli/program_info.h"
#include "conversion/line_file.h"

namespace identstrip::cli {
namespace {

// Covers only single bytes below 0x80: C0 controls 0x00 to 0x1F and DEL. ControlAt judges bytes
// from 0x80 up.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above get 0, so they are judged as stray bytes.
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  // A sequence cut off by the end of the text gives 0, and its lead byte is then judged alone.
  if (length == 0 || text.size() < length) return 0;
  // Only the top two bits of each following byte are checked: E2 82 AC gives 3, and E2 41 gives 0.
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// An unpaired UTF-16 surrogate in the three-byte form of its code point
// (ED A0 80 to ED BF BF), as a Windows name that holds one is read: no
// UTF-8, so it is shown escaped.
bool IsEncodedSurrogate(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Masking with 0xE0 accepts second bytes A0 to BF, which encode U+D800 to U+DFFF. ED 80 to ED 9F
  // are ordinary characters and fail the test.
  return text.size() >= 3 && byte(0) == 0xED && (byte(1) & 0xE0) == 0xA0 &&
         (byte(2) & 0xC0) == 0x80;
}

// Whether the character at the start of `name`, `length` bytes long, is one
// a terminal might take for a control, or cannot show: a C0 control or DEL,
// a C1 control (U+0080 to U+009F) in UTF-8, a byte 0x80 to 0x9F that is no
// part of a UTF-8 character, which a terminal reading Latin characters takes
// for a C1 control, or an unpaired surrogate.
bool ControlAt(std::string_view name, std::size_t& length) {
  const unsigned char c = static_cast<unsigned char>(name[0]);
  if (c < 0x80) {
    length = 1;
    return IsControl(c);
  }
  // This comes before SequenceLength, which would accept ED A0 80 as a well-formed three-byte
  // sequence.
  if (IsEncodedSurrogate(name)) {
    length = 3;
    return true;
  }
  length = SequenceLength(name);
  // U+0080 to U+009F are C2 80 to C2 9F. From C2 A0 up, the characters are printable.
  if (length == 2 && c == 0xC2 && static_cast<unsigned char>(name[1]) < 0xA0) return true;
  if (length > 0) return false;
  // There is no well-formed sequence here, so the lone byte is taken and scanning resumes at the
  // next one. A stray 0x85 counts as a control, while a stray 0xE9 is shown as it is.
  length = 1;
  return c < 0xA0;
}

void AppendEscaped(std::string& shown, char c) {
  switch (c) {
    case '\n':
      shown += "\\n";
      break;
    case '\r':
      shown += "\\r";
      break;
    case '\t':
      shown += "\\t";
      break;
    default: {
      // Holds "\xHH" and its terminator: five bytes.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      shown += escaped;
    }
  }
}

}  // namespace

std::string ShownName(std::string_view name) {
  bool plain = true;
  // This first pass only decides. A name without controls is returned as it is, without quotes.
  for (std::size_t at = 0, length = 0; at < name.size() && plain; at += length) {
    plain = !ControlAt(name.substr(at), length);
  }
  if (plain) return std::string(name);
  // Once the name is quoted, '"' and '\' are escaped as well, so the quoting stays unambiguous. A
  // control of several bytes is escaped byte by byte: ED A0 80 becomes \xED\xA0\x80.
  std::string shown = "\"";
  for (std::size_t at = 0, length = 0; at < name.size(); at += length) {
    const bool control = ControlAt(name.substr(at), length);
    for (std::size_t i = 0; i < length; ++i) {
      const char c = name[at + i];
      if (control) {
        AppendEscaped(shown, c);
      } else if (c == '"' || c == '\\') {
        shown += '\\';
        shown += c;
      } else {
        shown += c;
      }
    }
  }
  shown += '"';
  return shown;
}

void Report(std::FILE* errors, std::string_view name, std::string_view text) {
  std::string line(PROGRAM_NAME);
  line += ": ";
  // Because the name goes through ShownName, a name holding a newline cannot split the message
  // into two lines.
  line += ShownName(name);
  line += ": ";
  line += text;
  line += '\n';
  WriteMessage(errors, line);
}

std::string FolderOf(std::string_view name) {
  const auto slash = name.find_last_of('/');
  // Only '/' is looked for. "a/b/c.txd" gives "a/b/", and "c.txd" gives ".".
  return slash == std::string_view::npos ? std::string(".") : ShownName(name.substr(0, slash + 1));
}

std::string FailureReason(ResultCode code, FailureCause cause, std::string_view name) {
  // Adds the system's text in parentheses for the kinds that use it, and only when a system error
  // was recorded.
  const auto because = [&cause] {
    return cause.system_error == 0 ? std::string()
                                   : " (" + SystemErrorText(cause.system_error) + ")";
  };
  switch (cause.kind) {
    case FailureKind::System:
      return SystemErrorText(cause.system_error);
    case FailureKind::InUse:
      return "in use by another conversion";
    case FailureKind::ReadOnly:
      return "the file is read-only";
    case FailureKind::NotARegularFile:
      return "not a regular file";
    case FailureKind::EmptyName:
      return "the name is empty";
    case FailureKind::PathTooLong:
      return "the full path is longer than " + std::to_string(MAX_FULL_PATH) + " characters";
    case FailureKind::UnusableName:
      return "the name is not valid Unicode";
    case FailureKind::OutOfMemory:
      return "not enough memory";
    case FailureKind::CutShort:
      return "the file became shorter while it was read";
    case FailureKind::ChangedWhileRead:
      return "the file changed while it was read";
    case FailureKind::MovedWhileWritten:
      return "the file was moved or removed while it was written";
    case FailureKind::NameTakenWhileWritten:
      return "another program made a file under this name while the run wrote; it was left as "
             "it is";
    case FailureKind::DisplacedWhileWritten:
      return "another program put a file under this name while the run wrote";
    case FailureKind::FolderMovedWhileWritten:
      return "the folder " + FolderOf(name) +
             " was moved or replaced while the file was written; nothing was changed";
    case FailureKind::FolderRefusesNewFile: {
      // Only these errors are phrased as a folder that cannot be written. Any other error, a full
      // disk for one, is phrased as a folder that takes no new file.
      const bool refused = cause.system_error == EACCES || cause.system_error == EPERM ||
                           cause.system_error == EROFS;
      return "the folder " + FolderOf(name) +
             (refused ? " cannot be written" : " takes no new file") + because() +
             "; the output is replaced by a new file there";
    }
    case FailureKind::StickyFolder:
      return "the folder " + FolderOf(name) +
             " has the sticky bit and the file is another user's: only its owner may replace it";
    case FailureKind::AppendOnlyFolder:
      return "the folder " + FolderOf(name) + " is append-only: no file in it may be replaced";
    case FailureKind::OwnerNotKept:
      return "its owner cannot be kept, and the new file, yours, would give more access than "
             "it gives";
    case FailureKind::GroupNotKept:
      return "its group cannot be kept, and the new file would give more access than it gives";
    case FailureKind::PermissionsNotKept:
      return "its permissions cannot be carried over to the new file" + because();
    case FailureKind::AttributesNotKept:
      return "its extended attributes cannot be carried over to the new file" + because();
    case FailureKind::FolderNotCommitted:
      return "the output is in place, but the folder " + FolderOf(name) +
             " could not be committed to disk" + because();
    case FailureKind::None:
      break;
  }
  // With no kind, the reason is the code's name and number, or "error (N)" when ResultCodeName
  // gives an empty name.
  const std::string_view code_name = ResultCodeName(code);
  return (code_name.empty() ? std::string("error") : std::string(code_name)) + " (" +
         std::to_string(code) + ")";
}

std::string CannotText(std::string_view verb, ResultCode code, FailureCause cause,
                       std::string_view name) {
  // The in-use phrase is a whole reason by itself, so no "cannot VERB:" goes before it.
  if (cause.kind == FailureKind::InUse) return FailureReason(code, cause);
  std::string text = "cannot ";
  text += verb;
  text += ": ";
  text += FailureReason(code, cause, name);
  return text;
}

}  // namespace identstrip::cli
