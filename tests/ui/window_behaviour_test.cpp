// The rules of the window model that every backend keeps alike, written once
// and run against each backend through its driver: redisplay that leaves the
// user's typing alone, what screen readers and tooltips say, dropped files,
// and the colour of "Convert File".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/ui/backend_driver.h"
#include "tests/ui/behaviour_fixture.h"
#include "tests/ui/event_printing.h"
#include "ui/main_window_definition.h"

namespace identstrip::ui::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;
using ::testing::Not;

// Matches only a Dropped event whose control and path both equal the given ones; control 0 is a
// drop off every control.
auto IsDropped(int control, const std::string& path) {
  return AllOf(Field(&Event::kind, EventKind::Dropped), Field(&Event::control, control),
               Field(&Event::path, path));
}

// Off every control, on "Old" filename, on "New" filename.
constexpr std::array<int, 3> DROP_TARGETS{0, OLDFILENAME, NEWFILENAME};

// Matches any Dropped event, whatever its control or path, so that Not(Contains(...)) shows no
// drop was reported at all.
auto AnyDrop() {
  return Field(&Event::kind, EventKind::Dropped);
}

using RedisplayTest = BehaviourTest;

// The program redisplays every control whenever the window becomes active
// again; typing on after a switch to another window must go on where it was.
TEST_F(RedisplayTest, TypingGoesOnWhereItWasAfterAWindowSwitch) {
  OpenActive();
  backend_.Type(*window_, "/tmp/x/Bi");
  backend_.SwitchAwayAndBack(*window_);
  EXPECT_THAT(Events(), Contains(Field(&Event::kind, EventKind::FocusGained)));
  EXPECT_EQ(input_name_, "/tmp/x/Bi") << "leaving the window stores the typed text";
  // The shown text already equals the variable, so this redisplay must leave the caret at the end:
  // "/tmp/x/Bi" then "g.txd" gives "/tmp/x/Big.txd".
  window_->RedisplayAll();
  backend_.Type(*window_, "g.txd");
  window_->Focus(NEWFILENAME);
  Events();
  EXPECT_EQ(input_name_, "/tmp/x/Big.txd");
}

TEST_F(RedisplayTest, AnEntryThatShowsItsVariableKeepsItsSelection) {
  OpenActive();
  for (const int entry : {OLDFILENAME, NEWFILENAME}) {
    SCOPED_TRACE(entry);
    window_->Focus(entry);
    backend_.Type(*window_, "c:\\data\\Sales.txd");
    // Leaving the entry and coming back stores the typed text, so the entry then shows its own
    // variable, which is the case this test covers.
    window_->Focus(entry == OLDFILENAME ? NEWFILENAME : OLDFILENAME);
    window_->Focus(entry);
    Events();
    backend_.Select(*window_, entry, {3, 7});
    // Both the whole-window redisplay and the single-control one must keep the selection of
    // characters 3 to 7.
    window_->RedisplayAll();
    window_->Redisplay(entry);
    EXPECT_EQ(backend_.SelectionOf(*window_, entry), (Selection{3, 7}));
    EXPECT_EQ(backend_.Shown(*window_, entry), "c:\\data\\Sales.txd");
  }
}

TEST_F(RedisplayTest, ARedisplayThatChangesTheTextShowsItFromItsStart) {
  OpenActive();
  backend_.Type(*window_, "c:\\typed.txd");
  window_->Focus(NEWFILENAME);
  Events();
  // The variable changes while the entry still shows the stored text, and only the redisplay below
  // brings the new text on screen.
  input_name_ = "c:\\chosen.txd";
  window_->Redisplay(OLDFILENAME);
  EXPECT_EQ(backend_.Shown(*window_, OLDFILENAME), "c:\\chosen.txd");
  // Selection {0, 0} puts the caret at the start, so a long new path is read from its beginning.
  EXPECT_EQ(backend_.SelectionOf(*window_, OLDFILENAME), (Selection{0, 0}));
  EXPECT_THAT(Events(), IsEmpty()) << "a redisplay is no edit of the user's";
}

