#pragma once

// Runs of identstrip-cli as another user than root, for the rules that hold
// where root would be let through. That user reaches nothing of the build:
// a clone under /root or in a private home is closed to everybody else. So
// the program it runs and the files it works on are put in a folder of their
// own that it can enter.
//
// Tests that act as another user have AnotherUser in their names; CI runs
// them from a clone in such a closed folder and requires them not to skip.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {

// The user the runs switch to.
inline constexpr uid_t ANOTHER_USER = 65534;  // nobody
// The exit code of a run that could not switch, having said why on standard
// error: the test cannot run here and skips.
inline constexpr int CANNOT_SWITCH_USER = 125;

// For ProcessSetup::in_child: the run becomes ANOTHER_USER, with its own
// group and no other.
std::function<void()> AsAnotherUser();

// A fresh folder whose whole path ANOTHER_USER can enter and run programs
// from (mode 0755), below the system's temporary folder or, where a folder
// above that one is closed, below /tmp; removed with everything in it
// afterwards.
class FolderForAnotherUser {
 public:
  FolderForAnotherUser();

  // Empty when the folder is there; otherwise why there is none.
  const std::string& Missing() const { return missing_; }
  const std::filesystem::path& Path() const { return folder_->Path(); }
  // A copy of `program` in the folder, which any user may run.
  std::filesystem::path CopyOfProgram(const std::filesystem::path& program) const;

 private:
  std::string missing_;
  std::optional<TempDir> folder_;
};

}  // namespace identstrip::cli::testing
