#include "cli/run_conversions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line_names.h"
#include "cli/file_conversion.h"
#include "cli/file_identity.h"
#include "cli/messages.h"
#include "cli/standard_input_spool.h"
#include "cli/stream_file_system.h"
#include "cli/stream_files.h"
#include "cli/stream_names.h"
#include "conversion/failure_cause.h"
#include "conversion/output_name.h"
#include "conversion/path_length.h"

namespace identstrip::cli {
namespace {

bool IsStandardStream(const std::string& name) {
  return name == STANDARD_STREAM_ARGUMENT;
}

// The name under which the line files see a file. A file that happens to be
// called like one of the streams is reached through "./".
std::string FileName(const std::string& argument) {
  if (argument == STANDARD_INPUT_NAME || argument == STANDARD_OUTPUT_NAME) return "./" + argument;
  return argument;
}

bool GoesToStandardOutput(const CommandLine& command_line, const std::string& input) {
  return command_line.output_choice == OutputChoice::StandardOutput ||
         (command_line.output_choice == OutputChoice::Proposed && IsStandardStream(input));
}

// Where the conversion of `input` goes, or why it cannot go anywhere.
std::optional<ConversionNames> NamesFor(const CommandLine& command_line, const std::string& input,
                                        std::string& problem) {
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
    names.output = names.output_shown = InFolder(command_line.target, FileNameOf(proposal));
    return names;
  }
  // A proposal too long to be stored whole would be cut, and the cut name
  // could be any other file.
  if (PathLength(proposal) > PROPOSAL_CAPACITY) {
    problem = "cannot propose an output name: it would be longer than " +
              std::to_string(PROPOSAL_CAPACITY) + " characters; give one with -o or -d";
    return std::nullopt;
  }
  names.output = names.output_shown = proposal;
  return names;
}

// Where each input's conversion goes, or why it cannot go anywhere.
struct Plan {
  std::optional<ConversionNames> names;
  std::string problem;
};

std::vector<Plan> PlansFor(const CommandLine& command_line) {
  std::vector<Plan> plans;
  for (const std::string& input : command_line.inputs) {
    Plan& plan = plans.emplace_back();
    plan.names = NamesFor(command_line, input, plan.problem);
  }
  return plans;
}

// The file each input names, as an opened file, before anything is written:
// an output is compared with them whatever their names may name later on.
// An input that cannot be opened now (somebody is writing it) is known by
// its name. Standard input has none here.
std::vector<std::optional<InputFile>> SeeInputs(FileSystem& files,
                                                const std::vector<std::string>& inputs) {
  std::vector<std::optional<InputFile>> seen;
  for (const auto& input : inputs) {
    std::optional<InputFile>& one = seen.emplace_back();
    if (IsStandardStream(input)) continue;
    std::unique_ptr<File> file;
    if (files.OpenForReading(FileName(input), file) == SUCCESS) {
      if (const auto identity = file->Identity()) one = InputFile{*identity, file->Stamp()};
      file->Close();
    } else if (const auto identity = files.IdentityOf(FileName(input))) {
      one = InputFile{*identity, std::nullopt};
    }
  }
  return seen;
}

// For each input, the one whose output it is, if any. A run repeated over
// the same files meets its earlier outputs among its FILEs ("*.TXA" takes
// SalesNI.TXA beside Sales.TXA): such a FILE, the very name (in any
// spelling) that an input's output takes, is that output, which this run
// writes afresh, not one more input, so the same command gives the same
// files every time. A link at the output's name to another file, and a link
// to the input itself, stay as they were: the files they lead to are inputs,
// and nothing is ever written over an input.
std::vector<std::optional<std::size_t>> OwnersOfOutputs(
    const CommandLine& command_line, FileSystem& files, const std::vector<Plan>& plans,
    const std::vector<std::optional<InputFile>>& inputs) {
  // Each output's full name, and the file found there at the start.
  struct NamedFile {
    std::optional<std::string> full_name;
    std::optional<FileIdentity> identity;
  };
  std::vector<NamedFile> outputs;
  std::vector<std::optional<std::string>> input_names;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const auto& names = plans[i].names;
    NamedFile& output = outputs.emplace_back();
    if (names && !names->output_is_standard_output) {
      output = {files.FullPath(names->output), files.IdentityOf(names->output)};
    }
    const std::string& input = command_line.inputs[i];
    input_names.push_back(IsStandardStream(input) ? std::nullopt : files.FullPath(FileName(input)));
  }
  const auto identity = [&inputs](std::size_t i) {
    return inputs[i] ? std::optional<FileIdentity>(inputs[i]->identity) : std::nullopt;
  };
  std::vector<std::optional<std::size_t>> owners(inputs.size());
  for (std::size_t file = 0; file < inputs.size(); ++file) {
    if (!inputs[file] || !input_names[file]) continue;
    for (std::size_t owner = 0; owner < outputs.size(); ++owner) {
      const NamedFile& output = outputs[owner];
      if (owner != file && output.full_name && SameName(*output.full_name, *input_names[file]) &&
          output.identity == identity(file) && identity(owner) != identity(file)) {
        owners[file] = owner;
        break;
      }
    }
  }
  return owners;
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
  const auto plans = PlansFor(command_line);
  const auto inputs = SeeInputs(files, command_line.inputs);
  const auto owners = OwnersOfOutputs(command_line, files, plans, inputs);
  RunFiles run;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i] && !owners[i]) run.inputs.push_back(*inputs[i]);
  }
  run.standard_input = IdentityOfDescriptor(STANDARD_INPUT_FD);
  run.standard_output = IdentityOfDescriptor(STANDARD_OUTPUT_FD);
  run.standard_error = IdentityOfDescriptor(STANDARD_ERROR_FD);

  // -d writes into a folder that is there and makes none: a mistyped name
  // never becomes a new folder. Said once, before any file is converted.
  if (command_line.output_choice == OutputChoice::IntoFolder &&
      !files.IsDirectory(FileName(command_line.target))) {
    Report(errors, command_line.target,
           "not an existing folder: -d writes into a folder that is there, so create it first");
    return EXIT_NOT_CONVERTED;
  }
  bool all_converted = true;
  for (std::size_t i = 0; i < command_line.inputs.size(); ++i) {
    const std::string& input = command_line.inputs[i];
    if (owners[i]) {
      if (!command_line.quiet) {
        Report(errors, input,
               "not converted: it is the output of " + ShownName(command_line.inputs[*owners[i]]));
      }
      continue;
    }
    const auto& names = plans[i].names;
    if (!names) {
      Report(errors, input, plans[i].problem);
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
