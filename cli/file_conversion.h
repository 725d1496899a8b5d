#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "conversion/file_system.h"

namespace identstrip::cli {

// An input of a run, and its contents' stamp where it could be opened: the
// same file seen through another mount shows another device, but the same
// inode and stamp.
struct InputFile {
  FileIdentity identity;
  std::optional<FileStamp> stamp;
};

// The files of one run that no conversion of it may write: every input, as
// found at the start and as each was opened, the files behind the standard
// streams, and the outputs already written.
struct RunFiles {
  std::vector<InputFile> inputs;
  std::optional<FileIdentity> standard_input;
  std::optional<FileIdentity> standard_output;
  std::optional<FileIdentity> standard_error;
  std::vector<FileIdentity> outputs;
};

// One input and where its conversion goes, each under the name the line files
// open and the name that messages show.
struct ConversionNames {
  std::string input;
  std::string input_shown;
  std::string output;
  std::string output_shown;
  bool output_is_standard_output = false;
};

// Converts one file, reporting every problem on `errors`. The file at the
// output's name is held and compared with the run's files before anything is
// written; the conversion goes into a new file that takes the name only when
// it is complete, and one that cannot be completed is dropped, leaving the
// name as it was. An input that changed while it was read fails. Returns
// whether the file was converted; its input and output are added to the
// run's.
bool ConvertFile(FileSystem& files, const ConversionNames& names, RunFiles& run, bool quiet,
                 std::FILE* errors);

}  // namespace identstrip::cli