// What a screen reader reads back is what a press uses: a text set from
// outside counts as a change, however the button is pressed.
class TextSetFromOutsideTest : public BehaviourTest {
 protected:
  // Presses Convert File either as a screen reader would, through its accessible action, or with a
  // mouse click.
  void Press(bool by_accessible_action) {
    if (by_accessible_action) {
      backend_.PressByAccessibleAction(*window_, BUTTON_START);
    } else {
      backend_.Click(*window_, BUTTON_START);
    }
  }
};

TEST_F(TextSetFromOutsideTest, APressTakesTheTextsShownHoweverItIsPressed) {
  const struct {
    const char* name;
    std::string typed_input, typed_output;
  } cases[] = {
      {"over typed names", "A.txd", "AOut.txd"},
      {"into empty entries", "", ""},
  };
  for (const bool by_accessible_action : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (by_accessible_action ? ", by action" : ", by mouse"));
      input_name_.clear();
      output_name_.clear();
      // The variables are cleared and SetUp is run again, so each of the four combinations gets a
      // window built from empty variables; that window is closed at the end of the loop body.
      SetUp();
      OpenActive();
      backend_.Type(*window_, c.typed_input);
      window_->Focus(NEWFILENAME);
      backend_.Type(*window_, c.typed_output);
      window_->Focus(OLDFILENAME);
      Events();
      // The typed output was stored on leaving the entry, so any other value it holds after the
      // press can only come from the outside text.
      ASSERT_EQ(output_name_, c.typed_output);
      // Neither entry is left after these sets, so nothing stores them before the press; the press
      // itself must read what the entries show.
      backend_.SetTextFromOutside(*window_, OLDFILENAME, "B.txa");
      backend_.SetTextFromOutside(*window_, NEWFILENAME, "Shown.txa");
      EXPECT_EQ(backend_.Shown(*window_, OLDFILENAME), "B.txa");
      Press(by_accessible_action);
      const auto events = Events();
      EXPECT_THAT(events, Contains(Field(&Event::kind, EventKind::Pressed)));
      EXPECT_EQ(input_name_, "B.txa");
      EXPECT_EQ(output_name_, "Shown.txa");
      window_->Close();
    }
  }
}

// The name is 1 + 300 + 4 = 305 characters, more than the 254 an entry lets the user type.
TEST_F(TextSetFromOutsideTest, ATextLongerThanTheEntryTakesIsTakenWhole) {
  const std::string long_name = "/" + std::string(300, 'n') + ".txa";
  OpenActive();
  backend_.SetTextFromOutside(*window_, NEWFILENAME, long_name);
  ASSERT_EQ(backend_.Shown(*window_, NEWFILENAME), long_name);
  backend_.PressByAccessibleAction(*window_, BUTTON_START);
  Events();
  EXPECT_EQ(output_name_, long_name) << "never a cut name that might be another file";
  // Redisplaying from the stored variable must also show the name whole.
  window_->RedisplayAll();
  EXPECT_EQ(backend_.Shown(*window_, NEWFILENAME), long_name);
}

using AccessibilityTest = BehaviourTest;

TEST_F(AccessibilityTest, ScreenReadersNameEveryControlThatTakesTheFocusOrShowsAValue) {
  // Control 0 is the window itself, named by its title, and label 0 means no control labels it.
  // The entries and the progress bar take their names from their label controls, and the folder
  // buttons take theirs from the chooser titles.
  const struct {
    int control;
    std::string_view name;
    int label;
  } cases[] = {
      {0, "Strip IDENTs from TXD/TXA", 0},     {OLDFILENAME, "\"Old\" filename:", PROMPT1},
      {LOOKUPFILE, INPUT_CHOOSER_TITLE, 0},    {NEWFILENAME, "\"New\" filename", STRING2},
      {LOOKUPFILE_2, OUTPUT_CHOOSER_TITLE, 0}, {PROGRESS_THERMOMETER, "Converting:", STRING1},
      {BUTTON_START, "Convert File", 0},       {BUTTON_CANCEL, "Cancel/Exit", 0},
  };
  OpenActive();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(backend_.AccessibleName(*window_, c.control), c.name);
    EXPECT_EQ(backend_.Label(*window_, c.control), c.label);
  }
}

