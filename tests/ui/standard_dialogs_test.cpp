/*
 * Tests the standard dialogs against RecordingWindow, which records every file chooser request and
 * stop message, answers with a scripted path and can run a callback while a dialog is open.
 * SplitFileTypes is checked alone on pipe-separated filters. ChooseFileTest builds a temporary
 * folder holding "sub" and "in.txd", makes it the current directory and checks which folder and
 * name the chooser is offered, what reaches the target and that the current directory survives.
 * ShowMessage tests check how text and caption are rewritten and that the focus returns
 * afterwards.
 */
#include "ui/standard_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/dialog_test_paths.h"
#include "tests/ui/window_stub.h"

namespace identstrip::ui {
namespace {

using testing::CurrentDirectoryGuard;
using testing::MakeFile;
using testing::MakeFolder;

// Descriptions and patterns alternate, separated by '|'.
constexpr std::string_view INPUT_FILTER = "TXD/A|*.tx?|All Files|*.*";

// Records what the dialogs asked of the window and answers as scripted.
class RecordingWindow final : public testing::WindowStub {
 public:
  // while_open runs while the dialog counts as open, so tests can change the directory or the
  // focus mid-dialog; answer nullopt means cancelled.
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override {
    requests.push_back(request);
    if (while_open) while_open();
    return answer;
  }
  void RunStopMessageBox(std::string_view text, std::string_view caption) override {
    messages.push_back({std::string(text), std::string(caption)});
    if (while_open) while_open();
  }
  int FocusedControl() const override { return focused; }
  void Focus(int control) override {
    focused = control;
    focus_calls.push_back(control);
  }

