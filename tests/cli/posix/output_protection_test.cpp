// What a replaced output keeps of what protected it, and what happens where
// it cannot keep it; what a new output gets; and the places where a new file
// cannot be made or put in place: folders the user may not write, folders
// moved or names taken meanwhile, file systems without the system calls the
// replacement prefers, FUSE mirrors and files that are no files.
#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/cli/posix/another_user.h"
#include "tests/cli/posix/background_cli.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string INPUT_TEXT = "!!> IDENT(7),PRE(A)\r\nline\r\n";
const std::string CONVERTED = "!!> PRE(A)\r\nline\r\n";
const std::string EARLIER = "an earlier output\r\n";

// Large enough that a stopped run is caught while it writes.
std::string LargeExport() {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "!!> IDENT(" + std::to_string(i) + "),NAME('F')\r\n";
  return text;
}

constexpr uid_t OWNER = 1001;
constexpr uid_t RUNNER = 1002;
constexpr uid_t NAMED = 1005;
constexpr gid_t SHARED_GROUP = 2000;

// The access list of `path` in its short text form with numbers,
// "u::rw-,u:1005:rw-,g::r--,m::rw-,o::---"; the one its mode amounts to where
// it has none.
std::string AclOf(const fs::path& path, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = acl_get_file(path.c_str(), type);
  if (acl == nullptr) return "(none)";
  char* text = acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  std::string result = text != nullptr ? text : "(unreadable)";
  acl_free(text);
  acl_free(acl);
  return result;
}

bool SetAcl(const fs::path& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = acl_from_text(text);
  if (acl == nullptr) return false;
  const bool set = acl_set_file(path.c_str(), type, acl) == 0;
  acl_free(acl);
  return set;
}

std::string XattrOf(const fs::path& path, const char* name) {
  char value[256] = {};
  const ssize_t length = ::lgetxattr(path.c_str(), name, value, sizeof value);
  return length < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(length));
}

struct Owners {
  uid_t user = 0;
  gid_t group = 0;
  friend bool operator==(const Owners&, const Owners&) = default;
};

std::ostream& operator<<(std::ostream& os, const Owners& owners) {
  return os << owners.user << ":" << owners.group;
}

Owners OwnersOf(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return {info.st_uid, info.st_gid};
}

// Who the program runs as: a user, its group and the other groups it is in.
struct User {
  uid_t user = 0;
  gid_t group = 0;
  std::vector<gid_t> groups;
};

// Becomes `who` in a child before the program starts; 125 when it cannot.
std::function<void()> As(const User& who, mode_t umask = 022) {
  return [who, umask] {
    ::umask(umask);
    if (who.user == 0) return;
    if (::setgroups(who.groups.size(), who.groups.data()) != 0 || ::setgid(who.group) != 0 ||
        ::setuid(who.user) != 0) {
      ::_exit(125);
    }
  };
}

// A folder whose whole path every user may enter, holding a copy of the
// program, so that no user depends on the folders above the build to reach
// it.
class OpenFolder {
 public:
  OpenFolder() {
    if (folder_.Missing().empty()) program_ = folder_.CopyOfProgram(CliPath()).string();
  }
  const std::string& Missing() const { return folder_.Missing(); }
  const fs::path& Path() const { return folder_.Path(); }
  fs::path At(const std::string& name) const { return folder_.Path() / name; }
  const std::string& Program() const { return program_; }

 private:
  FolderForAnotherUser folder_;
  std::string program_;
};

// The earlier output of a case, as a test prepares it.
struct Earlier {
  Owners owners;
  mode_t mode;
  const char* acl;  // nullptr: none
  std::vector<std::pair<std::string, std::string>> xattrs;
};

