#include "cli/run_conversions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/file_conversion.h"
#include "cli/file_identity.h"
#include "cli/messages.h"
#include "cli/standard_input_spool.h"
#include "cli/stream_file_system.h"
#include "cli/stream_names.h"
#include "conversion/failure_cause.h"
#include "conversion/output_name.h"
#include "conversion/path_length.h"

namespace identstrip::cli {
namespace {

constexpr int STANDARD_INPUT_FD = 0;
constexpr int STANDARD_OUTPUT_FD = 1;
constexpr int STANDARD_ERROR_FD = 2;

bool IsStandardStream(const std::string& name) {
  return name == STANDARD_STREAM_ARGUMENT;
}

// The name under which the line files see a file. A file that happens to be
// called like one of the streams is reached through "./".
std::string FileName(const std::string& argument) {
  if (argument == STANDARD_INPUT_NAME || argument == STANDARD_OUTPUT_NAME) return "./" + argument;
  return argument;
}

std::string_view BaseNameOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool GoesToStandardOutput(const CommandLine& command_line, const std::string& input) {
  return command_line.output_choice == OutputChoice::StandardOutput ||
         (command_line.output_choice == OutputChoice::Proposed && IsStandardStream(input));
}

// Where the conversion of `input` goes, or why it cannot go anywhere.
std::optional<ConversionNames> NamesFor(const CommandLine& command_line, const std::string& input,
                                        std::FILE* errors) {
  ConversionNames names;
  const bool from_standard_input = IsStandardStream(input);
  names.input = from_standard_input ? std::string(STANDARD_INPUT_NAME) : FileName(input);
  names.input_shown = from_standard_input ? std::string(STANDARD_INPUT_NAME) : input;
  if (GoesToStandardOutput(command_line, input)) {
    names.output = names.output_shown = STANDARD_OUTPUT_NAME;
    names.output_is_standard_output = true;
    return names;
  }
  if (command_line.output_choice == OutputChoice::Named) {
    names.output = FileName(command_line.target);
    names.output_shown = command_line.target;
    return names;
  }
  const std::string proposal = UncutOutputName(input);
  if (command_line.output_choice == OutputChoice::IntoFolder) {
    std::string output = command_line.target;
    // "/" serves on Windows too, so the names in messages are the same there.
    if (output.back() != '/' && output.back() != '\\') output += '/';
    output += BaseNameOf(proposal);
    names.output = names.output_shown = output;
    return names;
  }
  // A proposal too long to be stored whole would be cut, and the cut name
  // could be any other file.
  if (PathLength(proposal) > PROPOSAL_CAPACITY) {
    Report(errors, input,
           "cannot propose an output name: it would be longer than " +
               std::to_string(PROPOSAL_CAPACITY) + " characters; give one with -o or -d");
    return std::nullopt;
  }
  names.output = names.output_shown = proposal;
  return names;
}

// The inputs as opened files, before anything is written: an output is
// compared with them whatever their names may name later on. An input that
// cannot be opened now (somebody is writing it) is known by its name.
void NoteInputs(FileSystem& files, const std::vector<std::string>& inputs, RunFiles& run) {
  for (const auto& input : inputs) {
    if (IsStandardStream(input)) continue;
    std::unique_ptr<File> file;
    std::optional<FileIdentity> identity;
    if (files.OpenForReading(FileName(input), file) == SUCCESS) {
      identity = file->Identity();
      if (const auto stamp = file->Stamp(); identity && stamp) {
        run.stamped_inputs.emplace_back(*identity, *stamp);
      }
      file->Close();
    } else {
      identity = files.IdentityOf(FileName(input));
    }
    if (identity) run.inputs.push_back(*identity);
  }
}

// Standard input is copied into a spool, since the line files read at
// offsets; its file, when it is one, is held like any input.
bool SpoolStandardInput(const ClosedStandardStreams& closed, StandardInputSpool& spool,
                        std::FILE* errors) {
  if (closed.input) {
    Report(errors, STANDARD_INPUT_NAME, "cannot read: it was closed when the program started");
    return false;
  }
  if (HoldForReading(STANDARD_INPUT_FD) != SUCCESS) {
    Report(errors, STANDARD_INPUT_NAME, CannotText("read", LastError(), LastFailureCause()));
    return false;
  }
  if (spool.CopyFrom(STANDARD_INPUT_FD) != SUCCESS) {
    Report(errors, spool.FailedName(), spool.FailureText());
    return false;
  }
  return true;
}

}  // namespace

int RunConversions(const CommandLine& command_line, const ClosedStandardStreams& closed,
                   FileSystem& files, std::FILE* errors) {
  RunFiles run;
  NoteInputs(files, command_line.inputs, run);
  run.standard_input = IdentityOfDescriptor(STANDARD_INPUT_FD);
  run.standard_output = IdentityOfDescriptor(STANDARD_OUTPUT_FD);
  run.standard_error = IdentityOfDescriptor(STANDARD_ERROR_FD);

  bool all_converted = true;
  for (const std::string& input : command_line.inputs) {
    const auto names = NamesFor(command_line, input, errors);
    if (!names) {
      all_converted = false;
      continue;
    }
    if (names->output_is_standard_output && closed.output) {
      Report(errors, STANDARD_OUTPUT_NAME, "cannot write: it was closed when the program started");
      all_converted = false;
      continue;
    }
    std::optional<StandardInputSpool> spool;
    if (IsStandardStream(input)) {
      spool.emplace();
      if (!SpoolStandardInput(closed, *spool, errors)) {
        all_converted = false;
        continue;
      }
    }
    StreamFileSystem streams(files, spool ? &*spool : nullptr,
                             names->output_is_standard_output ? STANDARD_OUTPUT_FD : -1);
    if (!ConvertFile(streams, *names, run, command_line.quiet, errors)) all_converted = false;
  }
  return all_converted ? EXIT_CONVERTED : EXIT_NOT_CONVERTED;
}

}  // namespace identstrip::cli
