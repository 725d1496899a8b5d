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

const std::string SMALL = "!!> IDENT(7),PRE(A)\r\nline\r\n";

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
    WriteBytes(folder_.Path() / "small.txa", SMALL);
  }

  // The message for `name`, which another run holds.
  static std::string InUse(const std::string& name) {
    return "identstrip-cli: " + name + ": in use by another conversion\n";
  }

  TempDir folder_;
  const std::string large_ = LargeExport();
};

TEST_F(TwoProgramsTest, ASecondRunOntoTheSameOutputIsRefused) {
  WriteBytes(folder_.Path() / "out.txa", "an earlier output\r\n");
  BackgroundCli first({"large.txa", "-o", "out.txa"}, folder_.Path());
  ASSERT_TRUE(first.StopWhileHolding(folder_.Path() / "out.txa"));

  const auto second = RunCli({"small.txa", "-o", "out.txa"}, {.folder = folder_.Path()});
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_EQ(second.errors, InUse("out.txa"));
  EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), "an earlier output\r\n");

  first.Continue();
  EXPECT_EQ(first.Wait(), 0) << first.Errors();
  EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), identstrip::testing::ModelConvert(large_));
  EXPECT_EQ(ReadBytes(folder_.Path() / "small.txa"), SMALL);
}

// An input is only read: others may read it too, and convert it, but no run
// may write it.
TEST_F(TwoProgramsTest, TheInputOfARunningConversionCannotBeWrittenButCanBeConverted) {
  BackgroundCli first({"large.txa", "-o", "out.txa"}, folder_.Path());
  ASSERT_TRUE(first.StopWhileConverting(folder_.Path() / "large.txa"));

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
  ASSERT_TRUE(first.StopWhileConverting(folder_.Path() / "large.txa"));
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
  ASSERT_TRUE(first.StopWhileConverting(folder_.Path() / "large.txa"));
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
  ASSERT_TRUE(first.StopWhileHolding(folder_.Path() / "large.txa"));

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

// Another program moves, removes or replaces the earlier output while the
// new one is written: the run fails, since the name no longer holds what it
// was asked to replace, and leaves whatever is under the name, and wherever
// the earlier output went, alone.
TEST_F(TwoProgramsTest, AnOutputMovedAwayDuringTheRunFailsIt) {
  const std::string earlier = "an earlier output\r\n";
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
    WriteBytes(folder_.Path() / "out.txa", earlier);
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
      EXPECT_EQ(ReadBytes(folder_.Path() / "moved.txa"), earlier)
          << "the earlier output lies where it was moved, as it was";
      fs::remove(folder_.Path() / "moved.txa");
    }
    fs::remove(folder_.Path() / "out.txa");
    EXPECT_EQ(FilesIn(folder_.Path()), (std::vector<std::string>{"large.txa", "small.txa"}))
        << c.what << ": a temporary file was left";
  }
  EXPECT_EQ(ReadBytes(folder_.Path() / "large.txa"), large_);
}

// An input that another program replaces by rename during the run, as editors
// and version control do, is an input of the run as opened: a later output
// whose name leads to it is refused.
TEST_F(TwoProgramsTest, AnInputReplacedDuringTheRunIsNeverWritten) {
  const std::string a = "!!> IDENT(1),PRE(A)\r\na\r\n";
  const std::string replacement = "!!> IDENT(2),PRE(A)\r\nnew a\r\n";
  WriteBytes(folder_.Path() / "a.txa", a);
  WriteBytes(folder_.Path() / "b.txa", SMALL);
  fs::create_symlink("a.txa", folder_.Path() / "bNI.txa");
  BackgroundCli run({"large.txa", "a.txa", "b.txa"}, folder_.Path());
  ASSERT_TRUE(run.StopWhileConverting(folder_.Path() / "large.txa"));
  WriteBytes(folder_.Path() / "new.txa", replacement);
  fs::rename(folder_.Path() / "new.txa", folder_.Path() / "a.txa");
  run.Continue();
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_EQ(run.Errors(), "identstrip-cli: bNI.txa: cannot write: it is an input of this run\n");
  EXPECT_EQ(ReadBytes(folder_.Path() / "a.txa"), replacement);
  EXPECT_EQ(ReadBytes(folder_.Path() / "aNI.txa"), identstrip::testing::ModelConvert(replacement));
}

// A program that ignores the locks writes into the input while it is read:
// what was read may be a mixture of old and new, so the run fails rather
// than write it.
TEST_F(TwoProgramsTest, AnInputWrittenWhileItIsReadFailsItsConversion) {
  const std::string earlier = "an earlier output\r\n";
  struct Case {
    const char* what;
    int flags;
  };
  for (const Case& c :
       {Case{"written in place", O_WRONLY}, Case{"appended to", O_WRONLY | O_APPEND}}) {
    WriteBytes(folder_.Path() / "large.txa", large_);
    WriteBytes(folder_.Path() / "out.txa", earlier);
    BackgroundCli run({"large.txa", "-o", "out.txa"}, folder_.Path());
    // The earlier output is held once the input is open.
    ASSERT_TRUE(run.StopWhileHolding(folder_.Path() / "out.txa")) << c.what;
    const int fd = ::open((folder_.Path() / "large.txa").c_str(), c.flags);
    ASSERT_GE(fd, 0);
    const std::string line = "!!> IDENT(9),NAME('CHANGED')\r\n";
    ASSERT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(fd);
    run.Continue();
    EXPECT_EQ(run.Wait(), 1) << c.what;
    EXPECT_EQ(run.Errors(),
              "identstrip-cli: large.txa: cannot read: the file changed while it was read\n")
        << c.what;
    EXPECT_EQ(ReadBytes(folder_.Path() / "out.txa"), earlier) << c.what;
  }
}

}  // namespace
}  // namespace identstrip::cli::testing
