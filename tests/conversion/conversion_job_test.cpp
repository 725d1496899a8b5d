// The conversion job driven tick by tick without a window: what it asks of
// the window, in which order, and what it writes.
#include "conversion/conversion_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/file_system.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/recording_window.h"
#include "tests/support/temp_dir.h"

namespace identstrip {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFileSystem;
using testing::ReadBytes;
using testing::RecordingWindow;
using testing::Requests;
using testing::TempDir;
using testing::WriteBytes;

std::string Lines(int count, const std::string& prefix = "line ") {
  std::string text;
  for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\r\n";
  return text;
}

// The job is built over the faulty file system, the two name strings and the recording window;
// job_ is declared after all of them so that, by member order, they are constructed before it is.
class ConversionJobTest : public ::testing::Test {
 protected:
  ConversionJobTest() : job_(faulty_, input_name_, output_name_, window_) {
    // Lets the recording window read the job's shown percent, so the recorded requests can carry
    // that value.
    window_.Watch(job_.ShownPercent());
  }

  std::string In() const { return dir_.File("in.txa"); }
  std::string Out() const { return dir_.File("out.txa"); }
  // Tests pick the files by setting these strings before StartConversion; changing them during a
  // run has no effect on it (see ANewOutputNameDuringTheRunDoesNotAffectIt).
  void Name(const std::string& input, const std::string& output) {
    input_name_ = input;
    output_name_ = output;
  }

  // Ticks until the job is idle again; returns how many ticks that took.
  int RunToTheEnd() {
    int ticks = 0;
    // The cap keeps a job that never goes idle from hanging the test; the returned count is then
    // 100000 and the caller's expectation fails.
    while (job_.State() != JobState::Idle && ticks < 100000) {
      job_.HandleTick();
      ++ticks;
    }
    return ticks;
  }

