#include "cli/file_conversion.h"

#include <algorithm>
#include <new>
#include <optional>

#include "cli/command_line_names.h"
#include "cli/interruption.h"
#include "cli/messages.h"
#include "cli/program_info.h"
#include "cli/stream_files.h"
#include "conversion/failure_cause.h"
#include "conversion/ident_rule.h"
#include "conversion/line_file.h"

namespace identstrip::cli {
namespace {

bool Contains(const std::vector<FileIdentity>& files, const FileIdentity& file) {
  for (const auto& other : files) {
    if (other == file) return true;
  }
  return false;
}

// The input that is `file`, in `inputs` (const or not), or their end.
auto FindInput(auto& inputs, const FileIdentity& file) {
  return std::find_if(inputs.begin(), inputs.end(),
                      [&file](const InputFile& input) { return input.identity == file; });
}

// Whether `output` is one of `inputs` seen through another mount of the same
// files (a bind mount, a FUSE mirror): another device, but the same inode,
// size and modification time.
bool SeenThroughAnotherMount(const std::vector<InputFile>& inputs, const FileIdentity& output,
                             const std::optional<FileStamp>& stamp) {
  if (!stamp) return false;
  for (const auto& input : inputs) {
    if (input.identity.device != output.device && input.identity.file == output.file &&
        input.stamp == stamp) {
      return true;
    }
  }
  return false;
}

// Why the file `output` must not be written in this run, if it must not.
std::optional<std::string> ForbiddenOutput(const RunFiles& run, const FileIdentity& output,
                                           const std::optional<FileStamp>& output_stamp,
                                           const std::optional<FileIdentity>& input,
                                           bool output_is_standard_output) {
  if (output == input || FindInput(run.inputs, output) != run.inputs.end())
    return "it is an input of this run";
  if (SeenThroughAnotherMount(run.inputs, output, output_stamp)) {
    return "it is an input of this run, seen through another mount";
  }
  if (output == run.standard_input) return "it is standard input";
  if (!output_is_standard_output && output == run.standard_output) return "it is standard output";
  if (output == run.standard_error) return "it is standard error";
  if (Contains(run.outputs, output)) return "it is the output of an earlier file of this run";
  return std::nullopt;
}

std::string LinesCutText(std::int64_t more) {
  return std::to_string(more) + (more == 1 ? " more line" : " more lines") + " longer than " +
         std::to_string(LINE_CAPACITY) + " characters " + (more == 1 ? "was" : "were") + " cut";
}

// What is said of an unfinished output that could not be removed: the name
// of the run's own temporary that stays, where it has one.
std::string NotRemoved(const std::string& temporary) {
  return "the unfinished output could not be removed" +
         (temporary.empty() ? std::string() : "; it stays as " + ShownName(temporary));
}

class FileConversion {
 public:
  FileConversion(FileSystem& files, const ConversionNames& names, RunFiles& run, bool quiet,
                 std::FILE* errors)
      : names_(names),
        run_(run),
        quiet_(quiet),
        errors_(errors),
        input_(files, names.input),
        output_(files, names.output),
        files_(files) {}

  bool Run() {
    if (input_.Open(MODE_READ_ONLY_DENY_WRITE) != SUCCESS) {
      if (IsPattern(names_.input_shown)) {
        Report(errors_, names_.input_shown, "no file matches this pattern");
      } else {
        ReportFailure(names_.input_shown, "open");
      }
      return false;
    }
    // A file that appeared under an input's name during the run is one of
    // its inputs too, from now on.
    input_stamp_ = input_.OpenedFile()->Stamp();
    if (const auto& opened = input_.Identity()) {
      if (const auto known = FindInput(run_.inputs, *opened); known != run_.inputs.end()) {
        if (!known->stamp) known->stamp = input_stamp_;
      } else {
        run_.inputs.push_back({*opened, input_stamp_});
      }
    }
    if (!OpenOutput()) return false;
    bool converted = false;
    try {
      converted = ConvertLines() && Complete();
    } catch (const std::bad_alloc&) {
      // A message could not be put together; the output must still go.
      Discard();
      Report(errors_, names_.output_shown, "cannot write: not enough memory");
    }
    if (!converted) Discard();
    input_.Close();
    if (cut_lines_ > 1 && !quiet_)
      Report(errors_, names_.input_shown, LinesCutText(cut_lines_ - 1));
    return converted;
  }

 private:
  // The unfinished output goes; only a temporary of its own that could not
  // be removed is left, and said.
  void Discard() {
    if (!output_.IsOpen()) return;
    const std::string temporary = output_.OpenedFile()->TemporaryName();
    ResultCode code;
    {
      SignalsHeld held;
      guard_.reset();
      code = output_.Discard();
    }
    if (code != SUCCESS && !temporary.empty()) {
      Report(errors_, names_.output_shown, NotRemoved(temporary));
    }
  }

  // Nothing of the output changes before it is known to be a file that this
  // run may write, and whatever can fail, allocations included, fails before
  // it is emptied; from then on it is guarded.
  bool OpenOutput() {
    const std::string interrupted =
        std::string(PROGRAM_NAME) + ": " + ShownName(names_.output_shown) + ": interrupted; ";
    SignalsHeld held;
    const bool opened = output_.OpenReplacement() == SUCCESS;
    const ResultCode code = LastError();
    const FailureCause cause = LastFailureCause();
    // The file the name led to is judged also when it could not be held: one
    // that this run reads is held by this run, and "in use" would mislead.
    if (const auto& reached = output_.Replaced()) {
      if (const auto why = Forbidden(*reached)) {
        Report(errors_, names_.output_shown, "cannot write: " + *why);
        if (opened) GiveUpOutput();
        return false;
      }
    }
    if (!opened) {
      Report(errors_, names_.output_shown, CannotText("open", code, cause, names_.output_shown));
      return false;
    }
    if (output_.Empty() != SUCCESS) {
      ReportFailure(names_.output_shown, "write");
      GiveUpOutput();
      return false;
    }
    if (!names_.output_is_standard_output) {
      const std::string temporary = output_.OpenedFile()->TemporaryName();
      guard_.emplace(*output_.OpenedFile(), output_.OpenedPath(),
                     interrupted + "the unfinished output was removed\n",
                     interrupted + NotRemoved(temporary) + "\n");
    }
    return true;
  }

