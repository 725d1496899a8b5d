// Plain text that another program drags onto the window: an entry takes it
// as the user's own edit, which the next redisplay must not erase; anywhere
// else it is no file and nothing is taken.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/ui/behaviour_fixture.h"
#include "ui/main_window_definition.h"

namespace identstrip::ui::testing {
namespace {

using ::testing::Contains;
using ::testing::Field;
using ::testing::Not;

class TextDragTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    OpenActive();
  }
};

TEST_F(TextDragTest, TextLetGoOverAnEntryStaysThereThroughTheNextRedisplay) {
  const std::string dragged = "/home/user/exports/Sales.txa";
  struct Case {
    int entry;
    std::string* variable;
  };
  for (const Case& entry : {Case{OLDFILENAME, &input_name_}, Case{NEWFILENAME, &output_name_}}) {
    SCOPED_TRACE(entry.entry);
    const bool taken = backend_.DropText(*window_, entry.entry, dragged);
    const auto events = backend_.Events(*window_);
    EXPECT_THAT(events, Not(Contains(Field(&Event::kind, EventKind::Dropped))))
        << "text is no file";
    // What the program does each time the window becomes active again.
    window_->RedisplayAll();
    const std::string held = taken ? dragged : "";
    EXPECT_EQ(backend_.Shown(*window_, entry.entry), held);
    EXPECT_EQ(*entry.variable, held);
  }
}

TEST_F(TextDragTest, TextLetGoOffTheEntriesIsNotTaken) {
  EXPECT_FALSE(backend_.DropText(*window_, 0, "/home/user/exports/Sales.txa"));
  EXPECT_THAT(backend_.Events(*window_), Not(Contains(Field(&Event::kind, EventKind::Dropped))));
  EXPECT_EQ(input_name_, "");
  EXPECT_EQ(output_name_, "");
}

}  // namespace
}  // namespace identstrip::ui::testing