  TempDir dir_;
  // Wraps the real file system; faults are set per path through FaultsFor and stay until reset.
  FaultyFileSystem faulty_{SystemFileSystem()};
  std::string input_name_, output_name_;
  RecordingWindow window_;
  ConversionJob job_;
};

TEST_F(ConversionJobTest, OneConversionFromStartToFinish) {
  WriteBytes(In(), "!!> IDENT(1),PRE(A)\r\n!!> IDENT(2)\r\n\tx = 1  \r\n");
  Name(In(), Out());

  job_.StartConversion();
  EXPECT_EQ(job_.State(), JobState::Running);
  EXPECT_EQ(job_.TotalLines(), 3);
  EXPECT_EQ(window_.Take(), (Requests{"running look", "timer 1"}));

  job_.HandleTick();
  EXPECT_EQ(job_.State(), JobState::Finished);
  // Three lines fit in one tick, and each whole-percent step is redisplayed: 100*1/3 = 33, 100*2/3
  // = 66, 3/3 = 100. The timer is set to 0 while the slice runs and back to 1 after.
  EXPECT_EQ(window_.Take(),
            (Requests{"timer 0", "progress 33", "progress 66", "progress 100", "timer 1"}));
  EXPECT_EQ(job_.LinesDone(), 3) << "the dropped IDENT line counts too";

  job_.HandleTick();
  EXPECT_EQ(job_.State(), JobState::Idle);
  EXPECT_EQ(window_.Take(), (Requests{"timer 0", "idle look"}));
  // The IDENT item is cut from the first line, the "!!> IDENT(2)" line is dropped whole, the tab
  // becomes eight spaces and the trailing spaces go.
  EXPECT_EQ(ReadBytes(Out()), "!!> PRE(A)\r\n        x = 1\r\n");
  EXPECT_EQ(input_name_, In()) << "the job never changes the names";

  job_.HandleTick();
  EXPECT_EQ(window_.Take(), Requests{}) << "a tick while idle changes nothing";
}

TEST_F(ConversionJobTest, OneLineGoesStraightTo100) {
  WriteBytes(In(), "only\r\n");
  Name(In(), Out());
  job_.StartConversion();
  window_.Take();
  job_.HandleTick();
  EXPECT_EQ(window_.Take(), (Requests{"timer 0", "progress 100", "timer 1"}));
}

TEST_F(ConversionJobTest, AnEmptyInputGivesAnEmptyOutput) {
  WriteBytes(In(), "");
  WriteBytes(Out(), "stale\r\n");
  Name(In(), Out());
  job_.StartConversion();
  EXPECT_EQ(job_.TotalLines(), 0);
  EXPECT_EQ(window_.Take(), (Requests{"running look", "timer 1"}));
  job_.HandleTick();
  EXPECT_EQ(job_.State(), JobState::Finished);
  // With a total of 0 the percent stays at 0 and never changes, so no progress request appears;
  // the stale output is still emptied.
  EXPECT_EQ(window_.Take(), (Requests{"timer 0", "timer 1"})) << "the bar stays at 0";
  job_.HandleTick();
  EXPECT_EQ(window_.Take(), (Requests{"timer 0", "idle look"}));
  EXPECT_EQ(ReadBytes(Out()), "");
}

// Each tick reads at most 100 lines, the failing read counted; the finish
// comes on the tick after the input ended.
TEST_F(ConversionJobTest, TicksTakenBySize) {
  // With 100 reads per tick and one extra read that finds the end, L lines take ceil((L+1)/100)
  // reading ticks plus one finishing tick: 99 lines is 100 reads, so 1+1 = 2; 100 lines is 101
  // reads, so 2+1 = 3; 200 lines gives 3+1 = 4.
  const struct {
    int lines;
    int ticks;
  } cases[] = {{0, 2}, {1, 2}, {99, 2}, {100, 3}, {101, 3}, {199, 3}, {200, 4}, {250, 4}};
  for (const auto& c : cases) {
    WriteBytes(In(), Lines(c.lines));
    Name(In(), Out());
    // The same fixture job is restarted for each case, so an idle job must accept a new start.
    job_.StartConversion();
    ASSERT_EQ(job_.State(), JobState::Running);
    EXPECT_EQ(RunToTheEnd(), c.ticks) << c.lines << " lines";
    EXPECT_EQ(ReadBytes(Out()), Lines(c.lines));
  }
}

TEST_F(ConversionJobTest, TheBarMovesOnlyOnWholePercents) {
  WriteBytes(In(), Lines(1234));
  Name(In(), Out());
  job_.StartConversion();
  window_.Take();
  RunToTheEnd();
  int last = 0, redisplays = 0;
  for (const std::string& request : window_.Take()) {
    // rfind at position 0 is a starts-with test; 9 is the length of "progress ".
    if (request.rfind("progress ", 0) != 0) continue;
    const int percent = std::stoi(request.substr(9));
    EXPECT_GT(percent, last);
    last = percent;
    ++redisplays;
  }
  EXPECT_EQ(last, 100);
  // Strictly increasing, ending at 100, with exactly 100 entries: each percent from 1 to 100 is
  // shown once, none twice and none skipped.
  EXPECT_EQ(redisplays, 100);
}

TEST(ProgressPercent, RoundsDownWithoutOverflow) {
  // The largest 32-bit int: 100*(LARGEST-1) does not fit in 32 bits, so these cases catch a
  // product taken at that width. The results round down (199/200 gives 99, LARGEST/2 of LARGEST
  // gives 49); a total of 0 gives 0 and done beyond total gives 100.
  constexpr std::int64_t LARGEST = 2147483647;
  const struct {
    std::int64_t done, total;
    int percent;
  } cases[] = {{0, 0, 0},
               {5, 0, 0},
               {1, 3, 33},
               {2, 3, 66},
               {3, 3, 100},
               {1, 1, 100},
               {4, 3, 100},
               {199, 200, 99},
               {1, LARGEST, 0},
               {LARGEST - 1, LARGEST, 99},
               {LARGEST, LARGEST, 100},
               {LARGEST / 2, LARGEST, 49}};
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
  }
}

TEST_F(ConversionJobTest, FailedStartsShowTheirMessageAndStayIdle) {
  WriteBytes(In(), "text\r\n");
  const std::string read_only = dir_.File("read-only.txa");
  WriteBytes(read_only, "text\r\n");
  fs::permissions(read_only, fs::perms::owner_read);
  const std::string missing_folder = dir_.File("nowhere/x.txa");
  // A missing input has its own message; every other open failure uses this generic text with the
  // code and the path. Converting a file onto itself is refused like a read-only output, because
  // the open input denies writing to others.
  const std::string generic = "message Convert file: An unexpected Error: ";

  const struct {
    std::string input, output, message;
  } cases[] = {
      {dir_.File("missing.txa"), Out(), "message Convert file: File not found!"},
      {missing_folder, Out(), generic + "3 occured,|opening: " + missing_folder + "!"},
      {read_only, Out(), generic + "5 occured,|opening: " + read_only + "!"},
      {In(), missing_folder, generic + "3 occured,|opening: " + missing_folder + "!"},
      {In(), In(), generic + "5 occured,|opening: " + In() + "!"},
      {In(), read_only, generic + "5 occured,|opening: " + read_only + "!"},
  };
  for (const auto& c : cases) {
    Name(c.input, c.output);
    job_.StartConversion();
    EXPECT_EQ(job_.State(), JobState::Idle);
    EXPECT_EQ(window_.Take(), Requests{c.message}) << c.input << " -> " << c.output;
  }
  EXPECT_FALSE(fs::exists(Out())) << "a failed input open touches no output";
  EXPECT_EQ(ReadBytes(In()), "text\r\n") << "converting onto itself leaves the file";
  EXPECT_EQ(ReadBytes(read_only), "text\r\n")
      << "a read-only output is neither emptied nor removed";

  // Nothing is left open: the next start behaves like a first one.
  Name(In(), Out());
  job_.StartConversion();
  EXPECT_EQ(job_.State(), JobState::Running);
  RunToTheEnd();
  EXPECT_EQ(ReadBytes(Out()), "text\r\n");
}