void Prepare(const fs::path& path, const Earlier& earlier) {
  WriteBytes(path, EARLIER);
  ASSERT_EQ(::chown(path.c_str(), earlier.owners.user, earlier.owners.group), 0);
  ASSERT_EQ(::chmod(path.c_str(), earlier.mode), 0);
  if (earlier.acl != nullptr) {
    ASSERT_TRUE(SetAcl(path, earlier.acl)) << earlier.acl;
  }
  for (const auto& [name, value] : earlier.xattrs) {
    ASSERT_EQ(::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0), 0) << name;
  }
}

class ProtectionAsAnotherUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of other users";
    if (!folder_.Missing().empty()) GTEST_SKIP() << folder_.Missing();
    WriteBytes(folder_.At("in.txa"), INPUT_TEXT);
    fs::permissions(folder_.At("in.txa"), fs::perms(0644));
    fs::create_directory(folder_.At("out"));
    fs::permissions(folder_.At("out"), fs::perms(0777));
  }

  OpenFolder folder_;
};

// Each case: who runs, what the earlier output was, and either what the new
// one keeps (exit 0) or the message that says what would be lost (exit 1,
// the earlier output left whole).
TEST_F(ProtectionAsAnotherUserTest,
       TheReplacementKeepsWhatProtectedTheEarlierOutputOrDoesNotHappen) {
  const User root{0, 0, {}};
  const User runner_in_group{RUNNER, RUNNER, {SHARED_GROUP}};
  const User runner_alone{RUNNER, RUNNER, {}};
  struct Case {
    const char* what;
    User runner;
    Earlier earlier;
    // For a run that keeps it all: the owners afterwards and the access list.
    Owners owners_after;
    std::string acl_after;
    // For a refused run: its message after "out/out.txa: ".
    std::string refusal;
  };
  const std::string owner_lost =
      "cannot write: its owner cannot be kept, and the new file, yours, would give more access "
      "than it gives";
  const Case cases[] = {
      {"an access list with a named user, whose mask stays the group's bits",
       root,
       {{0, 0}, 0640, "u::rw-,u:1005:rw-,g::r--,m::rw-,o::---", {}},
       {0, 0},
       "u::rw-,u:1005:rw-,g::r--,m::rw-,o::---",
       ""},
      {"another user's owner, group and extended attributes, kept by root",
       root,
       {{OWNER, SHARED_GROUP}, 0604, nullptr, {{"user.origin", "clarion"}, {"security.note", "x"}}},
       {OWNER, SHARED_GROUP},
       "u::rw-,g::---,o::r--",
       ""},
      {"another user's file: the group is kept where the owner cannot be",
       runner_in_group,
       {{OWNER, SHARED_GROUP}, 0660, nullptr, {{"user.origin", "clarion"}}},
       {RUNNER, SHARED_GROUP},
       "u::rw-,g::rw-,o::---",
       ""},
      {"the runner's own file keeps a named user's access",
       runner_alone,
       {{RUNNER, RUNNER}, 0600, "u::rw-,u:1005:r--,g::---,m::r--,o::---", {}},
       {RUNNER, RUNNER},
       "u::rw-,u:1005:r--,g::---,m::r--,o::---",
       ""},
      {"another user's file that its owner made read-only for themselves",
       runner_in_group,
       {{OWNER, SHARED_GROUP}, 0466, nullptr, {}},
       {},
       "",
       owner_lost},
      {"another user's group, which the runner is not in",
       runner_alone,
       {{OWNER, SHARED_GROUP}, 0660, "u::rw-,u:1002:rw-,g::rw-,m::rw-,o::---", {}},
       {},
       "",
       "cannot write: its group cannot be kept, and the new file would give more access than it "
       "gives"},
      {"an extended attribute that only root may set",
       runner_alone,
       {{RUNNER, RUNNER}, 0600, nullptr, {{"security.note", "x"}}},
       {},
       "",
       "cannot write: its extended attributes cannot be carried over to the new file "
       "(Operation not permitted)"},
  };
  const fs::path output = folder_.At("out/out.txa");
  for (const Case& c : cases) {
    fs::remove(output);
    Prepare(output, c.earlier);
    const std::string acl_before = AclOf(output);
    const auto result = RunProgram(folder_.Program(), {"in.txa", "-o", "out/out.txa"},
                                   {.folder = folder_.Path(), .in_child = As(c.runner)});
    ASSERT_NE(result.exit_code, 125) << c.what << ": cannot become the user";
    if (c.refusal.empty()) {
      EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.errors;
      EXPECT_EQ(ReadBytes(output), CONVERTED) << c.what;
      EXPECT_EQ(OwnersOf(output), c.owners_after) << c.what;
      EXPECT_EQ(AclOf(output), c.acl_after) << c.what;
    } else {
      EXPECT_EQ(result.exit_code, 1) << c.what;
      EXPECT_EQ(result.errors, "identstrip-cli: out/out.txa: " + c.refusal + "\n") << c.what;
      EXPECT_EQ(ReadBytes(output), EARLIER) << c.what;
      EXPECT_EQ(OwnersOf(output), c.earlier.owners) << c.what;
      EXPECT_EQ(AclOf(output), acl_before) << c.what;
    }
    for (const auto& [name, value] : c.earlier.xattrs) {
      EXPECT_EQ(XattrOf(output, name.c_str()), value) << c.what << ": " << name;
    }
    EXPECT_EQ(FilesIn(folder_.At("out")), std::vector<std::string>{"out.txa"}) << c.what;
  }
}