  std::optional<std::string> answer;
  std::function<void()> while_open;
  std::vector<OpenFileRequest> requests;
  std::vector<std::pair<std::string, std::string>> messages;
  // 0 stands for no focused control: GivesTheFocusBack expects no Focus call while it holds.
  int focused = 0;
  std::vector<int> focus_calls;
};

struct FileTypesCase {
  std::string_view filter;
  std::vector<std::pair<std::string, std::string>> types;
};

TEST(SplitFileTypesTest, PairsDescriptionsWithPatterns) {
  // A description without a pattern is dropped, an empty string gives no types, a trailing '|'
  // adds none, and ';' stays inside a pattern.
  const FileTypesCase cases[] = {
      {INPUT_FILTER, {{"TXD/A", "*.tx?"}, {"All Files", "*.*"}}},
      {"TXD|*.txd|All Files|*.*", {{"TXD", "*.txd"}, {"All Files", "*.*"}}},
      {"", {}},
      {"Text|*.txt|Orphan", {{"Text", "*.txt"}}},
      {"Text|*.txt;*.log|", {{"Text", "*.txt;*.log"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> types;
    for (const auto& type : SplitFileTypes(c.filter))
      types.emplace_back(type.description, type.pattern);
    EXPECT_EQ(types, c.types) << c.filter;
  }
}

class ChooseFileTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the guard exists before the current directory is
  // changed to the test folder.
  ChooseFileTest() {
    std::filesystem::current_path(root);
    MakeFolder(dir, "sub");
    MakeFile(dir, "in.txd");
  }

  // The path below the test's folder, written with the system's separator.
  std::string Below(std::string_view relative) const {
    // Below("/sub") is root followed by the separator and "sub"; on Windows each '/' becomes '\'.
    std::string path = root + std::string(relative);
    std::replace(path.begin(), path.end(), '/', file_system.Separator());
    return path;
  }

  identstrip::testing::TempDir dir;
  const std::string root = dir.Path().string();
  CurrentDirectoryGuard guard;
  FileSystem& file_system = SystemFileSystem();
  RecordingWindow window;
  StandardDialogs dialogs{window, file_system};
};

TEST_F(ChooseFileTest, OpensWhereTheTargetPoints) {
  const std::string& cwd = root;
  struct Case {
    std::string target, folder, name;
  };
  // Blank targets open the current directory; an existing folder, given relative or absolute,
  // opens that folder with "/sub/../sub" reduced to "/sub"; a path ending in a separator is kept
  // as a folder even if missing; any file target, existing or not, opens the current directory
  // with the target as the offered name.
  const Case cases[] = {
      {"", cwd, ""},
      {"   ", cwd, ""},
      {"sub", Below("/sub"), ""},
      {Below("/sub"), Below("/sub"), ""},
      {Below("/sub/"), Below("/sub/"), ""},
      {Below("/sub/../sub"), Below("/sub"), ""},
      {Below("/missing/"), Below("/missing/"), ""},
      {Below("/in.txd"), cwd, Below("/in.txd")},
      {"in.txd", cwd, "in.txd"},
      {"new.txd", cwd, "new.txd"},
      {Below("/missing/new.txd"), cwd, Below("/missing/new.txd")},
  };
  for (const auto& c : cases) {
    window.requests.clear();
    std::string target = c.target;
    // With no scripted answer the chooser is cancelled, so ChooseFile returns false and the target
    // must stay as given.
    EXPECT_FALSE(dialogs.ChooseFile("Choose", INPUT_FILTER, target));
    ASSERT_EQ(window.requests.size(), 1u);
    EXPECT_EQ(window.requests[0].initial_folder, c.folder) << "target '" << c.target << "'";
    EXPECT_EQ(window.requests[0].initial_name, c.name) << "target '" << c.target << "'";
    EXPECT_EQ(target, c.target);
  }
}

TEST_F(ChooseFileTest, PassesTitleAndTypes) {
  std::string target;
  dialogs.ChooseFile("Choose an Input TXD/TXA Clarion Text File", INPUT_FILTER, target);
  ASSERT_EQ(window.requests.size(), 1u);
  const OpenFileRequest& request = window.requests[0];
  EXPECT_EQ(request.title, "Choose an Input TXD/TXA Clarion Text File");
  ASSERT_EQ(request.types.size(), 2u);
  EXPECT_EQ(request.types[0].pattern, "*.tx?");
  EXPECT_EQ(request.types[1].description, "All Files");
}

TEST_F(ChooseFileTest, StoresTheChosenPathWholeOrNotAtAll) {
  struct Case {
    std::optional<std::string> answer;
    bool confirmed;
    std::string target;
    bool told = false;
  };
  // path254 is "/" plus 253 characters, exactly 254: the longest answer stored, while one more
  // character is refused with a message.
  const std::string path254 = "/" + std::string(253, 'p');
  const Case cases[] = {
      {"/a/in.txd", true, "/a/in.txd"},
      {path254, true, path254},
      // Cut to fit, the path would name another file: it is not taken, and
      // the user is told why.
      {path254 + "x", false, "old.txd", true},
      {path254 + "xxxxx", false, "old.txd", true},
      {path254 + std::string(300, 'x'), false, "old.txd", true},
      {"", false, "old.txd"},
      {std::nullopt, false, "old.txd"},
  };
  for (const auto& c : cases) {
    // The trace shows the answer's length rather than the long path itself.
    const std::string shown_length = std::to_string(c.answer.value_or("(cancelled)").size());
    SCOPED_TRACE(shown_length);
    window.answer = c.answer;
    window.messages.clear();
    std::string target = "old.txd";
    EXPECT_EQ(dialogs.ChooseFile("Choose", INPUT_FILTER, target), c.confirmed);
    EXPECT_EQ(target, c.target);
    ASSERT_EQ(window.messages.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(window.messages[0].first,
                "This name is longer than the 254 characters a name can have here, so it was "
                "not taken:\r\n" +
                    *c.answer);
      EXPECT_EQ(window.messages[0].second, "Convert file");
    }
  }
}

TEST_F(ChooseFileTest, ATargetTooLongForTheNameBufferIsNotOfferedCut) {
  // Cut to the buffer's 259 characters it would be the name of this file.
  const std::string file = Below("/" + std::string(259 - root.size() - 1, 'n'));
  ASSERT_EQ(file.size(), 259u);
  std::string target = file + "x";
  EXPECT_FALSE(dialogs.ChooseFile("Choose", INPUT_FILTER, target));
  ASSERT_EQ(window.requests.size(), 1u);
  EXPECT_EQ(window.requests[0].initial_name, "");
  target = file;
  dialogs.ChooseFile("Choose", INPUT_FILTER, target);
  ASSERT_EQ(window.requests.size(), 2u);
  EXPECT_EQ(window.requests[1].initial_name, file) << "259 characters fit the buffer";
}

TEST_F(ChooseFileTest, KeepsTheCurrentDirectoryWhateverTheDialogDoes) {
  const std::string elsewhere = MakeFolder(dir, "elsewhere");
  // The callback moves the current directory during every dialog; after each of the six
  // combinations ChooseFile must have put root back.
  window.while_open = [&] { std::filesystem::current_path(elsewhere); };
  for (const std::string target : {"", "sub", "in.txd"}) {
    for (const bool confirmed : {true, false}) {
      window.answer = confirmed ? std::optional<std::string>(Below("/in.txd")) : std::nullopt;
      std::string value = target;
      dialogs.ChooseFile("Choose", INPUT_FILTER, value);
      EXPECT_EQ(std::filesystem::current_path(), root) << "target '" << target << "'";
    }
  }
}

TEST_F(ChooseFileTest, WithoutACurrentDirectoryOffersNoName) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows holds the current directory open: it cannot be removed";
#endif
  const std::string gone = MakeFolder(dir, "gone");
  std::filesystem::current_path(gone);
  // Removing the current directory leaves the process without a valid one; the chooser then gets
  // an empty folder and name, and the target is unchanged.
  std::filesystem::remove(gone);
  std::string target = "in.txd";
  EXPECT_FALSE(dialogs.ChooseFile("Choose", INPUT_FILTER, target));
  ASSERT_EQ(window.requests.size(), 1u);
  EXPECT_EQ(window.requests[0].initial_name, "");
  EXPECT_EQ(window.requests[0].initial_folder, "");
  EXPECT_EQ(target, "in.txd");
}

TEST(ShowMessageTest, TrimsAndBreaksLines) {
  struct Case {
    std::string_view text, caption, shown_text, shown_caption;
  };
  // Each '|' becomes "\r\n", trailing spaces are trimmed from text and caption, and leading or
  // inner spaces are kept, so all-space input becomes empty; ShowMessage returns 1 each time.
  const Case cases[] = {
      {"An unexpected Error: 5 occured,|opening: /a/in.txd!", "Convert file",
       "An unexpected Error: 5 occured,\r\nopening: /a/in.txd!", "Convert file"},
      {"File not found!   ", "Convert file   ", "File not found!", "Convert file"},
      {"one|two|   ", "", "one\r\ntwo\r\n", ""},
      {"kept  |inside", "  lead", "kept  \r\ninside", "  lead"},
      {"   ", "   ", "", ""},
  };
  for (const auto& c : cases) {
    RecordingWindow window;
    StandardDialogs dialogs(window, SystemFileSystem());
    EXPECT_EQ(dialogs.ShowMessage(c.text, c.caption), 1);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].first, c.shown_text);
    EXPECT_EQ(window.messages[0].second, c.shown_caption);
  }
}

TEST(ShowMessageTest, GivesTheFocusBack) {
  RecordingWindow window;
  StandardDialogs dialogs(window, SystemFileSystem());
  // The message clears the focus while open, as a modal box can, so ShowMessage must give control
  // 5 its focus back and must not call Focus when nothing was focused.
  window.while_open = [&] { window.focused = 0; };

  window.focused = 5;
  dialogs.ShowMessage("text", "caption");
  EXPECT_EQ(window.focus_calls, std::vector<int>{5});

  window.focus_calls.clear();
  window.focused = 0;
  dialogs.ShowMessage("text", "caption");
  EXPECT_TRUE(window.focus_calls.empty());
}

}  // namespace
}  // namespace identstrip::ui