TEST_F(ConversionJobTest, AFailedCreateKeepsAStaleOutputAsItWas) {
  WriteBytes(In(), "new\r\n");
  WriteBytes(Out(), "stale\r\n");
  // Create is made to fail on the output; the stale contents must survive, and opening the input
  // with writing denied then succeeds only if the job released it.
  faulty_.FaultsFor(Out()).create = ERR_ACCESS_DENIED;
  Name(In(), Out());
  job_.StartConversion();
  EXPECT_EQ(job_.State(), JobState::Idle);
  EXPECT_EQ(
      window_.Take(),
      Requests{"message Convert file: An unexpected Error: 5 occured,|opening: " + Out() + "!"});
  EXPECT_EQ(ReadBytes(Out()), "stale\r\n");
  const std::string input_path = In();
  LineFile input(SystemFileSystem(), input_path);
  EXPECT_EQ(input.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS) << "the input was closed";
}

TEST_F(ConversionJobTest, AFailedOutputOpenRemovesTheCreatedFile) {
  WriteBytes(In(), "new\r\n");
  // Here Create succeeds and the following Open fails with 24, so the job must remove the file it
  // just created.
  faulty_.FaultsFor(Out()).open = 24;
  Name(In(), Out());
  job_.StartConversion();
  EXPECT_EQ(job_.State(), JobState::Idle);
  EXPECT_EQ(
      window_.Take(),
      Requests{"message Convert file: An unexpected Error: 24 occured,|opening: " + Out() + "!"});
  EXPECT_FALSE(fs::exists(Out()));
  const std::string input_path = In();
  LineFile input(SystemFileSystem(), input_path);
  EXPECT_EQ(input.Open(MODE_READ_WRITE_DENY_WRITE), SUCCESS) << "the input was closed";
}

// The removal after a failed output open takes only the file that the job's
// own Create made, as the job finds it then: a file that was there already,
// or one that another run has written or put in its place meanwhile, stays.
TEST_F(ConversionJobTest, AFailedOutputOpenRemovesNothingButTheFileItsCreateMade) {
  struct Case {
    const char* what;
    const char* earlier;  // the output before the start; nullptr: none
    void (*meanwhile)(const std::string& output);
    const char* left;  // what the output holds afterwards
  };
  const Case cases[] = {
      {"an earlier output, emptied by the create", "stale\r\n", nullptr, ""},
      {"the created file, written by another run", nullptr,
       [](const std::string& output) { WriteBytes(output, "another run's\r\n"); },
       "another run's\r\n"},
      {"another file put in the created file's place", nullptr,
       [](const std::string& output) {
         WriteBytes(output + ".other", "");
         fs::rename(output + ".other", output);
       },
       ""},
  };
  WriteBytes(In(), "new\r\n");
  Name(In(), Out());
  for (const Case& c : cases) {
    fs::remove(Out());
    if (c.earlier != nullptr) WriteBytes(Out(), c.earlier);
    const std::string output = Out();
    // before_open runs between the job's Create and its failing Open, which is when each case's
    // meanwhile acts; c and output are captured by reference and outlive the start.
    faulty_.FaultsFor(Out()) = {.open = 24, .before_open = [&c, &output] {
                                  if (c.meanwhile != nullptr) c.meanwhile(output);
                                }};
    job_.StartConversion();
    EXPECT_EQ(job_.State(), JobState::Idle) << c.what;
    window_.Take();
    // Each case expects the output kept: an earlier file only emptied, the created file written by
    // another run, or a different empty file renamed into its place.
    ASSERT_TRUE(fs::exists(Out())) << c.what;
    EXPECT_EQ(ReadBytes(Out()), c.left) << c.what;
  }
}

TEST_F(ConversionJobTest, ANewOutputNameDuringTheRunDoesNotAffectIt) {
  WriteBytes(In(), Lines(250));
  Name(In(), Out());
  job_.StartConversion();
  job_.HandleTick();
  // Changed after the first tick, when the output is already open under the old name.
  output_name_ = dir_.File("other.txa");
  RunToTheEnd();
  EXPECT_EQ(ReadBytes(Out()), Lines(250));
  EXPECT_FALSE(fs::exists(dir_.File("other.txa")));
}