// A new output gets what a shell's redirection into the same folder gives a
// new file, under the same umask: the umask's bits, or the folder's default
// access list, which the umask does not touch.
TEST_F(ProtectionAsAnotherUserTest, ANewOutputGetsWhatARedirectionGives) {
  struct Case {
    const char* what;
    const char* default_acl;  // of the folder; nullptr: none
    mode_t umask;
  };
  const Case cases[] = {
      {"the umask", nullptr, 027},
      {"the folder's default access list", "u::rw-,u:1005:rw-,g::r--,m::rw-,o::r--", 077},
  };
  for (const Case& c : cases) {
    const fs::path folder = folder_.At(std::string("new-") + (c.default_acl ? "acl" : "plain"));
    fs::create_directory(folder);
    if (c.default_acl != nullptr) {
      ASSERT_TRUE(SetAcl(folder, c.default_acl, ACL_TYPE_DEFAULT));
    }
    const fs::path output = folder / "out.txa";
    const auto result = RunProgram(folder_.Program(), {"in.txa", "-o", output.string()},
                                   {.folder = folder_.Path(), .in_child = As({0, 0, {}}, c.umask)});
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.errors;
    // What "sh -c ': > redirected'" does: open(O_CREAT, 0666) under the umask.
    const mode_t earlier_mask = ::umask(c.umask);
    const int fd = ::open((folder / "redirected").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ::umask(earlier_mask);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(AclOf(output), AclOf(folder / "redirected")) << c.what;
    EXPECT_EQ(ReadBytes(output), CONVERTED) << c.what;
  }
}

// A folder the user may not write takes no new file, so an output there is
// not replaced, even one that the user may write; the message names the
// folder and says why, whichever way the output was named.
TEST_F(ProtectionAsAnotherUserTest, AFolderTheUserCannotWriteKeepsItsOutputAndIsNamed) {
  fs::create_directory(folder_.At("locked"));
  fs::permissions(folder_.At("locked"), fs::perms(0755));
  WriteBytes(folder_.At("locked/in.txa"), INPUT_TEXT);
  fs::permissions(folder_.At("locked/in.txa"), fs::perms(0644));
  struct Case {
    std::vector<std::string> arguments;
    std::string output;
  };
  const Case cases[] = {
      {{"in.txa", "-o", "locked/out.txa"}, "locked/out.txa"},
      {{"in.txa", "-d", "locked"}, "locked/inNI.txa"},
      {{"locked/in.txa"}, "locked/inNI.txa"},
  };
  for (const Case& c : cases) {
    WriteBytes(folder_.At(c.output), EARLIER);
    fs::permissions(folder_.At(c.output), fs::perms(0666));
    const auto result = RunProgram(folder_.Program(), c.arguments,
                                   {.folder = folder_.Path(), .in_child = As({65534, 65534, {}})});
    ASSERT_NE(result.exit_code, 125) << "cannot become the user nobody";
    EXPECT_EQ(result.exit_code, 1) << c.output;
    EXPECT_EQ(result.errors, "identstrip-cli: " + c.output +
                                 ": cannot open: the folder locked/ cannot be written (Permission "
                                 "denied); the output is replaced by a new file there\n");
    EXPECT_EQ(ReadBytes(folder_.At(c.output)), EARLIER) << c.output;
    fs::remove(folder_.At(c.output));
  }
}

// A FIFO at the output's name is refused without being opened: a reader
// waiting at its other end keeps waiting, and gets nothing.
TEST(SpecialOutputTest, AFifoIsRefusedUnopened) {
  TempDir folder;
  WriteBytes(folder.Path() / "in.txa", INPUT_TEXT);
  const fs::path fifo = folder.Path() / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    const int fd = ::open(fifo.c_str(), O_RDONLY);  // waits for a writer
    char byte = 0;
    ::_exit(fd >= 0 && ::read(fd, &byte, 1) == 0 ? 3 : 4);
  }
  const auto result = RunCli({"in.txa", "-o", "out.fifo"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors, "identstrip-cli: out.fifo: cannot open: not a regular file\n");
  int status = 0;
  EXPECT_EQ(::waitpid(reader, &status, WNOHANG), 0) << "the reader's open came through";
  // This test is the writer that lets the reader go.
  const int writer = ::open(fifo.c_str(), O_WRONLY);
  ::close(writer);
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

// "-o -" is standard output, as "-" is for other tools; "./-" names a file,
// and "/dev/fd/3" a descriptor, which takes no replacement.
TEST(StandardOutputNameTest, DashIsStandardOutput) {
  TempDir folder;
  WriteBytes(folder.Path() / "in.txa", INPUT_TEXT);
  auto result = RunCli({"-o", "-", "in.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, CONVERTED);
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"in.txa"});
  result = RunCli({"-o", "./-", "in.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(ReadBytes(folder.Path() / "-"), CONVERTED);
  // A descriptor's name leads into /proc, where no file can be made.
  WriteBytes(folder.Path() / "log.txa", EARLIER);
  result = RunCli({"-o", "/dev/fd/3", "in.txa"}, {.folder = folder.Path(), .in_child = [] {
                                                    const int fd =
                                                        ::open("log.txa", O_WRONLY | O_APPEND);
                                                    if (fd < 0 || ::dup2(fd, 3) < 0) ::_exit(125);
                                                  }});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors,
            "identstrip-cli: /dev/fd/3: cannot open: the folder /dev/fd/ takes no new file (No "
            "such file or directory); the output is replaced by a new file there\n");
  EXPECT_EQ(ReadBytes(folder.Path() / "log.txa"), EARLIER);
}

// What another program does while a run writes, at the moment it is stopped:
// the run says what happened and leaves what the other program left.
TEST(MeanwhileTest, TheRunSaysWhatHappenedAndLeavesTheOtherProgramsWork) {
  struct Case {
    const char* what;
    bool earlier_output;
    void (*meanwhile)(const fs::path& folder);
    std::string message;
  };
  const Case cases[] = {
      {"the folder is moved and another put in its place", true,
       [](const fs::path& f) {
         fs::rename(f / "out", f / "moved");
         fs::create_directory(f / "out");
         WriteBytes(f / "out/out.txa", "another program's\r\n");
       },
       "cannot write: the folder out/ was moved or replaced while the file was written; nothing "
       "was changed"},
      {"another program takes the free name", false,
       [](const fs::path& f) { WriteBytes(f / "out/out.txa", "another program's\r\n"); },
       "cannot write: another program made a file under this name while the run wrote; it was "
       "left as it is"},
  };
  for (const Case& c : cases) {
    TempDir folder;
    WriteBytes(folder.Path() / "in.txa", LargeExport());
    fs::create_directory(folder.Path() / "out");
    if (c.earlier_output) WriteBytes(folder.Path() / "out/out.txa", EARLIER);
    BackgroundCli run({"in.txa", "-o", "out/out.txa"}, folder.Path());
    ASSERT_TRUE(run.StopWhileWritingItsOutput()) << c.what;
    c.meanwhile(folder.Path());
    run.Continue();
    EXPECT_EQ(run.Wait(), 1) << c.what;
    EXPECT_EQ(run.Errors(), "identstrip-cli: out/out.txa: " + c.message + "\n") << c.what;
    EXPECT_EQ(ReadBytes(folder.Path() / "out/out.txa"), "another program's\r\n") << c.what;
    EXPECT_EQ(FilesIn(folder.Path() / "out"), std::vector<std::string>{"out.txa"}) << c.what;
    if (c.earlier_output) {
      EXPECT_EQ(ReadBytes(folder.Path() / "moved/out.txa"), EARLIER) << c.what;
      EXPECT_EQ(FilesIn(folder.Path() / "moved"), std::vector<std::string>{"out.txa"});
    }
  }
}

// System calls that a file system lacks or that fail late: the output is
// replaced all the same where it can be, and where the name is already
// given, the message says so.
TEST(FallbackTest, WithoutTheSystemCallsTheReplacementPrefers) {
  struct Case {
    const char* faults;
    int exit_code;
    std::string message;  // after "identstrip-cli: out.txa: "; empty for none
    bool earlier_left;    // the earlier output stays under a name of its own
  };
  const Case cases[] = {
      {"no-exchange", 0, "", false},
      {"no-tmpfile,no-exchange", 0, "", false},
      {"folder-fsync-fails", 1,
       "the output is in place, but the folder . could not be committed to disk (Input/output "
       "error)",
       false},
      {"no-unlink", 0, "the earlier output could not be removed; it stays as ", true},
  };
  for (const Case& c : cases) {
    for (const bool earlier : {false, true}) {
      TempDir folder;
      WriteBytes(folder.Path() / "in.txa", INPUT_TEXT);
      if (earlier) WriteBytes(folder.Path() / "out.txa", EARLIER);
      const auto result = RunProgram(
          IDENTSTRIP_FAULTY_CLI_PATH, {"in.txa", "-o", "out.txa"},
          {.folder = folder.Path(), .environment = {std::string("IDENTSTRIP_FAULTS=") + c.faults}});
      const std::string what = std::string(c.faults) + (earlier ? ", replacing" : ", new");
      EXPECT_EQ(ReadBytes(folder.Path() / "out.txa"), CONVERTED) << what;
      const auto left = FilesIn(folder.Path());
      if (c.earlier_left && earlier) {
        EXPECT_EQ(result.exit_code, c.exit_code) << what;
        ASSERT_EQ(left.size(), 3u) << what;
        EXPECT_EQ(result.errors, "identstrip-cli: out.txa: " + c.message + left[0] + "\n");
        EXPECT_EQ(ReadBytes(folder.Path() / left[0]), EARLIER) << what;
      } else if (c.earlier_left) {
        EXPECT_EQ(result.exit_code, 0) << what << ": " << result.errors;
      } else {
        EXPECT_EQ(result.exit_code, c.exit_code) << what;
        EXPECT_EQ(result.errors,
                  c.message.empty() ? "" : "identstrip-cli: out.txa: " + c.message + "\n")
            << what;
        EXPECT_EQ(left, (std::vector<std::string>{"in.txa", "out.txa"})) << what;
      }
    }
  }
}

// A folder mirrored through FUSE (bindfs), which is what a user meets on
// file systems without O_TMPFILE, RENAME_EXCHANGE and, with these options,
// chmod and chown, as on FAT: the same files under another device.
class MirrorMount {
 public:
  MirrorMount(const fs::path& folder, const fs::path& mirror, const std::string& options)
      : mirror_(mirror) {
    fs::create_directory(mirror);
    const std::string command =
        "bindfs " + options + " '" + folder.string() + "' '" + mirror.string() + "' 2>/dev/null";
    mounted_ = std::system(command.c_str()) == 0;
  }
  ~MirrorMount() {
    if (mounted_) {
      const std::string command = "fusermount -u '" + mirror_.string() + "' 2>/dev/null";
      [[maybe_unused]] const int unmounted = std::system(command.c_str());
    }
  }
  bool Mounted() const { return mounted_; }

 private:
  fs::path mirror_;
  bool mounted_ = false;
};

std::string WhyNoFuse() {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no usable /dev/fuse here";
  if (std::system("command -v bindfs >/dev/null 2>&1") != 0) return "bindfs is not installed";
  return {};
}

TEST(FuseMirrorTest, AnInputSeenThroughTheMirrorIsNeverAnOutput) {
  if (const auto why = WhyNoFuse(); !why.empty()) GTEST_SKIP() << "FUSE cannot mount: " << why;
  TempDir folder;
  fs::create_directory(folder.Path() / "dir");
  WriteBytes(folder.Path() / "dir/m.txa", INPUT_TEXT);
  const MirrorMount mount(folder.Path() / "dir", folder.Path() / "mirror", "");
  if (!mount.Mounted()) GTEST_SKIP() << "FUSE cannot mount: bindfs failed";
  const auto result = RunCli({"-o", "mirror/m.txa", "dir/m.txa"}, {.folder = folder.Path()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.errors,
            "identstrip-cli: mirror/m.txa: cannot write: it is an input of this run, seen "
            "through another mount\n");
  EXPECT_EQ(ReadBytes(folder.Path() / "dir/m.txa"), INPUT_TEXT);
}

TEST(FuseMirrorTest, AFileSystemWithoutTheFastWaysStillTakesTheOutput) {
  if (const auto why = WhyNoFuse(); !why.empty()) GTEST_SKIP() << "FUSE cannot mount: " << why;
  struct Case {
    const char* what;
    const char* options;
    bool earlier;
  };
  const Case cases[] = {
      {"a new name", "", false},
      {"an earlier output", "", true},
      {"an earlier output where chmod and chown do nothing, as on FAT",
       "--perms=a+rw --chmod-ignore --chown-ignore --chgrp-ignore", true},
  };
  for (const Case& c : cases) {
    TempDir folder;
    fs::create_directory(folder.Path() / "dir");
    WriteBytes(folder.Path() / "in.txa", INPUT_TEXT);
    if (c.earlier) WriteBytes(folder.Path() / "dir/out.txa", EARLIER);
    const MirrorMount mount(folder.Path() / "dir", folder.Path() / "mirror", c.options);
    if (!mount.Mounted()) GTEST_SKIP() << "FUSE cannot mount: bindfs " << c.options << " failed";
    const auto result = RunCli({"in.txa", "-o", "mirror/out.txa"}, {.folder = folder.Path()});
    EXPECT_EQ(result.exit_code, 0) << c.what << ": " << result.errors;
    EXPECT_EQ(ReadBytes(folder.Path() / "mirror/out.txa"), CONVERTED) << c.what;
    EXPECT_EQ(FilesIn(folder.Path() / "dir"), std::vector<std::string>{"out.txa"}) << c.what;
  }
}

}  // namespace
}  // namespace identstrip::cli::testing
