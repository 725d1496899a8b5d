// The line file's steps for replacing a file by a new one that takes its
// name only once it is complete.
#include <utility>

#include "conversion/failure_cause.h"
#include "conversion/line_file.h"
#include "conversion/line_file_results.h"

namespace identstrip {

using line_file_detail::Refuse;
using line_file_detail::Report;

ResultCode LineFile::OpenReplacement() {
  if (file_) return Refuse(ERR_FILE_ALREADY_OPEN);
  SetLastFailureCause({});
  identity_.reset();
  replaced_.reset();
  replaced_stamp_.reset();
  std::string name;
  if (const ResultCode code = ResolvePath(name); code != SUCCESS) return Report(code);
  if (const ResultCode code = ReserveBuffer(); code != SUCCESS) return Report(code);

  std::unique_ptr<File> file;
  ReplacingOpen how;
  const ResultCode opened = file_system_.OpenReplacement(name, file, how);
  identity_ = how.identity;
  replaced_ = how.identity;
  replaced_stamp_ = how.stamp;
  if (opened != SUCCESS) return Report(opened);
  return Report(TakeOpenedFile(std::move(file), std::move(name), true));
}

ResultCode LineFile::Empty() {
  if (!file_) return Refuse(ERR_FILE_NOT_OPEN);
  if (!write_access_) return Refuse(ERR_ACCESS_DENIED, FailureKind::ReadOnly);
  if (const ResultCode code = file_->Truncate(); code != SUCCESS) return Report(code);
  StartOver(0);
  return Report(SUCCESS);
}

ResultCode LineFile::PutInPlace() {
  if (!file_) return Refuse(ERR_FILE_NOT_OPEN);
  if (!write_access_) return Refuse(ERR_ACCESS_DENIED, FailureKind::ReadOnly);
  if (const ResultCode code = WriteOut(); code != SUCCESS) return Report(code);
  return Report(file_->PutInPlace());
}

ResultCode LineFile::Discard() {
  if (!file_) return Refuse(ERR_FILE_NOT_OPEN);
  // A file opened only for reading is an input: deleting it is no more
  // allowed than writing it.
  if (!write_access_) return Refuse(ERR_ACCESS_DENIED, FailureKind::ReadOnly);
  const ResultCode code = file_->RemoveIfNamedBy(opened_path_);
  file_->Close();
  ReleaseFile();
  return Report(code);
}

}  // namespace identstrip
