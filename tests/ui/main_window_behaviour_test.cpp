// The program's main window on each backend's real window, for the rules
// where the program and the entries meet: a name that does not fit an entry
// is never cut into another file's name, whether it comes from the command
// line, a drop or the chooser.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "conversion/file_system.h"
#include "conversion/path_length.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/backend_driver.h"
#include "ui/main_window.h"
#include "ui/main_window_definition.h"
#include "ui/standard_dialogs.h"

namespace identstrip::ui::testing {
namespace {

// A private event of the harness's own, which the program passes over.
constexpr int NEXT_STEP_EVENT = 4000;

using Step = std::function<void(Window&)>;
using Messages = std::vector<std::pair<std::string, std::string>>;

// The backend's window as the program sees it, with the user's steps run
// between its events: each once the program has handled every event the
// step before caused (the backend's actions queue their events before they
// return). The modal dialogs are scripted: the chooser answers from a list,
// the message box is recorded.
class ScriptedWindow final : public Window {
 public:
  ScriptedWindow(std::unique_ptr<Window> real, std::deque<Step> steps,
                 std::deque<std::string> chooser_answers, Messages& messages)
      : real_(std::move(real)),
        steps_(std::move(steps)),
        answers_(std::move(chooser_answers)),
        messages_(messages) {}

  void Open() override { real_->Open(); }
  void Close() override { real_->Close(); }
  void Redisplay(int control) override { real_->Redisplay(control); }
  void RedisplayAll() override { real_->RedisplayAll(); }
  void Focus(int control) override { real_->Focus(control); }
  int FocusedControl() const override { return real_->FocusedControl(); }
  void SetEnabled(int control, bool enabled) override { real_->SetEnabled(control, enabled); }
  void SetVisible(int control, bool visible) override { real_->SetVisible(control, visible); }
  void SetTimerPeriod(int hundredths) override { real_->SetTimerPeriod(hundredths); }
  void SetDropsAccepted(bool accepted) override { real_->SetDropsAccepted(accepted); }
  void Post(int private_number) override { real_->Post(private_number); }

  Event NextEvent() override {
    if (!started_) {
      started_ = true;
      real_->Post(NEXT_STEP_EVENT);
    }
    for (;;) {
      const Event event = real_->NextEvent();
      if (event.kind != EventKind::Private || event.private_number != NEXT_STEP_EVENT) {
        return event;
      }
      if (steps_.empty()) return {EventKind::CloseRequest};
      const Step step = std::move(steps_.front());
      steps_.pop_front();
      step(*real_);
      real_->Post(NEXT_STEP_EVENT);
    }
  }

  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest&) override {
    if (answers_.empty()) return std::nullopt;
    std::string answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }

  void RunStopMessageBox(std::string_view text, std::string_view caption) override {
    messages_.emplace_back(text, caption);
  }

 private:
  std::unique_ptr<Window> real_;
  std::deque<Step> steps_;
  std::deque<std::string> answers_;
  Messages& messages_;
  bool started_ = false;
};

class ScriptedToolkit final : public Toolkit {
 public:
  ScriptedToolkit(Toolkit& real, std::deque<Step> steps, std::deque<std::string> answers)
      : real_(real), steps_(std::move(steps)), answers_(std::move(answers)) {}

  std::unique_ptr<Window> CreateWindow(const WindowDefinition& definition,
                                       std::span<const BoundVariable> variables) override {
    auto real = real_.CreateWindow(definition, variables);
    if (!real) return nullptr;
    return std::make_unique<ScriptedWindow>(std::move(real), std::move(steps_), std::move(answers_),
                                            messages);
  }

  // The message boxes the program showed, which outlive its window.
  Messages messages;

