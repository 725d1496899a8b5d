/*
 * Keeps each file as a byte string in a map keyed by path, with an open flag. OpenShared hands out
 * a MemoryFile pointing straight into its map entry. While that MemoryFile lives, the flag refuses
 * another open, a CreateEmpty and a Remove of the same path. MemoryFile reads and writes the
 * entry's string directly. On Close or destruction it clears the flag and lowers the owner's
 * open-file count.
 */
#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace identstrip::testing {

class MemoryFile final : public File {
 public:
  // The pointer into the map stays valid as other paths are added. Only erasure would invalidate
  // it, and Remove refuses an open entry.
  MemoryFile(MemoryFileSystem& owner, MemoryFileSystem::Entry& entry)
      : owner_(owner), entry_(&entry) {
    entry_->open = true;
    ++owner_.open_files_;
  }
  ~MemoryFile() override { Close(); }

  ResultCode ReadAt(FileOffset offset, std::span<char> buffer, std::size_t& bytes_read) override {
    const std::string& bytes = entry_->bytes;
    // A 10-byte file read at 8 into 5 bytes gives 2. Reading at or past the end gives 0 with
    // SUCCESS.
    bytes_read =
        offset >= bytes.size() ? 0 : std::min<std::size_t>(buffer.size(), bytes.size() - offset);
    if (bytes_read > 0) std::memcpy(buffer.data(), bytes.data() + offset, bytes_read);
    return SUCCESS;
  }

  ResultCode WriteAt(FileOffset offset, std::span<const char> bytes,
                     std::size_t& bytes_written) override {
    std::string& file = entry_->bytes;
    // A gap past the end is padded with '\0': 2 bytes written at 6 into a 4-byte file leave NULs
    // at offsets 4 and 5.
    if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), '\0');
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
    bytes_written = bytes.size();
    return SUCCESS;
  }

  ResultCode Size(FileOffset& size) override {
    size = entry_->bytes.size();
    return SUCCESS;
  }
  ResultCode Commit() override { return SUCCESS; }
  ResultCode Close() override {
    // A null entry_ marks the file closed, so a second Close, or the destructor after Close,
    // changes nothing.
    if (entry_ == nullptr) return SUCCESS;
    entry_->open = false;
    entry_ = nullptr;
    --owner_.open_files_;
    return SUCCESS;
  }

 private:
  MemoryFileSystem& owner_;
  MemoryFileSystem::Entry* entry_;
};

void MemoryFileSystem::Put(const std::string& path, std::string bytes) {
  // Creates the file or replaces its bytes, leaving its open flag as it was.
  files_[path].bytes = std::move(bytes);
}

const std::string& MemoryFileSystem::Contents(const std::string& path) const {
  // A static empty string lets a reference be returned for a missing path.
  static const std::string none;
  const auto found = files_.find(path);
  return found == files_.end() ? none : found->second.bytes;
}

ResultCode MemoryFileSystem::OpenShared(std::string_view path, std::unique_ptr<File>& file) {
  const auto found = files_.find(path);
  if (found == files_.end()) return ERR_FILE_NOT_FOUND;
  if (found->second.open) return ERR_ACCESS_DENIED;
  file = std::make_unique<MemoryFile>(*this, found->second);
  return SUCCESS;
}

ResultCode MemoryFileSystem::CreateEmpty(std::string_view path,
                                         std::optional<FileIdentity>& created) {
  created.reset();
  // Adds the path if missing. An existing file is emptied only when it is not open.
  Entry& entry = files_[std::string(path)];
  if (entry.open) return ERR_ACCESS_DENIED;
  entry.bytes.clear();
  return SUCCESS;
}

ResultCode MemoryFileSystem::Remove(std::string_view path) {
  const auto found = files_.find(path);
  if (found == files_.end()) return ERR_FILE_NOT_FOUND;
  if (found->second.open) return ERR_ACCESS_DENIED;
  files_.erase(found);
  return SUCCESS;
}

// "a.txt" becomes "/a.txt". An empty path has no full path.
std::optional<std::string> MemoryFileSystem::FullPath(std::string_view path) const {
  if (path.empty()) return std::nullopt;
  if (path.front() == '/') return std::string(path);
  return "/" + std::string(path);
}

}  // namespace identstrip::testing