TEST_F(AccessibilityTest, TheFolderButtonsTellInATooltipWhichFileTheyChoose) {
  OpenActive();
  EXPECT_EQ(backend_.Tooltip(*window_, LOOKUPFILE), INPUT_CHOOSER_TITLE);
  EXPECT_EQ(backend_.Tooltip(*window_, LOOKUPFILE_2), OUTPUT_CHOOSER_TITLE);
  for (const int control : {OLDFILENAME, NEWFILENAME, BUTTON_START, BUTTON_CANCEL}) {
    EXPECT_EQ(backend_.Tooltip(*window_, control), "") << control;
  }
}

class DropTest : public BehaviourTest {
 protected:
  // Writes a small real file in the test's own folder, so that a drop sees an existing regular
  // file, and returns its full path.
  std::string File(std::string_view name) {
    const std::string path = dir_.File(name);
    identstrip::testing::WriteBytes(path, "TXD\r\n");
    return path;
  }

  identstrip::testing::TempDir dir_;
};

TEST_F(DropTest, OneFileIsTakenOnTheWindowAndOnEitherEntry) {
  const std::string file = File("Sales.txd");
  OpenActive();
  for (const int target : DROP_TARGETS) {
    SCOPED_TRACE(target);
    // Drop returns true for each target, and each drop reports exactly one event.
    EXPECT_TRUE(backend_.Drop(*window_, target, {file}));
    EXPECT_THAT(Events(), ElementsAre(IsDropped(target, file)));
  }
  EXPECT_EQ(input_name_, "") << "the program decides what a drop changes";
}

TEST_F(DropTest, SeveralFilesAFolderAndAMissingFileAreRefused) {
  const std::string first = File("a.txd");
  const std::string second = File("b.txd");
  const struct {
    const char* name;
    std::vector<std::string> paths;
  } cases[] = {
      {"two files", {first, second}},
      {"a folder", {dir_.Path().string()}},
      {"a missing file", {dir_.File("missing.txd")}},
  };
  OpenActive();
  for (const auto& c : cases) {
    for (const int target : DROP_TARGETS) {
      SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(target));
      // Drop's result goes unchecked here; the rule is only that no case on any target yields a
      // Dropped event.
      backend_.Drop(*window_, target, c.paths);
      EXPECT_THAT(Events(), Not(Contains(AnyDrop())));
    }
  }
}

TEST_F(DropTest, WhileDropsAreRefusedNoFileIsTaken) {
  const std::string file = File("Sales.txd");
  OpenActive();
  // With drops refused, Drop returns false, which is the driver's reading of the no-drop cursor,
  // and nothing is reported. Turning drops back on makes the same file a normal drop.
  window_->SetDropsAccepted(false);
  for (const int target : std::initializer_list<int>{0, NEWFILENAME}) {
    EXPECT_FALSE(backend_.Drop(*window_, target, {file})) << "the no-drop cursor";
    EXPECT_THAT(Events(), Not(Contains(AnyDrop())));
  }
  window_->SetDropsAccepted(true);
  EXPECT_TRUE(backend_.Drop(*window_, 0, {file}));
  EXPECT_THAT(Events(), ElementsAre(IsDropped(0, file)));
}

using ColorTest = BehaviourTest;

TEST_F(ColorTest, ConvertFileIsNavyOnlyWhereNavyReadsWellOnTheButtonFace) {
  // The light face expects navy. On the dark and the black faces Convert File falls back to the
  // scheme's own text colour, and Cancel shows that colour in every case.
  constexpr Color NAVY{0, 0, 128};
  const struct {
    const char* name;
    Color face, text;
    Color expected;
  } cases[] = {
      {"light", {240, 240, 240}, {0, 0, 0}, NAVY},
      {"dark", {49, 54, 59}, {239, 240, 241}, {239, 240, 241}},
      {"high-contrast black", {0, 0, 0}, {255, 255, 255}, {255, 255, 255}},
  };
  OpenActive();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend_.UseButtonColors(*window_, c.face, c.text);
    const Color start = backend_.ButtonTextShown(*window_, BUTTON_START);
    const Color cancel = backend_.ButtonTextShown(*window_, BUTTON_CANCEL);
    // Both colours are read while the scheme is in force; the desktop's colours are then put back
    // before the next case sets its own.
    backend_.RestoreColors(*window_);
    EXPECT_EQ(start, c.expected);
    EXPECT_EQ(cancel, c.text);
  }
}

}  // namespace
}  // namespace identstrip::ui::testing
