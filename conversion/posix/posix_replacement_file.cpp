#include "conversion/posix/posix_replacement_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "conversion/failure_cause.h"
#include "conversion/forwarding_file.h"
#include "conversion/posix/posix_file_protection.h"
#include "conversion/posix/posix_file_system.h"

namespace identstrip {
namespace {

constexpr int NAME_ATTEMPTS = 100;

// What a folder entry is, whatever its type: a symbolic link is told by its
// own inode, not by what it points to.
std::optional<FileIdentity> EntryAt(int folder, const std::string& name) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

bool IsSymbolicLink(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// ".identstrip-" and ten random letters and digits, ".tmp": short enough for
// any folder, and not to be guessed by whoever might want to take it first.
std::string RandomName() {
  static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[10] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
    for (std::size_t i = 0; i < sizeof random; ++i) random[i] ^= (seed >> (i % 4 * 8)) + i;
  }
  std::string name = ".identstrip-";
  for (const unsigned char byte : random) name += LETTERS[byte % (sizeof LETTERS - 1)];
  return name + ".tmp";
}

// Why the folder may not have the file at `name` replaced in it, if it may
// not: an append-only or immutable folder, or a sticky one where the file is
// neither this user's nor the folder's owner's.
ResultCode ReplacingForbidden(int folder, int held) {
  const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable >= 0) {
    int flags = 0;
    const bool known = ::ioctl(readable, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(readable);
    if (known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) {
      return Refused(FailureKind::AppendOnlyFolder);
    }
  }
  struct stat folder_info {};
  struct stat file_info {};
  const uid_t me = ::geteuid();
  if (held >= 0 && me != 0 && ::fstat(folder, &folder_info) == 0 &&
      (folder_info.st_mode & S_ISVTX) != 0 && ::fstat(held, &file_info) == 0 &&
      file_info.st_uid != me && folder_info.st_uid != me) {
    return Refused(FailureKind::StickyFolder);
  }
  return SUCCESS;
}

// A refused rename, said in words where the folder tells why.
ResultCode RenameRefused(int error, int folder, int held) {
  if (error == EPERM || error == EACCES) {
    if (const ResultCode code = ReplacingForbidden(folder, held); code != SUCCESS) return code;
  }
  return MapErrno(error, {});
}

// The new file is written through an ordinary line file's file; this one
// adds the name it is to take, the folder and the file held at the name.
class ReplacementFile final : public ForwardingFile {
 public:
  struct Place {
    int folder = -1;
    std::string folder_path;  // as given, to see that it still leads to `folder`
    std::string folder_shown;
    std::string name;
    std::optional<FileIdentity> entry;  // what stood at the name when the file was opened
    int held = -1;                      // the file the name led to, locked; -1 for none
  };

  ReplacementFile(int fd, std::string temporary_name, Place place)
      : ForwardingFile(MakePosixFile(fd)),
        fd_(fd),
        temporary_name_(std::move(temporary_name)),
        place_(std::move(place)) {}
  ~ReplacementFile() override { Close(); }

  // A file never put in place goes; the file at the name stays as it was.
  ResultCode Close() override {
    if (fd_ < 0) return SUCCESS;
    if (!placed_) DropTemporary();
    ResultCode code = ForwardingFile::Close();
    fd_ = -1;
    for (int* fd : {&place_.held, &place_.folder}) {
      if (*fd >= 0 && ::close(std::exchange(*fd, -1)) != 0 && code == SUCCESS) {
        code = MapErrno(errno, {});
      }
    }
    return code;
  }

  // The unfinished file goes, never the name it was to take. A signal handler
  // calls this: only fstat, fstatat and unlinkat, and no cause noted.
  ResultCode RemoveIfNamedBy(const std::string& /*path*/) override {
    if (placed_) return ERR_ACCESS_DENIED;
    return DropTemporary();
  }

  std::string TemporaryName() const override {
    if (placed_ || temporary_name_.empty() || temporary_gone_) return {};
    return place_.folder_shown + temporary_name_;
  }

  std::string EarlierFileName() const override {
    return earlier_left_.empty() ? std::string() : place_.folder_shown + earlier_left_;
  }

