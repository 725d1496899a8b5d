// The system's open-file dialog and message box as the window shows them:
// the dialog's options, and both dialogs driven while they are open.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "conversion/win32/utf16.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/win32/win32_window_fixture.h"
#include "ui/toolkit/win32/win32_dialogs.h"

namespace identstrip::ui {
namespace {

using win32::OpenFileDialogSetup;

TEST(OpenFileDialogSetupTest, ShowsTheRequestWithTheProgramsOptions) {
  // A made-up handle: the test only compares it, and no dialog is shown.
  const HWND owner = reinterpret_cast<HWND>(0x1234);
  OpenFileDialogSetup setup(owner, {"Choose an Input TXD/TXA Clarion Text File",
                                    {{"TXD/A", "*.tx?"}, {"All Files", "*.*"}},
                                    "C:\\Apps",
                                    "Sales.txd"});
  const OPENFILENAMEW& fields = setup.Fields();
  EXPECT_EQ(fields.hwndOwner, owner);
  EXPECT_STREQ(fields.lpstrTitle, L"Choose an Input TXD/TXA Clarion Text File");
  // Each name and pattern ends in a NUL and the list ends with an empty string; std::size counts
  // the literal's own terminator, so the closing double NUL is compared too.
  constexpr wchar_t TYPES[] = L"TXD/A\0*.tx?\0All Files\0*.*\0";  // and the array's own "\0"
  EXPECT_EQ(std::wstring(fields.lpstrFilter, std::size(TYPES)),
            std::wstring(TYPES, std::size(TYPES)));
  EXPECT_EQ(fields.nFilterIndex, 1u) << "the first type selected";
  EXPECT_STREQ(fields.lpstrInitialDir, L"C:\\Apps");
  EXPECT_STREQ(fields.lpstrFile, L"Sales.txd");
  // 260 units, terminator included, so a name keeps at most 259 units.
  EXPECT_EQ(fields.nMaxFile, 260u);
  EXPECT_EQ(fields.lpstrDefExt, nullptr) << "no default extension";
  EXPECT_EQ(fields.Flags, static_cast<DWORD>(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                                             OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_SHAREAWARE));
  EXPECT_FALSE(fields.Flags & OFN_ALLOWMULTISELECT);
}

// The buffer counts UTF-16 units, as Windows counts a path, and a name is
// cut between two characters, never inside one.
TEST(OpenFileDialogSetupTest, AnInitialNameFillsTheBufferAtMost) {
  // With 300 n only 259 are kept; 257 n plus the two-unit clef fills 259 exactly and drops the
  // last n; 258 n plus the clef would need 260, so the whole clef goes rather than half of it.
  const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E, two units
  const struct {
    std::string initial;
    std::string kept;
  } cases[] = {
      {std::string(300, 'n'), std::string(259, 'n')},
      {std::string(257, 'n') + clef + "n", std::string(257, 'n') + clef},
      {std::string(258, 'n') + clef, std::string(258, 'n')},
      {std::string(100, 'n') + "\xE6\x97\xA5\xE6\x9C\xAC.txd",
       std::string(100, 'n') + "\xE6\x97\xA5\xE6\x9C\xAC.txd"},
  };
  for (const auto& one : cases) {
    OpenFileDialogSetup setup(nullptr, {"Choose", {}, "", one.initial});
    EXPECT_EQ(setup.Name(), one.kept) << one.initial.size();
    // An empty directory and no types give null pointers, not empty strings.
    EXPECT_EQ(setup.Fields().lpstrInitialDir, nullptr);
    EXPECT_EQ(setup.Fields().lpstrFilter, nullptr);
  }
}

// Acts on a dialog of this thread from a timer that runs inside the
// dialog's own message loop.
std::function<bool()> while_open;

// Runs every 50 ms until the action returns true; false means not yet, so the next tick tries
// again.
void CALLBACK ActWhileOpen(HWND, UINT, UINT_PTR timer, DWORD) {
  if (while_open && while_open()) {
    KillTimer(nullptr, timer);
    while_open = nullptr;
  }
}

void WhenOpen(std::function<bool()> act) {
  while_open = std::move(act);
  SetTimer(nullptr, 0, 50, ActWhileOpen);
}

// The explorer-style dialog's file name box (cmb13, or edt1 in older forms).
void TypeFileName(HWND dialog, const std::string& name) {
  // Sets both ids; in the form that lacks one of them, that call has no box to fill.
  for (int box : {0x47c, 0x480}) SetDlgItemTextW(dialog, box, WideText(name).c_str());
}

constexpr char TITLE[] = "Choose an Input TXD/TXA Clarion Text File";

class DialogsTest : public Win32WindowTest {
 protected:
  OpenFileRequest Request() const {
    // Starts in this test's own temporary directory, with no initial name.
    return {TITLE, {{"TXD/A", "*.tx?"}, {"All Files", "*.*"}}, dir_.Path().string(), ""};
  }

