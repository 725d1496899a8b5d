// Names that mean something of their own on Windows: a drive alone ("C:",
// the current folder of drive C), the "\\?\" prefix, and devices.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string INPUT_TEXT = "!!> IDENT(7),PRE(A)\r\nline\r\n";
const std::string CONVERTED = "!!> PRE(A)\r\nline\r\n";

std::string Utf8(std::u8string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

// The folders of -d: "C:" and "C:." are the current folder of drive C, as
// in "copy a.txa C:"; "C:\" is its root. The run's folder is on that drive.
TEST(OutputFolder, OfADriveAloneIsItsCurrentFolder) {
  TempDir folder;
  const std::string drive = folder.Path().root_name().string();
  const std::string input = "drive-case-" + std::to_string(std::random_device{}()) + ".txa";
  const std::string output = input.substr(0, input.size() - 4) + "NI.txa";
  WriteBytes(folder.Path() / input, INPUT_TEXT);
  const fs::path in_root = folder.Path().root_path() / output;
  ASSERT_FALSE(fs::exists(in_root));
  struct Case {
    std::string folder;
    fs::path written;
    std::string shown;
  };
  const Case cases[] = {
      {drive, folder.Path() / output, drive + output},
      {drive + ".", folder.Path() / output, drive + "./" + output},
      {drive + "\\", in_root, drive + "\\" + output},
      {"\\\\?\\" + folder.Path().string(), folder.Path() / output,
       "\\\\?\\" + folder.Path().string() + "\\" + output},
  };
  for (const Case& c : cases) {
    // The shown name is the one a failure names: make the output a folder.
    fs::create_directory(c.written);
    const auto refused = RunCli({"-d", c.folder, input}, {.folder = folder.Path()});
    fs::remove(c.written);
    EXPECT_TRUE(refused.errors.starts_with("identstrip-cli: " + c.shown + ": cannot "))
        << refused.errors;

    const auto result = RunCli({"-d", c.folder, input}, {.folder = folder.Path()});
    EXPECT_EQ(result.exit_code, 0) << c.folder << ": " << result.errors;
    EXPECT_EQ(ReadBytes(c.written), CONVERTED) << c.folder;
    const bool root_written = fs::exists(in_root);
    fs::remove(c.written);
    EXPECT_EQ(root_written, c.written == in_root) << c.folder << " wrote into the drive's root";
  }
}

// COM¹ to COM³ and LPT¹ to LPT³ are devices, as COM1 is: never opened as files.
TEST(DeviceNames, WithSuperscriptDigitsAreRefused) {
  TempDir folder;
  WriteBytes(folder.Path() / "a.txa", INPUT_TEXT);
  const std::string com = Utf8(u8"COM¹.txa");
  const std::string lpt = Utf8(u8"lpt³");
  struct Case {
    std::vector<std::string> arguments;
    std::string errors;
  };
  const Case cases[] = {
      {{com}, "identstrip-cli: " + com + ": cannot open: not a regular file\n"},
      {{"-o", lpt, "a.txa"}, "identstrip-cli: " + lpt + ": cannot open: not a regular file\n"},
      {{"-o", Utf8(u8"COM² .txt"), "a.txa"},
       "identstrip-cli: " + Utf8(u8"COM² .txt") + ": cannot open: not a regular file\n"},
  };
  const auto before = FolderContents(folder.Path());
  for (const Case& c : cases) {
    const auto result = RunCli(c.arguments, {.folder = folder.Path()});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(FolderContents(folder.Path()), before) << c.errors;
  }
}

}  // namespace
}  // namespace identstrip::cli::testing
