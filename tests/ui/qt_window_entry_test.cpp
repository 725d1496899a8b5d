// What only the Qt entries show of their capacity: it counts the name in the
// local 8-bit form the variable holds. The entries' rules themselves are the
// behaviour suite's.
#include <QClipboard>
#include <QGuiApplication>

#include "qt_window_fixture.h"

namespace identstrip::ui {
namespace {

class QtEntryLimitTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  QLineEdit* Edited() {
    window_->Focus(GetParam());
    return Entry(GetParam());
  }

  static void Paste(QLineEdit* entry, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
  }
};

TEST_P(QtEntryLimitTest, TheLimitCountsTheBytesTheVariableHolds) {
  OpenActive();
  QLineEdit* entry = Edited();
  QTest::keyClicks(entry, QString(252, 'a'));
  Paste(entry, QString::fromUtf8("\xc3\xa9\xc3\xa9"));  // two characters, four bytes
  EXPECT_EQ(entry->text(), QString(252, 'a'));
  EXPECT_EQ(qt_->BeepCount(), 1);
  Paste(entry, QString::fromUtf8("\xc3\xa9"));
  EXPECT_EQ(entry->text(), QString(252, 'a') + QString::fromUtf8("\xc3\xa9"));
  QTest::keyClick(entry, Qt::Key_Tab);
  EXPECT_EQ(GetParam() == OLDFILENAME ? input_name_ : output_name_,
            std::string(252, 'a') + "\xc3\xa9");
}

INSTANTIATE_TEST_SUITE_P(BothEntries, QtEntryLimitTest, ::testing::Values(OLDFILENAME, NEWFILENAME),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == OLDFILENAME ? "OldFilename" : "NewFilename";
                         });

}  // namespace
}  // namespace identstrip::ui
