// What only the Win32 entries show of their capacity: the units Windows
// counts a path in, the EDIT control's own limit, Shift+Insert and a paste
// of several lines. The entries' rules themselves are the behaviour suite's.
#include <string>
#include <string_view>
#include <vector>

#include "tests/ui/win32/win32_window_fixture.h"

namespace identstrip::ui {
namespace {

class Win32EntryLimitTest : public Win32WindowTest, public ::testing::WithParamInterface<int> {
 protected:
  HWND Edited() {
    OpenActive();
    window_->Focus(GetParam());
    return Control(GetParam());
  }

  // Fills the entry as typing would, without typing every character.
  void Fill(HWND entry, const std::string& text) {
    SetWindowTextA(entry, text.c_str());
    SendMessageA(entry, EM_SETSEL, text.size(), text.size());
  }

  void Paste(HWND entry, const std::string& text) {
    testing::SetClipboardText(entry, text);
    testing::PressKeys({VK_CONTROL, 'V'});
    Events(40);
  }

  std::string Text(HWND entry) {
    char text[600] = {};
    GetWindowTextA(entry, text, sizeof(text));
    return text;
  }
};

// The EDIT control's own limit is the capacity too, for what reaches it by
// ways no message of ours sees.
TEST_P(Win32EntryLimitTest, TheControlsOwnLimitIsTheCapacity) {
  HWND entry = Edited();
  EXPECT_EQ(SendMessageA(entry, EM_GETLIMITTEXT, 0, 0), 254);
}

// Characters as the keyboard of another language sends them, one UTF-16 unit
// per key event.
void TypeUnits(std::wstring_view units) {
  std::vector<INPUT> inputs;
  for (const wchar_t unit : units) {
    for (const DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE | up;
      inputs.push_back(input);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The limit counts UTF-16 units, as Windows counts a path; a character beyond
// the BMP takes two and goes in whole or not at all; the variable gets UTF-8.
TEST_P(Win32EntryLimitTest, CountsUnitsAsWindowsCountsAPathAndKeepsCharactersWhole) {
  HWND entry = Edited();
  const std::wstring start = std::wstring(252, L'a') + L"\u65E5";  // 253 units
  SetWindowTextW(entry, start.c_str());
  SendMessageW(entry, EM_SETSEL, start.size(), start.size());
  SendMessageW(entry, EM_SETMODIFY, TRUE, 0);
  TypeUnits(L"\xD834\xDD1E");  // U+1D11E would be units 254 and 255
  Events(30);
  const auto shown = [entry] {
    wchar_t text[600] = {};
    GetWindowTextW(entry, text, 600);
    return std::wstring(text);
  };
  EXPECT_EQ(shown(), start);
  EXPECT_EQ(win32_->BeepCount(), 1);
  TypeUnits(L"\u672C");
  Events(30);
  EXPECT_EQ(shown(), start + L"\u672C");
  EXPECT_EQ(win32_->BeepCount(), 1);

  testing::PressKey(VK_TAB);
  Events(30);
  std::string& variable = GetParam() == OLDFILENAME ? input_name_ : output_name_;
  EXPECT_EQ(variable, std::string(252, 'a') + "\xE6\x97\xA5\xE6\x9C\xAC");

  // A longer name shows whole, its pair included.
  variable = std::string(253, 'a') + "\xF0\x9D\x84\x9E";
  window_->Redisplay(GetParam());
  EXPECT_EQ(shown(), std::wstring(253, L'a') + L"\xD834\xDD1E");
}

// Shift+Insert pastes without a WM_PASTE of its own; it is refused whole
// all the same.
TEST_P(Win32EntryLimitTest, ShiftInsertIsAPasteRefusedWholeToo) {
  HWND entry = Edited();
  Fill(entry, std::string(250, 'a'));
  testing::SetClipboardText(entry, "12345");
  testing::PressKeys({VK_SHIFT, VK_INSERT});
  Events(40);
  EXPECT_EQ(Text(entry), std::string(250, 'a'));
  EXPECT_EQ(win32_->BeepCount(), 1);
  testing::SetClipboardText(entry, "1234");
  testing::PressKeys({VK_SHIFT, VK_INSERT});
  Events(40);
  EXPECT_EQ(Text(entry), std::string(250, 'a') + "1234");
  EXPECT_EQ(win32_->BeepCount(), 1);
}

TEST_P(Win32EntryLimitTest, APasteTakesTheFirstLineOnly) {
  HWND entry = Edited();
  Fill(entry, std::string(250, 'a'));
  Paste(entry, "1234\r\nmore text on the second line");
  EXPECT_EQ(Text(entry), std::string(250, 'a') + "1234");
  EXPECT_EQ(win32_->BeepCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothEntries, Win32EntryLimitTest,
                         ::testing::Values(OLDFILENAME, NEWFILENAME),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == OLDFILENAME ? "OldFilename" : "NewFilename";
                         });

}  // namespace
}  // namespace identstrip::ui
