#include "cli/messages.h"

#include <cstdio>

#include "cli/message_output.h"
#include "cli/program_info.h"
#include "conversion/line_file.h"

namespace identstrip::cli {
namespace {

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

}  // namespace

std::string ShownName(std::string_view name) {
  bool plain = true;
  for (const char c : name) plain = plain && !IsControl(static_cast<unsigned char>(c));
  if (plain) return std::string(name);
  std::string shown = "\"";
  for (const char c : name) {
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
      case '"':
        shown += "\\\"";
        break;
      case '\\':
        shown += "\\\\";
        break;
      default:
        if (IsControl(static_cast<unsigned char>(c))) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
          shown += escaped;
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
  line += ShownName(name);
  line += ": ";
  line += text;
  line += '\n';
  WriteMessage(errors, line);
}

std::string FailureReason(ResultCode code, FailureCause cause) {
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
    case FailureKind::None:
      break;
  }
  const std::string_view name = ResultCodeName(code);
  return (name.empty() ? std::string("error") : std::string(name)) + " (" + std::to_string(code) +
         ")";
}

std::string CannotText(std::string_view verb, ResultCode code, FailureCause cause) {
  if (cause.kind == FailureKind::InUse) return FailureReason(code, cause);
  std::string text = "cannot ";
  text += verb;
  text += ": ";
  text += FailureReason(code, cause);
  return text;
}

}  // namespace identstrip::cli
