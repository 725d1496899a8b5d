// What only Qt's window shows of its notifications: the owner of its modal
// dialogs, and drags of what only Qt can carry. The notifications' rules
// themselves are the behaviour suite's.
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "qt_window_fixture.h"
#include "tests/ui/modal_driver.h"
#include "ui/toolkit/qt/dropped_file.h"

namespace identstrip::ui {
namespace {

using ::testing::IsEmpty;

using QtEventsTest = MainWindowTest;

TEST_F(QtEventsTest, TheChooserIsOwnedByTheWindow) {
  OpenActive();
  testing::ModalDriver driver;
  QWidget* owner = nullptr;
  driver.WhenNextOpens([&owner](QWidget* chooser) {
    owner = chooser->parentWidget();
    qobject_cast<QFileDialog*>(chooser)->reject();
  });
  EXPECT_EQ(window_->RunOpenFileDialog({"Choose", {{"All Files", "*.*"}}, "", ""}), std::nullopt);
  EXPECT_EQ(owner, qt_->TopLevel());
}

// The behaviour suite drops local paths; what only Qt's drags can carry is
// refused here: a file elsewhere on the network, and text on the window.
TEST_F(QtEventsTest, ADragOfAnythingButALocalFileIsRefusedWithTheNoDropCursor) {
  OpenActive();
  QMimeData remote;
  remote.setUrls({QUrl("https://example.com/Sales.txd")});
  QMimeData text;
  text.setText("/tmp/Sales.txd");
  for (QMimeData* data : {&remote, &text}) {
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(qt_->TopLevel(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << data->formats().join(",").toStdString();
  }
  EXPECT_THAT(Events(), IsEmpty());
}

// File managers write this machine's files as file:///path, some as
// file://localhost/path; a file on another host is not one the program opens.
TEST(DroppedFileTest, TakesOneLocalFileWhicheverWayItsUrlNamesThisMachine) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("Sales.txd");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const std::string local = QFile::encodeName(path).toStdString();
  const struct {
    QList<QUrl> urls;
    std::optional<std::string> expected;
  } cases[] = {
      {{QUrl::fromLocalFile(path)}, local},
      {{QUrl("file://localhost" + path)}, local},
      {{QUrl("file://LocalHost" + path)}, local},
      {{QUrl("file://fileserver" + path)}, std::nullopt},
      {{QUrl::fromLocalFile(folder.path())}, std::nullopt},
      {{QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}, std::nullopt},
  };
  for (const auto& [urls, expected] : cases) {
    QMimeData data;
    data.setUrls(urls);
    EXPECT_EQ(qt::DroppedFile(&data), expected) << urls.front().toString().toStdString();
  }
}

}  // namespace
}  // namespace identstrip::ui
