/*
 * Wraps the files of a real FileSystem so a test can make chosen paths fail. OpenShared and
 * CreateEmpty look up the path's FileFaults and either return the injected code or pass through to
 * the real system. Each opened file becomes a FaultyFile holding a copy of those faults. Through
 * friend access, it records read starts and write ends in its owner and keeps the owner's
 * open-file count. The page filters read those records afterwards, and every other call goes
 * straight to the real system.
 */
#include "tests/support/faulty_file_system.h"

#include <algorithm>
#include <iterator>

namespace identstrip::testing {

class FaultyFile final : public File {
 public:
  FaultyFile(std::unique_ptr<File> real, FileFaults faults, FaultyFileSystem& owner)
      : real_(std::move(real)), faults_(faults), owner_(owner) {
    ++owner_.open_files_;
  }
  // A file destroyed without Close still closes the real file and lowers the count, once, through
  // Release.
  ~FaultyFile() override { Release(); }

  ResultCode ReadAt(FileOffset offset, std::span<char> buffer, std::size_t& bytes_read) override {
    // Recorded before the fault check, so failing reads are counted too.
    owner_.read_starts_.push_back(offset);
    bytes_read = 0;
    // The whole read fails if its end passes the limit. With a limit of 4096, 512 bytes at 4000
    // end at 4512 and read nothing.
    if (offset + buffer.size() > faults_.read_limit) return faults_.read_error;
    return real_->ReadAt(offset, buffer, bytes_read);
  }

  ResultCode WriteAt(FileOffset offset, std::span<const char> bytes,
                     std::size_t& bytes_written) override {
    // The end asked for is recorded even when the write is cut short.
    owner_.write_ends_.push_back(offset + bytes.size());
    if (offset + bytes.size() <= faults_.write_limit) {
      return real_->WriteAt(offset, bytes, bytes_written);
    }
    // With a limit of 100, 20 bytes at 90 put 10 bytes and then fail. At 120, fits is 0 and an
    // empty write goes through.
    const std::size_t fits =
        offset >= faults_.write_limit ? 0 : static_cast<std::size_t>(faults_.write_limit - offset);
    // A failure of the real write takes precedence over the injected one.
    if (const ResultCode code = real_->WriteAt(offset, bytes.first(fits), bytes_written); code) {
      return code;
    }
    return faults_.write_error;
  }

  ResultCode Size(FileOffset& size) override {
    return faults_.size != SUCCESS ? faults_.size : real_->Size(size);
  }
  ResultCode Commit() override {
    return faults_.commit != SUCCESS ? faults_.commit : real_->Commit();
  }
  ResultCode Close() override {
    // Release comes first, so the file is closed and uncounted even when a close fault is
    // reported.
    const ResultCode code = Release();
    return faults_.close != SUCCESS ? faults_.close : code;
  }

 private:
  ResultCode Release() {
    if (released_) return SUCCESS;
    released_ = true;
    --owner_.open_files_;
    return real_->Close();
  }

  std::unique_ptr<File> real_;
  FileFaults faults_;
  FaultyFileSystem& owner_;
  bool released_ = false;
};

FileFaults FaultyFileSystem::Faults(std::string_view path) const {
  const auto found = faults_.find(path);
  // A path with no faults gets the defaults: every code SUCCESS and both limits at the maximum, so
  // it behaves as the real file.
  return found == faults_.end() ? FileFaults{} : found->second;
}

ResultCode FaultyFileSystem::OpenShared(std::string_view path, std::unique_ptr<File>& file) {
  const FileFaults faults = Faults(path);
  // Runs even when an open fault is set, before that fault is returned.
  if (faults.before_open) faults.before_open();
  if (faults.open != SUCCESS) return faults.open;
  std::unique_ptr<File> real;
  if (const ResultCode code = real_.OpenShared(path, real); code != SUCCESS) return code;
  file = std::make_unique<FaultyFile>(std::move(real), faults, *this);
  return SUCCESS;
}

ResultCode FaultyFileSystem::CreateEmpty(std::string_view path,
                                         std::optional<FileIdentity>& created) {
  // Cleared first, so a caller never sees an identity after an injected failure.
  created.reset();
  const FileFaults faults = Faults(path);
  if (faults.create != SUCCESS) return faults.create;
  return real_.CreateEmpty(path, created);
}

ResultCode FaultyFileSystem::Remove(std::string_view path) {
  return real_.Remove(path);
}

namespace {

// The offsets among the first `count` of `offsets` that are not a multiple of `page`.
std::vector<FileOffset> OffPages(const std::vector<FileOffset>& offsets, std::size_t count,
                                 std::size_t page) {
  // page must not be zero. With page 4096, {0, 4096, 5000} gives {5000}.
  std::vector<FileOffset> off;
  std::copy_if(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(count),
               std::back_inserter(off), [page](FileOffset offset) { return offset % page != 0; });
  return off;
}

}  // namespace

std::vector<FileOffset> FaultyFileSystem::ReadStartsOffPages(std::size_t page) const {
  return OffPages(read_starts_, read_starts_.size(), page);
}

std::vector<FileOffset> FaultyFileSystem::EndsOffPagesBeforeTheLastWrite(std::size_t page) const {
  // The last write may end anywhere and is left out. An empty record gives a count of 0 rather
  // than an underflowing size minus one.
  return OffPages(write_ends_, write_ends_.empty() ? 0 : write_ends_.size() - 1, page);
}

}  // namespace identstrip::testing