 private:
  Toolkit& real_;
  std::deque<Step> steps_;
  std::deque<std::string> answers_;
};

// A file of exactly `length` characters, as the system counts a path, named
// `name` in a folder of its own below `dir`, holding `bytes`.
std::string FileOfLength(const identstrip::testing::TempDir& dir, std::size_t length,
                         const std::string& name, std::string_view bytes = "TXD\r\n") {
  const std::size_t base = PathLength(dir.Path().string());
  const std::size_t folder_length = length - base - 2 - name.size();
  const std::filesystem::path folder = dir.Path() / std::string(folder_length, 'd');
  std::filesystem::create_directories(folder);
  const std::string path = (folder / name).string();
  identstrip::testing::WriteBytes(path, bytes);
  EXPECT_EQ(PathLength(path), length);
  return path;
}

class MainWindowOnBackendTest : public ::testing::Test {
 protected:
  std::string Shown(Window& window, int control) { return backend_.Shown(window, control); }

  // Runs the program's window until the steps are done; returns the messages shown.
  Messages Run(std::string_view opened_file, std::deque<Step> steps,
               std::deque<std::string> answers = {}) {
    ScriptedToolkit toolkit(backend_.UsedToolkit(), std::move(steps), std::move(answers));
    FileSystem& file_system = SystemFileSystem();
    EXPECT_TRUE(RunMainWindow(
        toolkit, file_system,
        [&](Window& window) { return std::make_unique<StandardDialogs>(window, file_system); },
        opened_file));
    return toolkit.messages;
  }

  BackendDriver& backend_ = Backend();
  identstrip::testing::TempDir dir_;
};

// The input fits with 253 characters; its proposal, "abcdefNI.txa", would
// need 255 and was once cut to "abcdefNI.tx", the name of another file.
TEST_F(MainWindowOnBackendTest, AnOutputNameThatWouldBeCutIsNotProposed) {
  const std::string input = FileOfLength(dir_, 253, "abcdef.txa");
  const std::string unrelated = input.substr(0, input.size() - 10) + "abcdefNI.tx";
  identstrip::testing::WriteBytes(unrelated, "unrelated\r\n");
  const auto messages = Run(
      input, {
                 [&](Window& window) {
                   EXPECT_EQ(Shown(window, OLDFILENAME), input);
                   EXPECT_EQ(Shown(window, NEWFILENAME), "");
                 },
                 [&](Window& window) { backend_.PressByAccessibleAction(window, BUTTON_START); },
                 [&](Window& window) {
                   EXPECT_EQ(window.FocusedControl(), NEWFILENAME) << "the output needs a name";
                 },
             });
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(identstrip::testing::ReadBytes(unrelated), "unrelated\r\n");
}

TEST_F(MainWindowOnBackendTest, APathThatDoesNotFitIsNotTakenAndTheUserIsToldWhy) {
  const std::string fits = FileOfLength(dir_, 250, "Sales.txa");
  const std::string too_long = FileOfLength(dir_, 255, "Other.txa");
  const std::string told =
      "This name is longer than the 254 characters a name can have here, so it was not "
      "taken:\r\n" +
      too_long;
  const auto entries_hold = [&](const std::string& input, const std::string& output) {
    return [&, input, output](Window& window) {
      EXPECT_EQ(Shown(window, OLDFILENAME), input);
      EXPECT_EQ(Shown(window, NEWFILENAME), output);
    };
  };
  const std::string proposal = fits.substr(0, fits.size() - 4) + "NI.txa";
  const auto messages =
      Run(too_long,
          {
              entries_hold("", ""),
              [&](Window& window) { backend_.Drop(window, 0, {fits}); },
              entries_hold(fits, proposal),
              [&](Window& window) { backend_.Drop(window, 0, {too_long}); },
              [&](Window& window) { backend_.Drop(window, NEWFILENAME, {too_long}); },
              [&](Window& window) { backend_.PressByAccessibleAction(window, LOOKUPFILE); },
              [&](Window& window) { backend_.PressByAccessibleAction(window, LOOKUPFILE_2); },
              entries_hold(fits, proposal),
          },
          {too_long, too_long});
  ASSERT_EQ(messages.size(), 5u) << "opened, dropped twice, chosen twice";
  for (const auto& [text, caption] : messages) {
    EXPECT_EQ(text, told);
    EXPECT_EQ(caption, "Convert file");
  }
}

}  // namespace
}  // namespace identstrip::ui::testing