TEST_F(ConversionJobTest, AnAbandonedJobLeavesWholeSlices) {
  WriteBytes(In(), Lines(1000));
  Name(In(), Out());
  {
    // A job of its own, destroyed after three ticks without finishing; the output must then hold
    // exactly 300 whole lines, three slices of 100, with no partial line.
    ConversionJob job(SystemFileSystem(), input_name_, output_name_, window_);
    job.StartConversion();
    for (int tick = 0; tick < 3; ++tick) job.HandleTick();
  }
  EXPECT_EQ(ReadBytes(Out()), Lines(300));
}

// Lost lines are never reported as a finished conversion.
TEST_F(ConversionJobTest, WriteFailuresAreReportedWhenTheJobFinishes) {
  const std::string writing =
      "message Convert file: An unexpected Error: 5 occured,|writing: " + Out() + "!";
  const struct {
    const char* what;
    FileOffset write_limit;
    ResultCode commit;
  } cases[] = {
      {"disk full during the run", 15000, SUCCESS},
      {"disk full at the last flush", 20800, SUCCESS},
      {"commit fails", testing::FileFaults{}.write_limit, 5},
  };
  for (const auto& c : cases) {
    // The flush points place the limits: 15000 lies between the two flushes, 20800 after the
    // second but before the 20890th byte. The commit case keeps the default limit and fails only
    // the commit, with 5.
    WriteBytes(In(), Lines(2000));  // 20890 bytes, flushed at about 10000 and 20000
    auto& faults = faulty_.FaultsFor(Out());
    faults.write_limit = c.write_limit;
    faults.commit = c.commit;
    Name(In(), Out());
    job_.StartConversion();
    window_.Take();
    RunToTheEnd();
    Requests requests = window_.Take();
    ASSERT_GE(requests.size(), 2u) << c.what;
    // The write failure comes second to last, just before the idle look, and only after all 2000
    // lines are done.
    EXPECT_EQ(requests[requests.size() - 2], writing) << c.what;
    EXPECT_EQ(requests.back(), "idle look") << c.what;
    EXPECT_EQ(job_.LinesDone(), 2000) << c.what << ": the conversion goes on to the end";
    const std::string written = ReadBytes(Out());
    // Whatever did get written must be an exact prefix of the expected output.
    EXPECT_EQ(written, Lines(2000).substr(0, written.size())) << c.what << ": no gaps, no garbage";
    // Resets the faults through the reference, so the next case starts unfaulted.
    faults = {};
  }
}

TEST_F(ConversionJobTest, AReadErrorIsReportedWhenTheJobFinishes) {
  WriteBytes(In(), Lines(5000));
  // The read fails partway into the 56890-byte input with 121; the message says "reading" and
  // names the input.
  faulty_.FaultsFor(In()).read_limit = 30000;
  faulty_.FaultsFor(In()).read_error = 121;
  Name(In(), Out());
  job_.StartConversion();
  ASSERT_EQ(job_.State(), JobState::Running);
  window_.Take();
  RunToTheEnd();
  const Requests requests = window_.Take();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[requests.size() - 2],
            "message Convert file: An unexpected Error: 121 occured,|reading: " + In() + "!");
  const std::string written = ReadBytes(Out());
  EXPECT_EQ(written, Lines(5000).substr(0, written.size()));
}

}  // namespace
}  // namespace identstrip

namespace identstrip {
namespace {

// Notes how many lines were done at every redisplay of the bar.
class ProgressLog final : public JobWindow {
 public:
  void ShowMessage(std::string_view, std::string_view) override {}
  void ShowRunningLook() override {}
  void ShowIdleLook() override {}
  void SetTimerPeriod(int) override {}
  // Records the lines done and the shown percent at each redisplay, reading them through the job
  // pointer.
  void RedisplayProgress() override { shown.emplace_back(job->LinesDone(), job->ShownPercent()); }
  const ConversionJob* job = nullptr;
  std::vector<std::pair<std::int64_t, int>> shown;
};

TEST(ConversionJobProgress, RedisplaysAtTheLineThatReachesEachPercent) {
  TempDir dir;
  const std::string in = dir.File("in.txa"), out = dir.File("out.txa");
  for (const int total : {1, 2, 3, 7, 99, 100, 101, 150, 299, 1234}) {
    WriteBytes(in, Lines(total));
    ProgressLog window;
    ConversionJob job(SystemFileSystem(), in, out, window);
    // Set after construction, because the job needs the window before the window can know the job.
    window.job = &job;
    job.StartConversion();
    while (job.State() != JobState::Idle) job.HandleTick();

    std::vector<std::pair<std::int64_t, int>> expected;
    int last = 0;
    for (std::int64_t done = 1; done <= total; ++done) {
      const int percent = static_cast<int>(100 * done / total);
      if (percent != last) expected.emplace_back(done, percent);
      last = percent;
    }
    EXPECT_EQ(window.shown, expected) << total << " lines";
  }
}

}  // namespace
}  // namespace identstrip
