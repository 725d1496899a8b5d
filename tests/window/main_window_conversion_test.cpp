// Conversions run through the window on real files: the whole road of one
// conversion, failed starts, the output controls during a run, and closing the
// window in the middle of a job.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/window/main_window_fixture.h"
#include "ui/main_window_definition.h"

namespace identstrip::ui::testing {
namespace {

// Lines that pass the conversion unchanged, numbered so that a lost or
// repeated line shows.
std::string NumberedLines(int first, int count) {
  std::string text;
  for (int n = first; n < first + count; ++n) text += "Line " + std::to_string(n) + "\r\n";
  return text;
}

// The requests a job start makes after any focus move: the input controls disabled, drops refused,
// the progress label and bar shown, everything redisplayed and the timer armed with a period of 1.
const Lines RUNNING_LOOK_AFTER_THE_FOCUS = {
    "disable ?PROMPT1",           "disable ?OLDFILENAME", "disable ?LOOKUPFILE",
    "disable ?BUTTON:START",      "refuse drops",         "show ?STRING1",
    "show ?PROGRESS:THERMOMETER", "redisplay all",        "timer 1"};

// Concatenates the parts in the order given.
Lines Joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Started with the focus in the input entry, which the running look disables.
const Lines RUNNING_LOOK = Joined({{"focus ?NEWFILENAME"}, RUNNING_LOOK_AFTER_THE_FOCUS});

// The requests at the end of a job: the progress controls hidden, the input controls enabled
// again, drops accepted, both emptied entries redisplayed and the focus sent back to the input
// entry.
const Lines IDLE_LOOK = {
    "hide ?STRING1",       "hide ?PROGRESS:THERMOMETER",  "enable ?PROMPT1",
    "enable ?OLDFILENAME", "enable ?LOOKUPFILE",          "enable ?BUTTON:START",
    "accept drops",        "redisplay ?NEWFILENAME \"\"", "redisplay ?OLDFILENAME \"\"",
    "focus ?OLDFILENAME"};

TEST_F(MainWindowTest, OneConversionFromChoosingTheInputToTheIdleLook) {
  TempDir dir;
  // In the expected output the tab after "Sales" becomes three spaces, the trailing blanks are
  // dropped and the IDENT(12) attribute is removed.
  const std::string input =
      Write(dir, "Sales.txd", "Sales\tfile   \r\n!!> IDENT(12),NAME('Sales')\r\nEND\r\n");
  // The chooser's answer makes the program propose this output name in the same folder, as the
  // redisplay of NEWFILENAME shows.
  const std::string proposed = dir.File("SalesNI.txd");
  screen.chooser_answers = {input};
  // TicksWhileArmed yields two ticks here: the first converts the whole file and arms the timer
  // again, and the second finishes the job and disarms it, which ends the step. The scripted Timer
  // after it then arrives while idle.
  screen.script = {Opened(),
                   Sized(),
                   Pressed(LOOKUPFILE),
                   Pressed(BUTTON_START),
                   Check([&] {
                     // Checked in the middle of the run: the input controls are disabled, the
                     // output controls and Cancel/Exit are still usable, the bar is visible at 0
                     // and the timer period is 1.
                     for (int control : {PROMPT1, OLDFILENAME, LOOKUPFILE, BUTTON_START}) {
                       EXPECT_FALSE(screen.Enabled(control)) << ControlName(control);
                     }
                     for (int control : {STRING2, NEWFILENAME, LOOKUPFILE_2, BUTTON_CANCEL}) {
                       EXPECT_TRUE(screen.Enabled(control)) << ControlName(control);
                     }
                     EXPECT_TRUE(screen.Visible(STRING1));
                     EXPECT_TRUE(screen.Visible(PROGRESS_THERMOMETER));
                     EXPECT_EQ(screen.Shown(PROGRESS_THERMOMETER), "0");
                     EXPECT_EQ(screen.timer_period, 1);
                   }),
                   TicksWhileArmed{},
                   Timer(),
                   Pressed(BUTTON_START),
                   CloseRequest()};
  EXPECT_TRUE(Run());

  // From the chooser press on, the transcript must be exactly this sequence; the Opened and Sized
  // lines before it are not compared.
  EXPECT_EQ(screen.From("> pressed ?LOOKUPFILE"),
            Joined({{"> pressed ?LOOKUPFILE",
                     "choose file \"Choose an Input TXD/TXA Clarion Text File\" "
                     "\"TXD/A|*.tx?|All Files|*.*\" from \"\"",
                     "redisplay ?NEWFILENAME " + Quoted(proposed),
                     "redisplay ?OLDFILENAME " + Quoted(input), "> pressed ?BUTTON:START"},
                    RUNNING_LOOK,
                    // Three lines and the failing read fit one slice; the bar moves
                    // once for every whole percent.
                    {"> timer", "timer 0", "redisplay ?PROGRESS:THERMOMETER 33",
                     "redisplay ?PROGRESS:THERMOMETER 66", "redisplay ?PROGRESS:THERMOMETER 100",
                     "timer 1", "> timer", "timer 0"},
                    IDLE_LOOK,
                    // A stray tick once idle does nothing; both names are empty again,
                    // so "Convert File" only moves the focus.
                    {"> timer", "> pressed ?BUTTON:START", "focus ?OLDFILENAME", "> close request",
                     "close"}}));
  EXPECT_EQ(ReadBytes(proposed), "Sales   file\r\n!!> NAME('Sales')\r\nEND\r\n");
  // At the finish both names are emptied, the focus is back in the input entry and the timer is
  // disarmed.
  EXPECT_EQ(*screen.input_name, "");
  EXPECT_EQ(*screen.output_name, "");
  EXPECT_EQ(screen.focus, OLDFILENAME);
  EXPECT_EQ(screen.timer_period, 0);
}

TEST_F(MainWindowTest, AFailedStartKeepsTheNamesAndTheIdleLookAndCanBeRepeatedAtOnce) {
  TempDir dir;
  const std::string contents = NumberedLines(1, 3);
  const std::string input = Write(dir, "Sales.txd", contents);
  const std::string output = dir.File("SalesNI.txd");
  const std::string missing_input = dir.File("Missing.txd");
  const std::string input_in_missing_folder = dir.File("NoFolder/Sales.txd");
  const std::string output_in_missing_folder = dir.File("NoFolder/SalesNI.txd");
  // Each case gives the names to type and the one message line the failed start must log, naming
  // the file that could not be opened.
  const struct {
    const char* name;
    std::string input, output, message;
  } cases[] = {
      {"missing input", missing_input, output, "message \"File not found!\" \"Convert file\""},
      {"input in a missing folder", input_in_missing_folder, output,
       "message \"An unexpected Error: 3 occured,|opening: " + input_in_missing_folder +
           "!\" \"Convert file\""},
      {"output in a missing folder", input, output_in_missing_folder,
       "message \"An unexpected Error: 3 occured,|opening: " + output_in_missing_folder +
           "!\" \"Convert file\""},
      {"output onto the input", input, input,
       "message \"An unexpected Error: 5 occured,|opening: " + input + "!\" \"Convert file\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh screen, so no script, transcript or counter carries over, and the
    // output is removed so each case starts without it.
    screen = FakeScreen();
    std::filesystem::remove(output);
    screen.script = {Opened(), Type(OLDFILENAME, c.input), Type(NEWFILENAME, c.output),
                     Pressed(BUTTON_START), Check([&] {
                       EXPECT_EQ(*screen.input_name, c.input);
                       EXPECT_EQ(*screen.output_name, c.output);
                       EXPECT_EQ(screen.Shown(OLDFILENAME), Quoted(c.input));
                       EXPECT_EQ(screen.Shown(NEWFILENAME), Quoted(c.output));
                       EXPECT_EQ(screen.focus, OLDFILENAME);
                       EXPECT_EQ(screen.timer_period, 0);
                       EXPECT_FALSE(std::filesystem::exists(output));
                       EXPECT_EQ(ReadBytes(input), contents);
                     }),
                     // The user mends the names and presses again.
                     Type(OLDFILENAME, input), Type(NEWFILENAME, output), Pressed(BUTTON_START),
                     TicksWhileArmed{}, CloseRequest()};
    Run();
    // The first press logs only the message and the focus move, with no running look; the second
    // press logs exactly the running look.
    EXPECT_EQ(screen.RequestsAfter("> pressed ?BUTTON:START"),
              (Lines{c.message, "focus ?OLDFILENAME"}));
    EXPECT_EQ(screen.RequestsAfter("> pressed ?BUTTON:START", 2), RUNNING_LOOK);
    EXPECT_EQ(ReadBytes(output), contents);
    EXPECT_EQ(ReadBytes(input), contents);
  }
}

TEST_F(MainWindowTest, TheOutputControlsStayUsableAndDoNotRedirectARunningJob) {
  TempDir dir;
  const std::string input = Write(dir, "Sales.txd", NumberedLines(1, 250));
  const std::string output = dir.File("SalesNI.txd");
  // This file exists so the test can show that the chooser's answer does not overwrite it.
  const std::string other = Write(dir, "Other.txd", "keep me\r\n");
  screen.chooser_answers = {other};
  screen.script = {Opened(),
                   Type(OLDFILENAME, input),
                   Type(NEWFILENAME, output),
                   Pressed(BUTTON_START),
                   Timer(),
                   Pressed(LOOKUPFILE_2),
                   Timer(),
                   Type(NEWFILENAME, dir.File("Typed.txd")),
                   TicksWhileArmed{},
                   CloseRequest()};
  Run();
  // The chooser opens from the current output name and its answer is redisplayed in the output
  // entry. Even so, the job writes all 250 lines to the output named at the start, Other.txd keeps
  // its text and the typed name is never created.
  EXPECT_EQ(screen.RequestsAfter("> pressed ?LOOKUPFILE:2"),
            (Lines{"choose file \"Choose an Output TXD Text Dictionary File\" "
                   "\"TXD|*.txd|All Files|*.*\" from " +
                       Quoted(output),
                   "redisplay ?NEWFILENAME " + Quoted(other)}));
  EXPECT_EQ(ReadBytes(output), NumberedLines(1, 250));
  EXPECT_EQ(ReadBytes(other), "keep me\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("Typed.txd")));
  EXPECT_EQ(*screen.output_name, "") << "cleared with the input name at the finish";
}

TEST_F(MainWindowTest, PressesOfTheInputControlsQueuedBeforeTheRunningLookAreDropped) {
  TempDir dir;
  const std::string input = Write(dir, "Sales.txd", NumberedLines(1, 150));
  const std::string output = dir.File("SalesNI.txd");
  // The chooser press and the second start press come right behind the first start, so they arrive
  // after the running look has disabled their controls.
  screen.script = {Opened(),
                   Type(OLDFILENAME, input),
                   Type(NEWFILENAME, output),
                   Pressed(BUTTON_START),
                   Pressed(LOOKUPFILE),
                   Pressed(BUTTON_START),
                   TicksWhileArmed{},
                   CloseRequest()};
  Run();
  // Neither press may log a request, neither a chooser nor a second job start, and the first job
  // still copies all 150 lines.
  EXPECT_EQ(screen.RequestsAfter("> pressed ?LOOKUPFILE"), Lines{});
  EXPECT_EQ(screen.RequestsAfter("> pressed ?BUTTON:START", 2), Lines{});
  EXPECT_EQ(ReadBytes(output), NumberedLines(1, 150));
}

// Wherever the focus was when the job started, it does not end on a control
// the running look disables, and never on "Cancel/Exit", where one Enter would
// close the window in the middle of the run.
TEST_F(MainWindowTest, TheRunningLookLeavesTheFocusInTheOutputEntry) {
  // Each case gives where the focus was and the focus requests expected before
  // RUNNING_LOOK_AFTER_THE_FOCUS; from the output entry no focus move is needed, so none is
  // logged.
  const struct {
    const char* name;
    int focus_at_start;
    Lines focus_requests;
  } cases[] = {
      {"Convert File clicked or pressed with Space", BUTTON_START, {"focus ?NEWFILENAME"}},
      {"Enter in the input entry", OLDFILENAME, {"focus ?NEWFILENAME"}},
      {"Enter in the output entry", NEWFILENAME, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string input = Write(dir, "Sales.txd", NumberedLines(1, 250));
    const std::string output = dir.File("SalesNI.txd");
    screen = FakeScreen();
    // The Action sets the screen's focus directly, without a log line, so the transcript shows
    // only the program's own focus requests.
    screen.script = {Opened(), Type(OLDFILENAME, input), Type(NEWFILENAME, output),
                     Action{[&] { screen.Focus(c.focus_at_start); }}, Pressed(BUTTON_START),
                     Check([&] { EXPECT_EQ(screen.focus, NEWFILENAME); }),
                     // Enter in the output entry presses the disabled "Convert File".
                     Pressed(BUTTON_START), Pressed(BUTTON_START), TicksWhileArmed{},
                     CloseRequest()};
    Run();
    EXPECT_EQ(screen.RequestsAfter("> pressed ?BUTTON:START"),
              Joined({c.focus_requests, RUNNING_LOOK_AFTER_THE_FOCUS}));
    EXPECT_EQ(screen.RequestsAfter("> pressed ?BUTTON:START", 2), Lines{});
    EXPECT_EQ(screen.RequestsAfter("> pressed ?BUTTON:START", 3), Lines{});
    EXPECT_EQ(ReadBytes(output), NumberedLines(1, 250)) << "the run went on to its end";
  }
}

TEST_F(MainWindowTest, ClosingDuringAJobEndsAtOnceAndLeavesWholeSlices) {
  const struct {
    const char* name;
    // Each tick writes a slice of 100 lines. Three ticks on 1000 lines keep 300, and two ticks on
    // 150 lines keep all 150 (100, then 50) although the finish has not run; with no tick, nothing
    // is kept.
    int input_lines, ticks, lines_kept;
  } cases[] = {
      {"before the first slice", 1000, 0, 0},
      {"after three slices", 1000, 3, 300},
      {"after the last slice, before the finish", 150, 2, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string input = Write(dir, "Big.txa", NumberedLines(1, c.input_lines));
    const std::string output = dir.File("BigNI.txa");
    screen = FakeScreen();
    screen.script = {Opened(), Type(OLDFILENAME, input), Type(NEWFILENAME, output),
                     Pressed(BUTTON_START)};
    // The ticks come right after the start and the close request right after them, so no further
    // slice can run.
    for (int tick = 0; tick < c.ticks; ++tick) screen.script.push_back(Timer());
    screen.script.push_back(CloseRequest());
    EXPECT_TRUE(Run());

    // The close request is answered by the close alone, with no idle look or message in between.
    EXPECT_EQ(screen.From("> close request"), (Lines{"> close request", "close"}));
    EXPECT_EQ(ReadBytes(output), NumberedLines(1, c.lines_kept));
    // Both files were let go: each can be opened for writing again.
    for (const std::string& path : {input, output}) {
      std::unique_ptr<File> file;
      // OpenShared returning SUCCESS shows that the job let go of the file.
      EXPECT_EQ(SystemFileSystem().OpenShared(path, file), SUCCESS) << path;
    }
  }
}

// Windows ends the process as soon as the window has heard that the session
// ends: the files are let go right then, with the whole slices that ran.
TEST_F(MainWindowTest, TheEndOfTheSessionLetsGoOfBothFilesBeforeTheCloseRequest) {
  TempDir dir;
  const std::string input = Write(dir, "Big.txa", NumberedLines(1, 1000));
  const std::string output = dir.File("BigNI.txa");
  std::string kept;
  bool released = false;
  // Two ticks write 200 lines before the session-end handler is called from the action. The output
  // read at that moment must hold exactly those lines and must open again.
  screen.script = {Opened(),
                   Type(OLDFILENAME, input),
                   Type(NEWFILENAME, output),
                   Pressed(BUTTON_START),
                   Timer(),
                   Timer(),
                   Action{[&] {
                     // ASSERT_TRUE inside the lambda returns only from the lambda, so a missing
                     // handler skips the rest of the action while the script goes on.
                     ASSERT_TRUE(screen.session_end);
                     screen.session_end();
                     kept = ReadBytes(output);
                     std::unique_ptr<File> file;
                     released = SystemFileSystem().OpenShared(output, file) == SUCCESS;
                   }},
                   Timer(),
                   CloseRequest()};
  // Run() must still report success after the session ended in the middle of the job.
  EXPECT_TRUE(Run());
  EXPECT_EQ(kept, NumberedLines(1, 200));
  EXPECT_TRUE(released);
  // A tick that came after is no slice: the output stays as it was left.
  EXPECT_EQ(ReadBytes(output), NumberedLines(1, 200));
  EXPECT_EQ(screen.From("> close request"), (Lines{"> close request", "close"}));
}

}  // namespace
}  // namespace identstrip::ui::testing
