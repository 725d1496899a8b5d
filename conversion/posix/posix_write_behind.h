#pragma once

#include <cstdint>

namespace identstrip {

// Starts the disk's writing of a file's bytes while later ones are still
// being made, so that the closing fsync has little left to do. It is only a
// head start: fsync stays what puts the file on disk, and where the file
// system refuses (EINVAL, ENOSYS), writing goes on without it.
class WriteBehind {
 public:
  // Bytes up to `end` have been written to `fd`.
  void Written(int fd, std::uint64_t end);
  // The file was cut to length 0: its bytes are written from the start again.
  void Restart() { started_ = waited_ = 0; }
  // The first error the disk reported while this waited for its writing, 0
  // if none. Such an error is taken from the file by the wait, so the
  // closing fsync would not report it again: the caller's commit must.
  int Failure() const { return failure_; }

 private:
  bool Hint(int fd, std::uint64_t from, std::uint64_t to, unsigned flags);

  std::uint64_t started_ = 0;  // the disk's writing has been started below this
  std::uint64_t waited_ = 0;   // and is over below this
  bool refused_ = false;
  int failure_ = 0;
};

}  // namespace identstrip
