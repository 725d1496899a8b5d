#pragma once

#include <memory>
#include <utility>

#include "conversion/file_system.h"

namespace identstrip {

// A file that reads, writes and describes the file it holds: the base of a
// file that adds steps of its own around an ordinary one.
class ForwardingFile : public File {
 public:
  explicit ForwardingFile(std::unique_ptr<File> contents) : contents_(std::move(contents)) {}

  ResultCode ReadAt(FileOffset offset, std::span<char> buffer, std::size_t& bytes_read) override {
    return contents_->ReadAt(offset, buffer, bytes_read);
  }
  ResultCode WriteAt(FileOffset offset, std::span<const char> bytes,
                     std::size_t& bytes_written) override {
    return contents_->WriteAt(offset, bytes, bytes_written);
  }
  ResultCode Size(FileOffset& size) override { return contents_->Size(size); }
  ResultCode Commit() override { return contents_->Commit(); }
  ResultCode Close() override { return contents_->Close(); }
  std::optional<FileIdentity> Identity() override { return contents_->Identity(); }
  std::optional<FileStamp> Stamp() override { return contents_->Stamp(); }
  ResultCode Truncate() override { return contents_->Truncate(); }

 private:
  std::unique_ptr<File> contents_;
};

}  // namespace identstrip
