// A line file that cannot get its buffer says so (8, not enough memory)
// before it touches the file: an existing file keeps its bytes and a missing
// one is not made. The memory is cut off in a child process with an address
// space limit just above what the child already uses.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "conversion/line_file.h"
#include "tests/support/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define IDENTSTRIP_ADDRESS_SPACE_IS_THE_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define IDENTSTRIP_ADDRESS_SPACE_IS_THE_SANITIZERS 1
#endif
#endif

namespace identstrip {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::string CONTENT = "!!> IDENT(1),X\r\nkeep me\r\n";

// The child's own address space in bytes, as the kernel counts it.
std::size_t AddressSpaceInUse() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  const int read = std::fscanf(statm, "%lu", &pages);
  std::fclose(statm);
  return read == 1 ? pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Runs `operation` in a child whose address space ends just above what it
// uses; returns the operation's code, or -1 when the child could not be set
// up. Free heap the child inherited could still hold a buffer, so every block
// of the buffer's size that is left is taken first: the line file then asks
// for one more, which cannot be had, while small requests still find room.
template <typename Operation>
int CodeWithoutMemory(Operation operation) {
  const pid_t child = ::fork();
  if (child == 0) {
    const std::size_t in_use = AddressSpaceInUse();
    if (in_use == 0) ::_exit(255);
    const struct rlimit limit = {in_use + 64 * 1024, in_use + 64 * 1024};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(255);
    int taken = 0;
    while (std::malloc(READ_BUFFER_SIZE) != nullptr) {
      if (++taken > 100000) ::_exit(254);
    }
    ::_exit(operation());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  return code >= 254 ? -code : code;
}

class OutOfMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef IDENTSTRIP_ADDRESS_SPACE_IS_THE_SANITIZERS
    GTEST_SKIP() << "a sanitizer reserves the address space that the limit would cut";
#endif
    WriteBytes(existing_, CONTENT);
  }

  TempDir dir_;
  const std::string existing_ = dir_.File("existing.txa");
  const std::string missing_ = dir_.File("missing.txa");
};

TEST_F(OutOfMemoryTest, NoFileIsTouchedWithoutABuffer) {
  struct Case {
    const char* what;
    ResultCode (*operation)(const std::string&);
  };
  const Case cases[] = {
      {"OpenReplacement",
       [](const std::string& path) {
         LineFile file(SystemFileSystem(), path);
         return file.OpenReplacement();
       }},
      {"Create",
       [](const std::string& path) {
         LineFile file(SystemFileSystem(), path);
         return file.Create();
       }},
      {"Open",
       [](const std::string& path) {
         LineFile file(SystemFileSystem(), path);
         return file.Open(MODE_READ_WRITE_DENY_WRITE);
       }},
  };
  for (const auto& c : cases) {
    for (const std::string* path : {&existing_, &missing_}) {
      const int code = CodeWithoutMemory([&] { return c.operation(*path); });
      if (code == -255) GTEST_SKIP() << "the address space cannot be limited here";
      ASSERT_NE(code, -254) << "the limit left room for the buffer";
      EXPECT_EQ(code, ERR_NOT_ENOUGH_MEMORY) << c.what << " " << *path;
    }
    EXPECT_EQ(ReadBytes(existing_), CONTENT) << c.what;
    EXPECT_FALSE(fs::exists(missing_)) << c.what;
  }
}

}  // namespace
}  // namespace identstrip
