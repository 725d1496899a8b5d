/*
 * Wraps a FileSystem so that the standard stream names reach the spool copy and the output
 * descriptor rather than files of those names. Each operation first checks whether the path names
 * a stream in use. Reading standard input opens the spool, replacing standard output writes to its
 * descriptor, and any other operation on a stream is refused with ERR_ACCESS_DENIED. All other
 * paths pass to the wrapped file system.
 */
#include "cli/stream_file_system.h"

#include "cli/file_identity.h"
#include "cli/stream_files.h"
#include "cli/stream_names.h"
#include "conversion/failure_cause.h"

namespace identstrip::cli {

StreamFileSystem::StreamFileSystem(FileSystem& files, const StandardInputSpool* input,
                                   int output_fd)
    : files_(files), input_(input), output_fd_(output_fd) {}

// A stream name counts only when that stream is in use: with no spool, or with output_fd_ below
// zero, the name is an ordinary path and is passed on.
bool StreamFileSystem::IsStream(std::string_view path) const {
  return (input_ != nullptr && path == STANDARD_INPUT_NAME) ||
         (output_fd_ >= 0 && path == STANDARD_OUTPUT_NAME);
}

ResultCode StreamFileSystem::OpenForReading(std::string_view path, std::unique_ptr<File>& file) {
  if (input_ != nullptr && path == STANDARD_INPUT_NAME) {
    return OpenSpoolCopy(input_->Descriptor(), file);
  }
  if (IsStream(path)) return ERR_ACCESS_DENIED;
  return files_.OpenForReading(path, file);
}

// Standard output redirected into a file that a line file holds, here or in
// another process, would change a file in use.
ResultCode StreamFileSystem::OpenStandardOutput(std::unique_ptr<File>& file, ReplacingOpen& how) {
  // how is filled before the check, so it holds the output's identity whatever the result; its
  // second member stays empty.
  how = {IdentityOfDescriptor(output_fd_), std::nullopt};
  // A descriptor without an identity is not checked for being held.
  if (how.identity && HeldByALineFile(output_fd_)) {
    NoteFailure(FailureKind::InUse);
    return ERR_ACCESS_DENIED;
  }
  file = MakeStreamOutputFile(output_fd_);
  return SUCCESS;
}

// Standard output is written as it goes: a stream has no name to put a
// complete file under.
ResultCode StreamFileSystem::OpenReplacement(std::string_view path, std::unique_ptr<File>& file,
                                             ReplacingOpen& how) {
  if (output_fd_ >= 0 && path == STANDARD_OUTPUT_NAME) return OpenStandardOutput(file, how);
  if (IsStream(path)) return ERR_ACCESS_DENIED;
  return files_.OpenReplacement(path, file, how);
}

std::optional<FileIdentity> StreamFileSystem::IdentityOf(std::string_view path) const {
  if (output_fd_ >= 0 && path == STANDARD_OUTPUT_NAME) return IdentityOfDescriptor(output_fd_);
  if (IsStream(path)) return std::nullopt;
  return files_.IdentityOf(path);
}

ResultCode StreamFileSystem::OpenShared(std::string_view path, std::unique_ptr<File>& file) {
  if (IsStream(path)) return ERR_ACCESS_DENIED;
  return files_.OpenShared(path, file);
}

ResultCode StreamFileSystem::CreateEmpty(std::string_view path,
                                         std::optional<FileIdentity>& created) {
  // created is emptied first, so a refused stream leaves no identity from an earlier call.
  created.reset();
  if (IsStream(path)) return ERR_ACCESS_DENIED;
  return files_.CreateEmpty(path, created);
}

ResultCode StreamFileSystem::Remove(std::string_view path) {
  if (IsStream(path)) return ERR_ACCESS_DENIED;
  return files_.Remove(path);
}

std::optional<std::string> StreamFileSystem::FullPath(std::string_view path) const {
  // A stream name is its own full path.
  if (IsStream(path)) return std::string(path);
  return files_.FullPath(path);
}

}  // namespace identstrip::cli