  identstrip::testing::TempDir dir_;
};

TEST_F(DialogsTest, TheChooserIsModalToTheWindowAndACancelReturnsNothing) {
  OpenActive();
  HWND owner = nullptr;
  bool window_enabled = true;
  WhenOpen([&] {
    HWND dialog = FindWindowA(nullptr, TITLE);
    if (dialog == nullptr) return false;
    owner = GetWindow(dialog, GW_OWNER);
    // Read inside the dialog's loop, while the dialog is still open.
    window_enabled = IsWindowEnabled(Top()) != 0;
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  EXPECT_EQ(window_->RunOpenFileDialog(Request()), std::nullopt);
  EXPECT_EQ(owner, Top());
  EXPECT_FALSE(window_enabled);
}

TEST_F(DialogsTest, TheChooserReturnsTheFullPathOfAnExistingFile) {
  OpenActive();
  const std::string file = dir_.File("Sales.txd");
  // The file must exist, since the dialog is set up with OFN_FILEMUSTEXIST.
  std::ofstream(file) << "text\r\n";
  WhenOpen([&] {
    HWND dialog = FindWindowA(nullptr, TITLE);
    if (dialog == nullptr) return false;
    TypeFileName(dialog, "Sales.txd");
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return true;
  });
  const auto chosen = window_->RunOpenFileDialog(Request());
  ASSERT_TRUE(chosen.has_value());
  // equivalent compares the files themselves, so differences of letter case or short forms of
  // names do not matter.
  EXPECT_TRUE(std::filesystem::equivalent(*chosen, file)) << *chosen;
}

// A name outside the ANSI code page comes back as the file's own, not as
// the look-alike beside it that the code page would make of it.
TEST_F(DialogsTest, TheChooserReturnsANameOutsideTheCodePageAsItIs) {
  OpenActive();
  const std::string full_width =
      "\xEF\xBD\x86\xEF\xBD\x95\xEF\xBD\x8C\xEF\xBD\x8C.txd";  // ｆｕｌｌ
  std::ofstream(dir_.Path() / "full.txd") << "look-alike\r\n";
  const auto path_of = [](const std::string& utf8) {
    // Built from a u8string so the bytes are read as UTF-8 rather than through the ANSI code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  };
  std::ofstream(dir_.Path() / path_of(full_width)) << "text\r\n";
  WhenOpen([&] {
    HWND dialog = FindWindowA(nullptr, TITLE);
    if (dialog == nullptr) return false;
    TypeFileName(dialog, full_width);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return true;
  });
  const auto chosen = window_->RunOpenFileDialog(Request());
  ASSERT_TRUE(chosen.has_value());
  EXPECT_TRUE(chosen->ends_with("\\" + full_width)) << *chosen;
  EXPECT_TRUE(std::filesystem::equivalent(path_of(*chosen), dir_.Path() / path_of(full_width)));
}

TEST_F(DialogsTest, TheChooserRefusesAFileThatDoesNotExistAndStaysOpen) {
  OpenActive();
  int step = 0;
  bool refused = false;
  WhenOpen([&] {
    HWND dialog = FindWindowA(nullptr, TITLE);
    if (dialog == nullptr) return false;
    // On the first tick the missing name is entered and OK posted; on later ticks the dialog's
    // complaint box is searched for.
    if (step == 0) {
      TypeFileName(dialog, "Missing.txd");
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      step = 1;
      return false;
    }
    // The dialog tells the user in a box of its own, owned by the dialog.
    HWND box = nullptr;
    // Walks all top-level windows and keeps the last visible one owned by the dialog.
    for (HWND top = GetTopWindow(nullptr); top != nullptr; top = GetWindow(top, GW_HWNDNEXT)) {
      if (GetWindow(top, GW_OWNER) == dialog && IsWindowVisible(top)) box = top;
    }
    if (box == nullptr) return false;
    refused = true;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // The box is dismissed first, and the dialog is then cancelled so RunOpenFileDialog returns.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  EXPECT_EQ(window_->RunOpenFileDialog(Request()), std::nullopt);
  EXPECT_TRUE(refused);
}

TEST_F(DialogsTest, TheMessageBoxShowsTheStopIconTheTextAndOneOkButton) {
  OpenActive();
  std::vector<std::string> buttons;
  std::string text;
  bool has_icon = false;
  HWND owner = nullptr;
  WhenOpen([&] {
    HWND box = FindWindowA(nullptr, "Convert file");
    if (box == nullptr) return false;
    owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      char name[64] = {};
      wchar_t shown[256] = {};
      GetClassNameA(child, name, sizeof(name));
      GetWindowTextW(child, shown, std::size(shown));
      const auto style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
      // Only visible buttons count, so the list is what the user sees.
      if (lstrcmpiA(name, "Button") == 0 && IsWindowVisible(child)) {
        buttons.push_back(Utf8FromWide(shown));
      }
      if (lstrcmpiA(name, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) has_icon = true;
      // The icon's Static has no text, so the text is taken from the last Static that has some.
      if (lstrcmpiA(name, "Static") == 0 && shown[0] != L'\0') text = Utf8FromWide(shown);
    }
    PostMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return true;
  });
  // A name outside the ANSI code page shows as it is.
  const std::string shown = "An unexpected Error: 3 occured,\r\nopening: C:\\\xE6\x97\xA5.txd!";
  window_->RunStopMessageBox(shown, "Convert file");
  EXPECT_EQ(owner, Top());
  EXPECT_EQ(text, shown);
  EXPECT_TRUE(has_icon);
  EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
  // The stop icon is part of the style constant the window uses, not only of what was shown.
  EXPECT_EQ(win32::STOP_MESSAGE_STYLE & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
}

}  // namespace
}  // namespace identstrip::ui
