/*
 * Prepares runs of the program as ANOTHER_USER. AsAnotherUser returns a step for the child process
 * that drops the supplementary groups, then sets the group and then the user, exiting with
 * CANNOT_SWITCH_USER if any of these fails. FolderForAnotherUser picks a parent whose whole path
 * that user can enter, on a mount that allows running programs, and falls back to /tmp.
 * CopyOfProgram then puts a runnable copy of a program inside that folder.
 */
#include "tests/cli/posix/another_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace identstrip::cli::testing {
namespace fs = std::filesystem;

namespace {

// Whether ANOTHER_USER may pass through `folder` and every folder above it,
// and start programs kept there.
bool OpenToAnotherUser(const fs::path& folder) {
  std::error_code error;
  const fs::path real = fs::canonical(folder, error);
  if (error) return false;
  struct statvfs mount {};
  // On a mount marked ST_NOEXEC, copied programs could not start even with their execute bits set.
  if (::statvfs(real.c_str(), &mount) != 0 || (mount.f_flag & ST_NOEXEC) != 0) return false;
  for (fs::path at = real;; at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) != 0) return false;
    const bool enters = (info.st_mode & S_IXOTH) != 0 ||
                        (info.st_uid == ANOTHER_USER && (info.st_mode & S_IXUSR) != 0);
    if (!enters) return false;
    // The canonical path is absolute, so walking up the parents always reaches the root, which is
    // checked before the loop ends.
    if (at == at.root_path()) return true;
  }
}

}  // namespace

std::function<void()> AsAnotherUser() {
  const struct passwd* account = ::getpwuid(ANOTHER_USER);
  // Without an account entry, the group id falls back to the same number as the user id.
  const gid_t group = account != nullptr ? account->pw_gid : ANOTHER_USER;
  return [group] {
    // setgroups and setgid must come before setuid, because they need the privileges that setuid
    // gives up.
    if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(ANOTHER_USER) != 0) {
      const int failure = errno;
      const std::string why =
          "cannot switch to user " + std::to_string(ANOTHER_USER) + ": " + std::strerror(failure);
      [[maybe_unused]] const auto written = ::write(2, why.data(), why.size());
      ::_exit(CANNOT_SWITCH_USER);
    }
  };
}

FolderForAnotherUser::FolderForAnotherUser() {
  std::error_code error;
  fs::path parent = fs::temp_directory_path(error);
  if (error || !OpenToAnotherUser(parent)) parent = "/tmp";
  if (!OpenToAnotherUser(parent)) {
    missing_ = "no temporary folder that user " + std::to_string(ANOTHER_USER) +
               " can enter and start programs from";
    return;
  }
  folder_.emplace(parent);
  // The mode is set to 0755 whatever mode the temporary folder was created with.
  fs::permissions(folder_->Path(), fs::perms(0755));
}

fs::path FolderForAnotherUser::CopyOfProgram(const fs::path& program) const {
  const fs::path copy = Path() / "bin" / program.filename();
  fs::create_directories(copy.parent_path());
  // create_directories follows the umask, so the bin folder is opened explicitly as well.
  fs::permissions(copy.parent_path(), fs::perms(0755));
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms(0755));
  return copy;
}

}  // namespace identstrip::cli::testing