  // An output given up before anything was written: the new file goes and
  // the name keeps what it holds.
  void GiveUpOutput() { output_.Close(); }

  std::optional<std::string> Forbidden(const FileIdentity& output) const {
    return ForbiddenOutput(run_, output, output_.ReplacedStamp(), input_.Identity(),
                           names_.output_is_standard_output);
  }

  bool ConvertLines() {
    input_.Rewind();
    std::int64_t line = 0;
    for (;;) {
      // Most lines pass unchanged: those go from the input's buffer to the
      // output's in one copy, without the records. Every other line takes
      // the long way, one at a time.
      std::int64_t passed = 0;
      if (input_.PassPlainLines(output_, CHANGED_LINES_PREFIX, passed) != SUCCESS) {
        ReportWriteFailure();
        return false;
      }
      line += passed;
      const ResultCode code = input_.ReadNext();
      if (code == ERR_RECORD_NOT_AVAILABLE) return true;
      if (code != SUCCESS) {
        ReportFailure(names_.input_shown, "read");
        return false;
      }
      ++line;
      if (input_.LastLineWasCut() && cut_lines_++ == 0 && !quiet_) {
        Report(errors_, names_.input_shown,
               "line " + std::to_string(line) + " is longer than " + std::to_string(LINE_CAPACITY) +
                   " characters; the rest of it was cut");
      }
      if (ApplyIdentRule(input_.Record(), output_.Record()) && output_.Append() != SUCCESS) {
        ReportWriteFailure();
        return false;
      }
    }
  }

  // The input was read as it was when it was opened, and the output is on
  // disk and where it was asked for, or the run fails.
  bool Complete() {
    if (const auto stamp = input_.OpenedFile()->Stamp(); stamp != input_stamp_) {
      NoteFailure(FailureKind::ChangedWhileRead);
      ReportFailure(names_.input_shown, "read");
      return false;
    }
    ResultCode placed;
    FailureCause cause;
    {
      SignalsHeld held;
      placed = output_.PutInPlace();
      cause = LastFailureCause();
      // The name holds the new file from here on, whatever is said below.
      if (placed == SUCCESS || cause.kind == FailureKind::FolderNotCommitted ||
          cause.kind == FailureKind::DisplacedWhileWritten) {
        guard_.reset();
      }
    }
    if (placed != SUCCESS) {
      ReportPlacingFailure(cause);
      return false;
    }
    const std::string earlier = output_.OpenedFile()->EarlierFileName();
    const auto identity = output_.Identity();
    // A file moved away holds the whole conversion, but elsewhere: it is not
    // this run's to remove.
    const bool still_named =
        names_.output_is_standard_output || files_.IdentityOf(output_.OpenedPath()) == identity;
    ResultCode closed;
    {
      SignalsHeld held;
      closed = output_.Close();
    }
    if (!earlier.empty()) {
      Report(errors_, names_.output_shown,
             "the earlier output could not be removed; it stays as " + ShownName(earlier));
    }
    if (!still_named) {
      Report(errors_, names_.output_shown,
             "the output was written, but the name no longer leads to it: the file or its "
             "folder was moved or removed just after");
      return false;
    }
    // A system may report a failed write only when the file is closed.
    if (closed != SUCCESS) {
      ReportFailure(names_.output_shown, "write");
      return false;
    }
    // Standard output takes one conversion after another.
    if (identity && !names_.output_is_standard_output) run_.outputs.push_back(*identity);
    return true;
  }

  // What stands under the output's name after a failed PutInPlace.
  void ReportPlacingFailure(const FailureCause& cause) {
    if (cause.kind == FailureKind::FolderNotCommitted) {
      Report(errors_, names_.output_shown, FailureReason(LastError(), cause, names_.output_shown));
    } else if (cause.kind == FailureKind::DisplacedWhileWritten) {
      Report(errors_, names_.output_shown,
             "cannot write: " + FailureReason(LastError(), cause) +
                 "; the output took the name, and that file stays as " +
                 ShownName(output_.OpenedFile()->EarlierFileName()));
    } else {
      ReportWriteFailure();
    }
  }

  // A reader that went away ends the run quietly, as it ends any filter.
  void ReportWriteFailure() {
    if (names_.output_is_standard_output && IsClosedPipe(LastFailureCause())) {
      EndAsByClosedPipe();
    }
    ReportFailure(names_.output_shown, "write");
  }

  void ReportFailure(const std::string& shown, std::string_view verb) {
    Report(errors_, shown, CannotText(verb, LastError(), LastFailureCause(), shown));
  }

  const ConversionNames& names_;
  RunFiles& run_;
  bool quiet_;
  std::FILE* errors_;
  LineFile input_;
  LineFile output_;
  FileSystem& files_;
  std::optional<GuardedOutput> guard_;
  std::optional<FileStamp> input_stamp_;
  std::int64_t cut_lines_ = 0;
};

}  // namespace

bool ConvertFile(FileSystem& files, const ConversionNames& names, RunFiles& run, bool quiet,
                 std::FILE* errors) {
  return FileConversion(files, names, run, quiet, errors).Run();
}

}  // namespace identstrip::cli
