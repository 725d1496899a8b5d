// Names outside the ANSI code page, in every way a name reaches the program:
// each reaches its own file, and a look-alike that the code page would make
// of it ("full.txa" for the full-width "ｆｕｌｌ.txa", "??.txa" for "日本.txa")
// is never read, written or created.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "conversion/win32/windows_api.h"
#include "tests/cli/cli_process.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string INPUT_TEXT = "!!> IDENT(7),PRE(A)\r\nline\r\n";
const std::string CONVERTED = "!!> PRE(A)\r\nline\r\n";
// The look-alikes hold other text, so that a copy of them would show.
const std::string LOOK_ALIKE = "!!> IDENT(9),PRE(L)\r\nlook-alike\r\n";

std::string Utf8(std::u8string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

std::set<fs::path> FilesIn(const fs::path& folder) {
  std::set<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    files.insert(fs::relative(entry.path(), folder));
  }
  return files;
}

// A folder with the names the cases use, their look-alikes beside them.
class UnicodeNames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ANSI code page that turns these names into their look-alikes.
    ASSERT_EQ(GetACP(), 1252u) << "the test prefix must use the ANSI code page 1252";
    for (const char8_t* name : {u8"ｆｕｌｌ.txa", u8"日本.txa", u8"𝄞.txa"}) {
      WriteBytes(folder_.Path() / fs::path(name), INPUT_TEXT);
    }
    for (const char* name : {"full.txa", "ab.txa", "_.txa"}) {
      WriteBytes(folder_.Path() / name, LOOK_ALIKE);
    }
    fs::create_directory(folder_.Path() / fs::path(u8"フォルダ"));
    before_ = FilesIn(folder_.Path());
  }

  // Everything in the folder is as it was, but for `written`.
  void ExpectOnlyWritten(const std::vector<fs::path>& written, const std::string& what) {
    std::set<fs::path> expected = before_;
    for (const fs::path& name : written) {
      expected.insert(name);
      EXPECT_EQ(ReadBytes(folder_.Path() / name), CONVERTED) << what;
    }
    EXPECT_EQ(FilesIn(folder_.Path()), expected) << what;
    for (const char* name : {"full.txa", "ab.txa", "_.txa"}) {
      EXPECT_EQ(ReadBytes(folder_.Path() / name), LOOK_ALIKE) << what;
    }
  }

  TempDir folder_;
  std::set<fs::path> before_;
};

TEST_F(UnicodeNames, ReachTheirOwnFilesWhicheverWayTheyCome) {
  struct Case {
    std::vector<std::u8string> arguments;
    std::vector<fs::path> written;
  };
  const Case cases[] = {
      {{u8"ｆｕｌｌ.txa"}, {u8"ｆｕｌｌNI.txa"}},
      {{u8"日本.txa"}, {u8"日本NI.txa"}},
      {{u8"𝄞.txa"}, {u8"𝄞NI.txa"}},
      {{u8"日*.txa"}, {u8"日本NI.txa"}},
      {{u8"ｆ???.txa"}, {u8"ｆｕｌｌNI.txa"}},
      {{u8"-o", u8"出力.txa", u8"ｆｕｌｌ.txa"}, {u8"出力.txa"}},
      {{u8"-d", u8"フォルダ", u8"ｆｕｌｌ.txa"}, {fs::path(u8"フォルダ") / u8"ｆｕｌｌNI.txa"}},
      {{u8"--output-dir=フォルダ", u8"𝄞.txa"}, {fs::path(u8"フォルダ") / u8"𝄞NI.txa"}},
  };
  for (const Case& one : cases) {
    std::vector<std::string> arguments;
    std::string what;
    for (const auto& argument : one.arguments) {
      arguments.push_back(Utf8(argument));
      what += arguments.back() + " ";
    }
    const auto result = RunCli(arguments, {.folder = folder_.Path()});
    EXPECT_EQ(result.exit_code, 0) << what << result.errors;
    EXPECT_EQ(result.errors, "") << what;
    ExpectOnlyWritten(one.written, what);
    for (const fs::path& name : one.written) fs::remove(folder_.Path() / name);
  }
}

TEST_F(UnicodeNames, ReachStandardOutputUnchanged) {
  const auto result = RunCli({"--stdout", Utf8(u8"ｆｕｌｌ.txa")}, {.folder = folder_.Path()});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, CONVERTED);
  ExpectOnlyWritten({}, "--stdout");
}

// Messages written to a file or a pipe are UTF-8.
TEST_F(UnicodeNames, ShowInMessagesAsTyped) {
  const auto missing = RunCli({Utf8(u8"無い.txa")}, {.folder = folder_.Path()});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_TRUE(missing.errors.starts_with(Utf8(u8"identstrip-cli: 無い.txa: cannot open: ")))
      << missing.errors;
  const auto unmatched = RunCli({Utf8(u8"無*.txa")}, {.folder = folder_.Path()});
  EXPECT_EQ(unmatched.exit_code, 1);
  EXPECT_EQ(unmatched.errors, Utf8(u8"identstrip-cli: 無*.txa: no file matches this pattern\n"));
  ExpectOnlyWritten({}, "messages");
}

// Windows allows an unpaired surrogate in a name, but it is no Unicode text:
// such a name is refused, and no file takes its place. The message shows it
// escaped, so that it stays UTF-8 when redirected.
TEST_F(UnicodeNames, ThatAreNoUnicodeAreRefused) {
  const std::string lone_surrogate = "\xED\xA0\x80.txa";  // U+D800
  const std::string refused =
      "identstrip-cli: \"\\xED\\xA0\\x80.txa\": cannot open: the name is not valid Unicode\n";
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {lone_surrogate},
           {"-o", lone_surrogate, Utf8(u8"日本.txa")},
       }) {
    const auto result = RunCli(arguments, {.folder = folder_.Path()});
    EXPECT_EQ(result.exit_code, 1) << arguments.size();
    EXPECT_EQ(result.errors, refused);
    ExpectOnlyWritten({}, result.errors);
  }
}

TEST_F(UnicodeNames, OfTheTemporaryFolderTakeTheStandardInput) {
  const fs::path temporary = folder_.Path() / fs::path(u8"一時");
  fs::create_directory(temporary);
  const auto result = RunCli({}, {.folder = folder_.Path(),
                                  .input_file = folder_.Path() / fs::path(u8"日本.txa"),
                                  .environment = {"TMP=" + Utf8(temporary.u8string()),
                                                  "TEMP=" + Utf8(temporary.u8string())}});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(result.output, CONVERTED);
  EXPECT_TRUE(fs::is_empty(temporary));
}

}  // namespace
}  // namespace identstrip::cli::testing
