/*
 * Tests the helpers that add a folder to a semicolon-separated path value and take it off again,
 * each returning a PathEdit with the new value and whether it changed. A parameterised suite runs
 * every Case through an add, a second add, a removal and a second removal. Two plain tests cover
 * removal on its own. The helpers are handed NamesFolderForTest to decide which entries are the
 * folder.
 */
#include "packaging/windows/path_entry/path_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cwctype>
#include <ostream>
#include <string>

namespace identstrip::setup {
namespace {

const std::wstring FOLDER = L"C:\\Apps\\identstrip\\bin";

// Names the folder as the helper's own test does, minus the system's
// variable expansion: any case, an optional trailing backslash.
bool NamesFolderForTest(std::wstring_view entry) {
  // Works on a copy so that one trailing backslash can be dropped: "C:\APPS\IDENTSTRIP\BIN\" loses
  // it and then matches FOLDER letter by letter, while "...\bin2" already fails on length.
  std::wstring name(entry);
  if (!name.empty() && name.back() == L'\\') name.pop_back();
  if (name.size() != FOLDER.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::towlower(name[i]) != std::towlower(FOLDER[i])) return false;
  }
  return true;
}

// One parameter. The what text names the case in failure output and in the generated test name.
// after_add and add_changes are what PathWithFolder must return for before.
struct Case {
  const char* what;
  std::wstring before;
  std::wstring after_add;
  bool add_changes;
};

// Lets gtest print a failing parameter as its description rather than as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class PathListTest : public testing::TestWithParam<Case> {};

// Adding leaves the folder there once and everything else as it was; taking
// it off again gives back the value it started from, byte for byte.
TEST_P(PathListTest, AddsOnceAndRemovesToTheOriginal) {
  const Case& c = GetParam();
  const PathEdit added = PathWithFolder(c.before, FOLDER, NamesFolderForTest);
  EXPECT_EQ(added.value, c.after_add);
  EXPECT_EQ(added.changed, c.add_changes);
  const PathEdit again = PathWithFolder(added.value, FOLDER, NamesFolderForTest);
  EXPECT_FALSE(again.changed) << "a second add changed the value";
  EXPECT_EQ(again.value, added.value);

  // The add always leaves the folder in the value, so this removal must report a change.
  const PathEdit removed = PathWithoutFolder(added.value, NamesFolderForTest);
  EXPECT_TRUE(removed.changed);
  // Exactly the value before, or that value without its own entries of the folder.
  EXPECT_EQ(removed.value, PathWithoutFolder(c.before, NamesFolderForTest).value)
      << "the other entries did not come back as they were";
  // A second removal finds nothing more to take off.
  EXPECT_FALSE(PathWithoutFolder(removed.value, NamesFolderForTest).changed);
}

// 20000 characters plus ";%SystemRoot%\system32" (22) gives 20022 characters. Adding FOLDER (22)
// with its separator must give exactly 20045.
const std::wstring LONG_PATH_VALUE = std::wstring(20000, L'x') + L";%SystemRoot%\\system32";

// The trailing separator case shows the add keeps the empty last entry and still inserts its own
// separator. The twice case shows the add drops every earlier entry of the folder and leaves one
// at the end.
INSTANTIATE_TEST_SUITE_P(
    Values, PathListTest,
    testing::Values(
        Case{"empty", L"", FOLDER, true},
        Case{"one entry", L"C:\\tools", L"C:\\tools;" + FOLDER, true},
        Case{"variables and blanks kept", L"%USERPROFILE%\\bin; C:\\a b ",
             L"%USERPROFILE%\\bin; C:\\a b ;" + FOLDER, true},
        Case{"trailing separator", L"C:\\tools;", L"C:\\tools;;" + FOLDER, true},
        Case{"empty entries inside", L"C:\\a;;C:\\b", L"C:\\a;;C:\\b;" + FOLDER, true},
        Case{"only separators", L";;", L";;;" + FOLDER, true},
        Case{"longer than any fixed buffer", LONG_PATH_VALUE, LONG_PATH_VALUE + L";" + FOLDER,
             true},
        Case{"there already, the user's spelling", L"C:\\tools;C:\\APPS\\IDENTSTRIP\\BIN\\",
             L"C:\\tools;C:\\APPS\\IDENTSTRIP\\BIN\\", false},
        Case{"there twice", FOLDER + L";C:\\tools;" + FOLDER, L"C:\\tools;" + FOLDER, true},
        Case{"a longer folder is another folder", L"C:\\Apps\\identstrip\\bin2",
             L"C:\\Apps\\identstrip\\bin2;" + FOLDER, true}),
    [](const testing::TestParamInfo<Case>& info) {
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // '_': "one entry" gives "one_entry".
      std::string name;
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

TEST(PathListRemove, LeavesAValueWithoutTheFolderAlone) {
  // An empty entry and another folder's trailing backslash must come back untouched.
  const PathEdit removed = PathWithoutFolder(L"C:\\tools;;C:\\x\\", NamesFolderForTest);
  EXPECT_FALSE(removed.changed);
  EXPECT_EQ(removed.value, L"C:\\tools;;C:\\x\\");
}

TEST(PathListRemove, TheFolderAloneLeavesNothing) {
  // With the only entry gone, no stray separator is left behind.
  const PathEdit removed = PathWithoutFolder(FOLDER + L"\\", NamesFolderForTest);
  EXPECT_TRUE(removed.changed);
  EXPECT_EQ(removed.value, L"");
}

}  // namespace
}  // namespace identstrip::setup
