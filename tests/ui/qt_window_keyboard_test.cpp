// What only Qt shows of the keyboard: the default look that follows the
// button Enter would press, and the labels' place outside Qt's focus chain.
// The keyboard's rules themselves are the behaviour suite's.
#include "qt_window_fixture.h"

namespace identstrip::ui {
namespace {

using ::testing::ElementsAre;

using QtKeyboardTest = MainWindowTest;

// Qt's own focus chain (a click, a screen reader's focus action) passes the
// labels over too.
TEST_F(QtKeyboardTest, LabelsAreOutOfQtsFocusChain) {
  for (int label : {PROMPT1, STRING2, STRING1}) {
    EXPECT_EQ(Widget(label)->focusPolicy(), Qt::NoFocus) << label;
  }
}

// The default look marks the button that Enter presses: the focused button,
// or "Convert File" while the focus is in an entry.
TEST_F(QtKeyboardTest, TheButtonEnterPressesShowsAsTheDefaultAsTheFocusMoves) {
  OpenActive();
  const struct {
    int focus, shown_default;
  } steps[] = {
      {LOOKUPFILE, LOOKUPFILE},     {NEWFILENAME, BUTTON_START},    {LOOKUPFILE_2, LOOKUPFILE_2},
      {BUTTON_START, BUTTON_START}, {BUTTON_CANCEL, BUTTON_CANCEL}, {OLDFILENAME, BUTTON_START},
  };
  for (const auto& step : steps) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(Focused(), step.focus);
    std::vector<int> shown_default;
    for (int button : {LOOKUPFILE, LOOKUPFILE_2, BUTTON_START, BUTTON_CANCEL}) {
      if (Button(button)->isDefault()) shown_default.push_back(button);
    }
    EXPECT_THAT(shown_default, ElementsAre(step.shown_default)) << "focus on " << step.focus;

    Events();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (step.shown_default == BUTTON_CANCEL) {
      EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::CloseRequest)));
    } else {
      EXPECT_THAT(Events(), ElementsAre(IsEvent(EventKind::Pressed, step.shown_default)));
    }
  }
}

TEST_F(QtKeyboardTest, AClickedButtonShowsAsTheDefaultUntilTheFocusMovesOn) {
  OpenActive();
  QTest::mouseClick(Widget(BUTTON_CANCEL), Qt::LeftButton);
  EXPECT_TRUE(Button(BUTTON_CANCEL)->isDefault());
  EXPECT_FALSE(Button(BUTTON_START)->isDefault());
  QTest::mouseClick(Widget(NEWFILENAME), Qt::LeftButton);
  EXPECT_FALSE(Button(BUTTON_CANCEL)->isDefault());
  EXPECT_TRUE(Button(BUTTON_START)->isDefault());
}

}  // namespace
}  // namespace identstrip::ui
