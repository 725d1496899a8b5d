#pragma once

#include <memory>

#include "cli/standard_input_spool.h"
#include "conversion/file_system.h"

namespace identstrip::cli {

// The machine's file system, with the standard streams as two more files:
// STANDARD_INPUT_NAME reads the spooled standard input, STANDARD_OUTPUT_NAME
// writes to a descriptor (standard output) from its first byte on, and is
// never emptied or removed. Every other name goes to `files`. This lets the
// line files serve the streams too.
class StreamFileSystem final : public FileSystem {
 public:
  // `input` may be null when standard input is not used, `output_fd` -1 when
  // standard output is not.
  StreamFileSystem(FileSystem& files, const StandardInputSpool* input, int output_fd);

  ResultCode OpenForReading(std::string_view path, std::unique_ptr<File>& file) override;
  ResultCode OpenReplacement(std::string_view path, std::unique_ptr<File>& file,
                             ReplacingOpen& how) override;
  std::optional<FileIdentity> IdentityOf(std::string_view path) const override;
  ResultCode OpenShared(std::string_view path, std::unique_ptr<File>& file) override;
  ResultCode CreateEmpty(std::string_view path, std::optional<FileIdentity>& created) override;
  ResultCode Remove(std::string_view path) override;
  std::optional<std::string> FullPath(std::string_view path) const override;
  bool IsDirectory(std::string_view path) const override { return files_.IsDirectory(path); }
  std::string CurrentDirectory() const override { return files_.CurrentDirectory(); }
  bool SetCurrentDirectory(std::string_view path) override {
    return files_.SetCurrentDirectory(path);
  }
  char Separator() const override { return files_.Separator(); }

 private:
  bool IsStream(std::string_view path) const;
  ResultCode OpenStandardOutput(std::unique_ptr<File>& file, ReplacingOpen& how);

  FileSystem& files_;
  const StandardInputSpool* input_;
  int output_fd_;
};

}  // namespace identstrip::cli