  ResultCode PutInPlace() override {
    if (placed_) return SUCCESS;
    if (fd_ < 0) return ERR_FILE_NOT_OPEN;
    if (place_.held >= 0) {
      if (const ResultCode code = CarryProtection(place_.held, fd_); code != SUCCESS) return code;
    }
    if (::fsync(fd_) != 0) return MapErrno(errno, {});
    if (!FolderStillThere()) return Refused(FailureKind::FolderMovedWhileWritten);
    const ResultCode code = place_.entry ? TakeTheNamesPlace() : TakeTheFreeName();
    if (code != SUCCESS) return code;
    placed_ = true;
    // The new name lasts only once the folder is on disk too. A folder that
    // cannot be opened for reading cannot be committed by this process.
    const int folder = ::openat(place_.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return SUCCESS;
    const int synced = ::fsync(folder) == 0 || errno == EINVAL ? 0 : errno;
    ::close(folder);
    if (synced == 0) return SUCCESS;
    SetLastFailureCause({FailureKind::FolderNotCommitted, static_cast<std::uint32_t>(synced)});
    return synced;
  }

 private:
  ResultCode DropTemporary() {
    if (temporary_name_.empty() || temporary_gone_) return SUCCESS;
    struct stat mine {};
    struct stat named {};
    if (::fstat(fd_, &mine) != 0) return ResultCodeOfErrno(errno);
    if (::fstatat(place_.folder, temporary_name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != mine.st_dev || named.st_ino != mine.st_ino) {
      return ERR_FILE_NOT_FOUND;
    }
    if (::unlinkat(place_.folder, temporary_name_.c_str(), 0) != 0) return ResultCodeOfErrno(errno);
    temporary_gone_ = true;
    return SUCCESS;
  }

  // Whether the folder's path still leads to the folder the file was made in:
  // otherwise the name given would be another folder's.
  bool FolderStillThere() const {
    struct stat held {};
    struct stat named {};
    return ::fstat(place_.folder, &held) == 0 && ::stat(place_.folder_path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
  }

  // An unnamed file gets a random name of its own first, to be renamed from.
  ResultCode NameTheTemporary() {
    if (!temporary_name_.empty()) return SUCCESS;
    const std::string own = ProcPathOf(fd_);
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
      std::string name = RandomName();
      if (::linkat(AT_FDCWD, own.c_str(), place_.folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_name_ = std::move(name);
        return SUCCESS;
      }
      if (errno != EEXIST) return MapErrno(errno, {});
    }
    return MapErrno(EEXIST, {});
  }

  // The temporary's own name goes once the file has the output's too.
  void ForgetTheTemporarysName() {
    if (::unlinkat(place_.folder, temporary_name_.c_str(), 0) == 0) temporary_gone_ = true;
  }

  // Nothing stood at the name: the file takes it only while it is still free.
  ResultCode TakeTheFreeName() {
    const char* const name = place_.name.c_str();
    if (temporary_name_.empty()) {
      if (::linkat(AT_FDCWD, ProcPathOf(fd_).c_str(), place_.folder, name, AT_SYMLINK_FOLLOW) ==
          0) {
        return SUCCESS;
      }
      return errno == EEXIST ? Refused(FailureKind::NameTakenWhileWritten) : MapErrno(errno, {});
    }
    const char* const temporary = temporary_name_.c_str();
    if (::renameat2(place_.folder, temporary, place_.folder, name, RENAME_NOREPLACE) == 0) {
      temporary_gone_ = true;
      return SUCCESS;
    }
    if (errno == EEXIST) return Refused(FailureKind::NameTakenWhileWritten);
    if (errno != EINVAL && errno != ENOSYS) return MapErrno(errno, {});
    // Without the flag, a hard link takes a free name just as surely.
    if (::linkat(place_.folder, temporary, place_.folder, name, 0) == 0) {
      ForgetTheTemporarysName();
      if (!temporary_gone_) earlier_left_ = temporary_name_;
      temporary_gone_ = true;
      return SUCCESS;
    }
    if (errno == EEXIST) return Refused(FailureKind::NameTakenWhileWritten);
    // A file system with neither: the name is looked at just before.
    if (EntryAt(place_.folder, place_.name)) return Refused(FailureKind::NameTakenWhileWritten);
    if (::renameat(place_.folder, temporary, place_.folder, name) != 0) {
      return RenameRefused(errno, place_.folder, place_.held);
    }
    temporary_gone_ = true;
    return SUCCESS;
  }

  // The name is exchanged with the file's own, in one step, and what came out
  // from under the name is checked: the entry that was there at the start
  // goes, anything else is put back and the run told.
  ResultCode TakeTheNamesPlace() {
    if (const ResultCode code = ReplacingForbidden(place_.folder, place_.held); code != SUCCESS) {
      return code;
    }
    if (const ResultCode code = NameTheTemporary(); code != SUCCESS) return code;
    const char* const name = place_.name.c_str();
    const char* const temporary = temporary_name_.c_str();
    if (::renameat2(place_.folder, temporary, place_.folder, name, RENAME_EXCHANGE) == 0) {
      if (EntryAt(place_.folder, temporary_name_) == place_.entry) {
        // The earlier file is under the temporary's name now; what cannot be
        // removed is said.
        ForgetTheTemporarysName();
        if (!temporary_gone_) earlier_left_ = temporary_name_;
        temporary_gone_ = true;
        return SUCCESS;
      }
      if (::renameat2(place_.folder, temporary, place_.folder, name, RENAME_EXCHANGE) != 0) {
        // The other program's file could not go back: it stays beside.
        placed_ = true;
        earlier_left_ = temporary_name_;
        temporary_gone_ = true;
        return Refused(FailureKind::DisplacedWhileWritten);
      }
      return Refused(FailureKind::MovedWhileWritten);
    }
    if (errno == ENOENT) return Refused(FailureKind::MovedWhileWritten);
    if (errno != EINVAL && errno != ENOSYS) return RenameRefused(errno, place_.folder, place_.held);
    // A file system without the exchange: the name is looked at just before.
    if (EntryAt(place_.folder, place_.name) != place_.entry)
      return Refused(FailureKind::MovedWhileWritten);
    if (::renameat(place_.folder, temporary, place_.folder, name) != 0) {
      return RenameRefused(errno, place_.folder, place_.held);
    }
    temporary_gone_ = true;
    return SUCCESS;
  }

  int fd_;
  std::string temporary_name_;  // empty while the file has no name
  bool temporary_gone_ = false;
  bool placed_ = false;
  std::string earlier_left_;  // the name the replaced file stays under, if it could not go
  Place place_;
};

// The folder part of `path` ("." for none) and the name in it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Opens and locks the file that the name leads to, if any, and notes what
// stands at the name itself. A name that changes between the two looks is
// looked at again, a few times.
ResultCode HoldTheFileAtTheName(const std::string& path, ReplacementFile::Place& place,
                                ReplacingOpen& how) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd = -1;
    const ResultCode code = OpenRegularFile(place.folder, place.name, O_RDWR, fd);
    if (code == ERR_FILE_NOT_FOUND || code == ERR_PATH_NOT_FOUND) {
      // Nothing, or a symbolic link that leads nowhere, which is replaced.
      place.entry = EntryAt(place.folder, place.name);
      if (!place.entry || IsSymbolicLink(place.folder, place.name)) return SUCCESS;
      continue;
    }
    if (code != SUCCESS) {
      if (code == ERR_ACCESS_DENIED) how.identity = SystemFileSystem().IdentityOf(path);
      return code;
    }
    place.held = fd;
    how.identity = IdentityOfDescriptor(fd);
    how.stamp = StampOfDescriptor(fd);
    if (const ResultCode locked = LockOpenFile(fd, true); locked != SUCCESS) return locked;
    place.entry = EntryAt(place.folder, place.name);
    if (place.entry == how.identity || IsSymbolicLink(place.folder, place.name)) return SUCCESS;
    ::close(std::exchange(place.held, -1));
    how.identity.reset();
    how.stamp.reset();
  }
  return Refused(FailureKind::MovedWhileWritten);
}

// Why a new file cannot be made in the folder: said of the folder, since a
// replaced output is a new file there whatever the old one allows.
ResultCode FolderRefuses(int error, const std::string& path) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case EINVAL:
    case EOPNOTSUPP:
      SetLastFailureCause({FailureKind::FolderRefusesNewFile, static_cast<std::uint32_t>(error)});
      return ERR_ACCESS_DENIED;
    default:
      return MapErrno(error, path, true);
  }
}

// A file without a name where the system offers one and its name can be
// given later through /proc; otherwise one of a random name, made with
// `mode` as any new file is (less the umask, or by the folder's default
// access list).
ResultCode CreateTemporary(const std::string& path, int folder, mode_t mode, int& fd,
                           std::string& name) {
  fd = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd >= 0) {
    if (::access(ProcPathOf(fd).c_str(), F_OK) == 0) return SUCCESS;
    ::close(std::exchange(fd, -1));
  }
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    name = RandomName();
    fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) return SUCCESS;
    if (errno != EEXIST) break;
  }
  name.clear();
  return FolderRefuses(errno, path);
}

}  // namespace

