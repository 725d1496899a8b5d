// The sharing rule on the machine's own file system, the same on every
// system: a file a line file holds open is refused to every other opener.
#include <gtest/gtest.h>

#include <string>

#include "conversion/line_file.h"
#include "tests/conversion/file_system_fixture.h"
#include "tests/support/temp_dir.h"

namespace identstrip {
namespace {

using testing::CONTENT;
using testing::ReadBytes;

using FileSystemSharingTest = testing::FileSystemFixture;

TEST_F(FileSystemSharingTest, ConvertingAFileOntoItselfStopsAtTheOutput) {
  std::string name = file_;
  LineFile input(SystemFileSystem(), name);
  LineFile output(SystemFileSystem(), name);
  ASSERT_EQ(input.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS);
  EXPECT_EQ(output.Create(), ERR_ACCESS_DENIED);
  EXPECT_EQ(output.Open(MODE_READ_WRITE_DENY_WRITE), ERR_ACCESS_DENIED);
  EXPECT_EQ(output.Remove(), ERR_ACCESS_DENIED);
  input.Close();
  EXPECT_EQ(ReadBytes(file_), CONTENT);
}

}  // namespace
}  // namespace identstrip
