// Files that reach the window without the chooser: dropped on it, or named
// on the program's command line. Each counts as a choice in the chooser
// would, within the chooser's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/window/main_window_fixture.h"
#include "ui/main_window_definition.h"

namespace identstrip::ui::testing {
namespace {

// 254 characters: the longest path an entry holds; one more does not fit.
const std::string LONGEST = "/" + std::string(245, 'a') + "/b.txd.x";
// 255 characters, one more than an entry holds; the tests expect it refused whole, never cut down
// to LONGEST or to any other name.
const std::string TOO_LONG = LONGEST + "y";

// The transcript line the fake screen records for TakesWhole's refusal: the text with the whole
// path after the line break, then the caption.
std::string TooLongMessage(const std::string& path) {
  return "message \"This name is longer than the 254 characters a name can have here, so it "
         "was not taken:|" +
         path + "\" \"Convert file\"";
}

TEST_F(MainWindowTest, AFileDroppedOnTheWindowOrTheInputEntryIsChosenAsTheInput) {
  // Control 0 and the input entry both reach TakeInputFile, because HandleDrop treats only
  // NEWFILENAME as naming the output.
  for (const int target : {0, static_cast<int>(OLDFILENAME)}) {
    SCOPED_TRACE(target);
    screen = FakeScreen();
    const Event drop = Dropped(target, "/data/Sales.txd");
    screen.script = {Opened(), Type(NEWFILENAME, "/data/Mine.txd"), drop, CloseRequest()};
    Run();
    // The proposal replaces the typed output, and the output entry is redisplayed before the input
    // one, the order ProposeOutputForInput uses.
    EXPECT_EQ(screen.RequestsAfter(Describe(drop)),
              (Lines{"redisplay ?NEWFILENAME \"/data/SalesNI.txd\"",
                     "redisplay ?OLDFILENAME \"/data/Sales.txd\""}));
    EXPECT_EQ(*screen.input_name, "/data/Sales.txd");
  }
}

// A drop on the output entry sets the output alone and makes no proposal, so the typed input
// stays.
TEST_F(MainWindowTest, AFileDroppedOnTheOutputEntryNamesTheOutputOnly) {
  const Event drop = Dropped(NEWFILENAME, "/data/Clean.txd");
  screen.script = {Opened(), Type(OLDFILENAME, "/data/Sales.txd"), drop, CloseRequest()};
  Run();
  EXPECT_EQ(screen.RequestsAfter(Describe(drop)),
            (Lines{"redisplay ?NEWFILENAME \"/data/Clean.txd\""}));
  EXPECT_EQ(*screen.input_name, "/data/Sales.txd");
}

TEST_F(MainWindowTest, ADroppedPathThatDoesNotFitIsNotTakenAndTheUserIsToldWhy) {
  for (const int target : {0, static_cast<int>(NEWFILENAME)}) {
    SCOPED_TRACE(target);
    screen = FakeScreen();
    screen.script = {Opened(),
                     Type(OLDFILENAME, "/data/Typed.txd"),
                     Type(NEWFILENAME, "/data/Mine.txd"),
                     Dropped(target, TOO_LONG),
                     Dropped(target, LONGEST),
                     CloseRequest()};
    Run();
    // The refused drop leads only to the message, with no redisplay, so the names typed before it
    // stay in place until LONGEST is dropped.
    EXPECT_EQ(screen.RequestsAfter(Describe(Dropped(target, TOO_LONG))),
              Lines{TooLongMessage(TOO_LONG)})
        << "a path is never cut into another file's name";
    const std::string& changed = target == 0 ? *screen.input_name : *screen.output_name;
    EXPECT_EQ(changed, LONGEST) << "a path of 254 characters fits whole";
  }
}

// Start is pressed with valid names, so the job is running when both drops arrive;
// InputControlsUsable turns them away, and TicksWhileArmed lets the run finish on the typed names.
TEST_F(MainWindowTest, AFileDroppedDuringARunChangesNothing) {
  identstrip::testing::TempDir dir;
  const std::string input = Write(dir, "Sales.txd", "line\r\n");
  const Event drop = Dropped(0, dir.File("Other.txd"));
  screen.script = {Opened(),
                   Type(OLDFILENAME, input),
                   Type(NEWFILENAME, dir.File("SalesNI.txd")),
                   Pressed(BUTTON_START),
                   drop,
                   Dropped(NEWFILENAME, dir.File("Other.txd")),
                   TicksWhileArmed{},
                   CloseRequest()};
  Run();
  EXPECT_EQ(screen.RequestsAfter(Describe(drop)), Lines{});
  // The output holds the input's bytes, so the run used the names typed before the drops, and no
  // output was proposed for the dropped file.
  EXPECT_EQ(ReadBytes(dir.File("SalesNI.txd")), "line\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("OtherNI.txd")));
}

TEST_F(MainWindowTest, TheFileTheProgramIsOpenedWithIsChosenAsTheInput) {
  // The folder of the test has no "." in its path.
  const std::filesystem::path here = std::filesystem::current_path();
  const std::string full = (here / "Sales.txa").string();
  const std::string proposed = (here / "SalesNI.txa").string();
  const struct {
    const char* name;
    std::string opened, input, output;
    std::string message = {};
  } cases[] = {
      {"a full path", full, full, proposed},
      {"a name in the current folder", "Sales.txa", full, proposed},
      {"a path that does not fit", TOO_LONG, "", "", "This name is longer than the 254"},
      {"a folder", here.string(), "", "", "This is a folder, not a file"},
      {"a folder named by its relative path", ".", "", "", "This is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen = FakeScreen();
    screen.script = {Opened(), CloseRequest()};
    // Only Opened and CloseRequest are scripted, so every name and message checked here comes from
    // Run's handling of the opened file before the event loop.
    Run(SystemFileSystem(), c.opened);
    // For cases with no message the prefix is just the opening quote of any message, so a count of
    // 0 there means no message at all.
    const auto messages = std::count_if(
        screen.transcript.begin(), screen.transcript.end(),
        [&](const std::string& line) { return line.starts_with("message \"" + c.message); });
    EXPECT_EQ(messages, c.message.empty() ? 0 : 1) << "a name that is not taken is reported";
    EXPECT_EQ(*screen.input_name, c.input);
    EXPECT_EQ(*screen.output_name, c.output);
    EXPECT_EQ(screen.Shown(OLDFILENAME), Quoted(c.input));
    EXPECT_EQ(screen.Shown(NEWFILENAME), Quoted(c.output));
    // The focus ends in the input entry in every case, whether a name was taken or refused.
    EXPECT_EQ(screen.focus, OLDFILENAME);
  }
}

}  // namespace
}  // namespace identstrip::ui::testing