ResultCode OpenPosixReplacement(const std::string& path, std::unique_ptr<File>& file,
                                ReplacingOpen& how) {
  how = {};
  auto [folder_name, name] = SplitPath(path);
  if (name.empty() || name == "." || name == "..") return MapErrno(EISDIR, path);
  ReplacementFile::Place place;
  place.folder_shown = path.substr(0, path.size() - name.size());
  place.folder_path = folder_name;
  place.name = std::move(name);
  // The folder is held by a descriptor: whatever happens to its name, the
  // new file is made, and put in place, in the folder that held the name.
  place.folder = ::open(folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (place.folder < 0) return MapErrno(errno, path, true);
  const auto give_up = [&place](ResultCode code) {
    for (int* fd : {&place.held, &place.folder}) {
      if (*fd >= 0) ::close(std::exchange(*fd, -1));
    }
    return code;
  };
  if (const ResultCode code = HoldTheFileAtTheName(path, place, how); code != SUCCESS) {
    return give_up(code);
  }
  // A new name gets what a new file there gets; a replacement is private
  // until it has what protected the file it replaces.
  const mode_t mode = place.held >= 0 ? 0600 : 0666;
  int fd = -1;
  std::string temporary_name;
  if (const ResultCode code = CreateTemporary(path, place.folder, mode, fd, temporary_name);
      code != SUCCESS) {
    return give_up(code);
  }
  file = std::make_unique<ReplacementFile>(fd, std::move(temporary_name), std::move(place));
  return SUCCESS;
}

}  // namespace identstrip
