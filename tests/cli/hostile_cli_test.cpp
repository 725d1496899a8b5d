// identstrip-cli against a second identstrip-cli, or another program, busy
// with the same files at the same time. The first program is stopped while it holds its files, so
// that the second always meets it in the middle of its conversion.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/cli/cli_process.h"
#include "tests/cli/posix/background_cli.h"
#include "tests/support/line_model.h"

namespace identstrip::cli::testing {
namespace {
namespace fs = std::filesystem;

const std::string kSmall = "!!> IDENT(7),PRE(A)\r\nline\r\n";

// About 20 MB, so that a conversion lasts long enough to be caught in it.
std::string LargeExport() {
  std::string text;
  for (int i = 0; i < 400000; ++i) {
    const std::string n = std::to_string(i);
    text += "!!> IDENT(" + n + "),NAME('F" + n + "')\r\nF" + n + "\tLONG   \r\n";
  }
  return text;
}

class TwoProgramsTest : public ::testing::Test {
 protected:
  TwoProgramsTest() {
    WriteBytes(folder_.Path() / "large.txa", large_);
    WriteBytes(folder_.Path() / "small.txa", kSmall);
  }

  // The message for `name`, which another run holds.
  static std::string InUse(const std::string& name) {
    return "identstrip-cli: " + name + ": in use by another conversion\n";
  }

  TempDir folder_;
  const std::string large_ = LargeExport();
};

TEST_F(TwoProgramsTest, ASecondRunOntoTheSameOutputIsRefused) {
  BackgroundCli first({"large.txa", "-o", "out.txa"}, folder_.Path());
  ASSERT_TRUE(first.StopWhileHolding(folder_.Path() / "out.txa"));

  const auto second = RunCli({"small.txa", "-o", "out.txa"}, {.folder = folder_.Path()});
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_EQ(second.errors, InUse("out.txa"));

  first.Continue();
  EXPECT_EQ(first.Wait(), 0) << first.Errors();
  EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), identstrip::testing::ModelConvert(large_));
  EXPECT_EQ(ReadBytes(folder_.Path() / "small.txa"), kSmall);
}

// An input is only read: others may read it too, and convert it, but no run
// may write it.
TEST_F(TwoProgramsTest, TheInputOfARunningConversionCannotBeWrittenButCanBeConverted) {
  BackgroundCli first({"large.txa", "-o", "out.txa"}, folder_.Path());
  ASSERT_TRUE(first.StopWhileHolding(folder_.Path() / "out.txa"));

  const auto onto_it = RunCli({"small.txa", "-o", "large.txa"}, {.folder = folder_.Path()});
  EXPECT_EQ(onto_it.exit_code, 1);
  EXPECT_EQ(onto_it.errors, InUse("large.txa"));
  const auto from_it = RunCli({"large.txa", "-o", "other.txa"}, {.folder = folder_.Path()});
  EXPECT_EQ(from_it.exit_code, 0) << from_it.errors;
  EXPECT_EQ(ReadBytes(folder_.Path() / "other.txa"), identstrip::testing::ModelConvert(large_));
  EXPECT_EQ(ReadBytes(folder_.Path() / "large.txa"), large_);

  first.Continue();
  EXPECT_EQ(first.Wait(), 0) << first.Errors();
  EXPECT_EQ(ReadBytes(folder_.Path() / "large.txa"), large_);
  EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), identstrip::testing::ModelConvert(large_));
}

// A program that ignores the locks may still remove the name; the running
// conversion reads on from the file it opened and finishes it whole.
TEST_F(TwoProgramsTest, RemovingTheInputOfARunningConversionCostsItNothing) {
  BackgroundCli first({"large.txa", "-o", "out.txa"}, folder_.Path());
  ASSERT_TRUE(first.StopWhileHolding(folder_.Path() / "out.txa"));
  ASSERT_TRUE(fs::remove(folder_.Path() / "large.txa"));
  first.Continue();
  EXPECT_EQ(first.Wait(), 0) << first.Errors();
  EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), identstrip::testing::ModelConvert(large_));
}

// A program that ignores the locks may cut the input short under the
// conversion; the lines it took are missing, so the run fails and removes the
// unfinished output rather than leave it looking complete.
TEST_F(TwoProgramsTest, AnInputCutShortUnderARunningConversionFailsIt) {
  BackgroundCli first({"large.txa", "-o", "out.txa"}, folder_.Path());
  ASSERT_TRUE(first.StopWhileHolding(folder_.Path() / "out.txa"));
  fs::resize_file(folder_.Path() / "large.txa", large_.size() / 2);
  first.Continue();
  EXPECT_EQ(first.Wait(), 1);
  EXPECT_EQ(first.Errors(),
            "identstrip-cli: large.txa: cannot read: the file became shorter while it was read\n");
  EXPECT_FALSE(fs::exists(folder_.Path() / "out.txa"));
}

// Standard input's file is held like a named input: while a run reads it, no
// other run may write it.
TEST_F(TwoProgramsTest, TheFileBehindStandardInputCannotBeWrittenDuringTheRun) {
  BackgroundCli first({"-", "-o", "out.txa"}, folder_.Path(), [this] {
    const int input = ::open((folder_.Path() / "large.txa").c_str(), O_RDONLY);
    if (input < 0 || ::dup2(input, 0) < 0) ::_exit(125);
    ::close(input);
  });
  ASSERT_TRUE(first.StopWhileHolding(folder_.Path() / "out.txa"));

  const auto onto_it = RunCli({"small.txa", "-o", "large.txa"}, {.folder = folder_.Path()});
  EXPECT_EQ(onto_it.exit_code, 1);
  EXPECT_EQ(onto_it.errors, InUse("large.txa"));
  EXPECT_EQ(ReadBytes(folder_.Path() / "large.txa"), large_);

  first.Continue();
  EXPECT_EQ(first.Wait(), 0) << first.Errors();
  EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), identstrip::testing::ModelConvert(large_));
}

// Whoever started the run may share standard input's open file with it, as
// a shell script does with its own standard input; the hold on that file
// must still end with the run, not with the last program that has it open.
TEST_F(TwoProgramsTest, TheHoldOnStandardInputEndsWithTheRun) {
  const int shared = ::open((folder_.Path() / "small.txa").c_str(), O_RDONLY);
  ASSERT_GE(shared, 0);
  const auto from_it = RunCli({"-", "-o", "out.txa"}, {.folder = folder_.Path(), .in_child = [&] {
                                                         if (::dup2(shared, 0) < 0) ::_exit(125);
                                                       }});
  EXPECT_EQ(from_it.exit_code, 0) << from_it.errors;
  const auto onto_it = RunCli({"large.txa", "-o", "small.txa"}, {.folder = folder_.Path()});
  ::close(shared);
  EXPECT_EQ(onto_it.exit_code, 0) << onto_it.errors;
  EXPECT_EQ(ReadBytes(folder_.Path() / "small.txa"), identstrip::testing::ModelConvert(large_));
}

// Another program moves, removes or replaces the output while it is written:
// the run fails, since its output is not where it was asked for, and leaves
// whatever is under the name, and wherever its output went, alone.
TEST_F(TwoProgramsTest, AnOutputMovedAwayDuringTheRunFailsIt) {
  const std::string other = "another program's file\r\n";
  struct Case {
    const char* what;
    void (*change)(const fs::path& folder, const std::string& other);
    const char* left_under_the_name;  // nullptr when nothing is
  };
  const Case cases[] = {
      {"moved",
       [](const fs::path& folder, const std::string&) {
         fs::rename(folder / "out.txa", folder / "moved.txa");
       },
       nullptr},
      {"removed",
       [](const fs::path& folder, const std::string&) { fs::remove(folder / "out.txa"); }, nullptr},
      {"replaced",
       [](const fs::path& folder, const std::string& other) {
         WriteBytes(folder / "other.txa", other);
         fs::rename(folder / "other.txa", folder / "out.txa");
       },
       "other"},
  };
  for (const auto& c : cases) {
    BackgroundCli run({"large.txa", "-o", "out.txa"}, folder_.Path());
    ASSERT_TRUE(run.StopWhileHolding(folder_.Path() / "out.txa")) << c.what;
    c.change(folder_.Path(), other);
    run.Continue();
    EXPECT_EQ(run.Wait(), 1) << c.what;
    EXPECT_EQ(run.Errors(),
              "identstrip-cli: out.txa: cannot write: the file was moved or removed while it was "
              "written\n")
        << c.what;
    if (c.left_under_the_name != nullptr) {
      EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), other) << c.what;
    } else {
      EXPECT_FALSE(fs::exists(folder_.Path() / "out.txa")) << c.what;
    }
    if (std::string_view(c.what) == "moved") {
      EXPECT_EQ(ReadBytes(folder_.Path() / "moved.txa"), identstrip::testing::ModelConvert(large_))
          << "what was written lies where it was moved, whole";
    }
    fs::remove(folder_.Path() / "out.txa");
  }
  EXPECT_EQ(ReadBytes(folder_.Path() / "large.txa"), large_);
}

}  // namespace
}  // namespace identstrip::cli::testing
