/*
 * These tests check the Qt file chooser and stop message box that StandardDialogs opens through a
 * window stub whose dialogs belong to a plain owner widget. Each test arms the ModalDriver with
 * WhenNextOpens before calling ChooseFile or ShowMessage. The driver's callback receives the modal
 * widget once it is open, inspects it, and ends it with a key or click so the blocking call can
 * return. The fixture makes a temporary folder holding in.txd and sub/deep.txd, makes it the
 * current directory, and shows the owner. The helpers find the chooser's parts by their object
 * names.
 */
#include "ui/toolkit/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "conversion/posix/posix_file_system.h"
#include "tests/ui/dialog_test_paths.h"
#include "tests/ui/modal_driver.h"
#include "tests/ui/window_stub.h"
#include "ui/standard_dialogs.h"

namespace identstrip::ui {
namespace {

using testing::CurrentDirectoryGuard;
using testing::MakeFile;
using testing::MakeFolder;
using testing::ModalDriver;

constexpr std::string_view INPUT_TITLE = "Choose an Input TXD/TXA Clarion Text File";
// Descriptions and patterns alternate, separated by bars. The first test shows them reaching Qt as
// "TXD/A (*.tx?)" and "All Files (*)".
constexpr std::string_view INPUT_FILTER = "TXD/A|*.tx?|All Files|*.*";
constexpr std::string_view OUTPUT_TITLE = "Choose an Output TXD Text Dictionary File";
constexpr std::string_view OUTPUT_FILTER = "TXD|*.txd|All Files|*.*";

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// A window whose dialogs are the Qt ones, owned by a plain widget.
class QtOwnedWindow final : public testing::WindowStub {
 public:
  explicit QtOwnedWindow(QWidget& owner) : owner_(owner) {}
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override {
    return qt::RunOpenFileDialog(&owner_, request);
  }
  void RunStopMessageBox(std::string_view text, std::string_view caption) override {
    qt::RunStopMessageBox(&owner_, text, caption);
  }

 private:
  QWidget& owner_;
};

QLineEdit* NameBox(QWidget* chooser) {
  // fileNameEdit, buttonBox, listView, treeView and fileTypeCombo are the object names of the
  // parts of Qt's non-native file dialog; findChild returns null when no such part exists.
  return chooser->findChild<QLineEdit*>("fileNameEdit");
}

QPushButton* Button(QWidget* chooser, QDialogButtonBox::StandardButton which) {
  return chooser->findChild<QDialogButtonBox*>("buttonBox")->button(which);
}

// Clicks into the name box and types over whatever it holds, then lets the
// dialog take in the name before the next key or click, as it does between a
// user's actions.
void TypeName(QWidget* chooser, const std::string& name) {
  QLineEdit* box = NameBox(chooser);
  QTest::mouseClick(box, Qt::LeftButton);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, Q(name));
  QCoreApplication::processEvents();
}

void Click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

// Types a folder's name and opens it, then waits, as a user would, until its
// contents are listed.
void OpenFolder(QWidget* chooser, const std::string& name) {
  TypeName(chooser, name);
  Click(Button(chooser, QDialogButtonBox::Open));
  // The wait lasts up to 5000 ms, until the list shows at least one row under its root. An empty
  // folder would therefore fail the expectation.
  auto* view = chooser->findChild<QListView*>("listView");
  EXPECT_TRUE(
      QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000))
      << name;
}

std::string FolderOf(QWidget* chooser) {
  // The chooser must be a QFileDialog; the folder is compared as an absolute path.
  return qobject_cast<QFileDialog*>(chooser)->directory().absolutePath().toStdString();
}

// The names the chooser lists, given time to read its folder until they are
// the expected ones.
QStringList ListedNames(QWidget* chooser, const QStringList& expected) {
  auto* view = chooser->findChild<QListView*>("listView");
  // The names are sorted, so listing order does not matter; each expected list must be given in
  // sorted order.
  const auto listed = [view] {
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
      names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    }
    names.sort();
    return names;
  };
  (void)QTest::qWaitFor([&] { return listed() == expected; }, 5000);
  // The wait's result is ignored on purpose. The final listing is returned either way, so the
  // caller's EXPECT_EQ shows any mismatch.
  return listed();
}

class QtDialogsTest : public ::testing::Test {
 protected:
  QtDialogsTest() {
    // The constructor body runs after all members are built. Because of that, guard already exists
    // when the current directory moves to root, and root can be read from dir, which is declared
    // before it.
    std::filesystem::current_path(root);
    MakeFile(dir, "in.txd");
    MakeFile(dir, "sub/deep.txd");
    owner.show();
  }

  bool Choose(std::string& target, std::string_view title = INPUT_TITLE,
              std::string_view filter = INPUT_FILTER) {
    // ChooseFile's result is returned as it is. target is both the starting point and the place
    // where a confirmed choice ends up.
    return dialogs.ChooseFile(title, filter, target);
  }

  identstrip::testing::TempDir dir;
  const std::string root = dir.Path().string();
  CurrentDirectoryGuard guard;
  ModalDriver driver;
  QWidget owner;
  PosixFileSystem file_system;
  QtOwnedWindow window{owner};
  StandardDialogs dialogs{window, file_system};
};

TEST_F(QtDialogsTest, ChooserHasTheOpenFileOptions) {
  struct Case {
    std::string_view title, filter;
    QStringList name_filters;
    QString first_type;
  };
  // In the name filters, "*.*" becomes "*", and the selected filter is the first description
  // without its pattern.
  const Case cases[] = {
      {INPUT_TITLE, INPUT_FILTER, {"TXD/A (*.tx?)", "All Files (*)"}, "TXD/A"},
      {OUTPUT_TITLE, OUTPUT_FILTER, {"TXD (*.txd)", "All Files (*)"}, "TXD"},
  };
  for (const auto& c : cases) {
    driver.WhenNextOpens([&](QWidget* modal) {
      auto* chooser = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(chooser, nullptr);
      EXPECT_EQ(chooser->windowTitle().toStdString(), c.title);
      EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptOpen);
      EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFile);
      EXPECT_TRUE(chooser->defaultSuffix().isEmpty());
      EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
      EXPECT_FALSE(chooser->testOption(QFileDialog::ReadOnly));
      EXPECT_EQ(chooser->nameFilters(), c.name_filters);
      // The type list shows the descriptions alone, the first one selected.
      EXPECT_EQ(chooser->selectedNameFilter(), c.first_type);
      EXPECT_TRUE(chooser->findChildren<QCheckBox*>().isEmpty());
      EXPECT_EQ(chooser->parentWidget(), &owner);
      EXPECT_TRUE(chooser->isModal());
      EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
      // Escape in the name box closes the chooser without accepting, so Choose returns false.
      QTest::keyClick(NameBox(chooser), Qt::Key_Escape);
    });
    std::string target;
    EXPECT_FALSE(Choose(target, c.title, c.filter));
  }
}

// Every cell of the detail view shows its text whole, and no column lies
// beyond the view's right edge.
TEST_F(QtDialogsTest, ChooserOpensShowingItsColumnsWholeCentredOnItsOwner) {
  // The sizes 990 and 1,234,567 bytes give size cells of different widths to fit.
  identstrip::testing::WriteBytes(dir.File("Sales.txd"), std::string(990, 'x'));
  identstrip::testing::WriteBytes(dir.File("Big.txa"), std::string(1'234'567, 'x'));
  // A 300 by 150 owner centred in the work area leaves room for a chooser centred on it to stay
  // inside the work area.
  QRect middle(0, 0, 300, 150);
  middle.moveCenter(owner.screen()->availableGeometry().center());
  owner.setGeometry(middle);
  driver.WhenNextOpens([&](QWidget* chooser) {
    auto* view = chooser->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible()) << "the chooser opens in its detail view";
    ListedNames(chooser, {"Big.txa", "Sales.txd", "in.txd", "sub"});
    const QHeaderView* header = view->header();
    const QAbstractItemModel* model = view->model();
    const QFontMetrics metrics(view->font());
    // Each side of a cell is taken to have the focus frame margin plus one pixel. Each text
    // therefore needs its width plus both sides, and column 0 also needs the icon width and a
    // second set of margins.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    int rows = 0;
    for (; rows < model->rowCount(view->rootIndex()); ++rows) {
      // The detail view has four columns. The loop's counter ends as the number of rows, which
      // must be 4: two files made here, in.txd, and sub.
      for (int column = 0; column < 4; ++column) {
        const QString text = model->index(rows, column, view->rootIndex()).data().toString();
        const int icon = column == 0 ? view->iconSize().width() + margins : 0;
        EXPECT_LE(icon + metrics.horizontalAdvance(text) + margins, header->sectionSize(column))
            << "column " << column << ": " << text.toStdString();
      }
    }
    EXPECT_EQ(rows, 4);
    // Column 0 starts at the viewport's left edge and column 3 ends inside it, so all four columns
    // fit without scrolling.
    EXPECT_EQ(header->sectionViewportPosition(0), 0);
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3),
              view->viewport()->width());

    const QRect work = owner.screen()->availableGeometry();
    EXPECT_TRUE(work.contains(chooser->frameGeometry()))
        << "within the work area " << work.width() << "x" << work.height();
    const QPoint offset = chooser->frameGeometry().center() - owner.frameGeometry().center();
    // A Manhattan distance of up to 2 pixels between the two centres allows for rounding.
    EXPECT_LE(offset.manhattanLength(), 2)
        << "centred on its owner: " << chooser->frameGeometry().x() << ","
        << chooser->frameGeometry().y() << " " << chooser->width() << "x" << chooser->height()
        << " around " << owner.frameGeometry().x() << "," << owner.frameGeometry().y();
    QTest::keyClick(NameBox(chooser), Qt::Key_Escape);
  });
  std::string target = root + "/";
  // A target of the folder with a trailing slash opens the chooser in root, and "All|*.*" lists
  // every file there.
  EXPECT_FALSE(Choose(target, INPUT_TITLE, "All|*.*"));
}

TEST_F(QtDialogsTest, ChooserOpensWhereTheTargetPoints) {
  const std::string& cwd = root;
  struct Case {
    std::string target, folder, name;
  };
  // A target's folder part selects the folder and its name part fills the name box. Relative
  // targets resolve against root, and a missing folder falls back to root while keeping the name.
  // After cancelling, target is unchanged.
  const Case cases[] = {
      {"", cwd, ""},
      {cwd + "/sub", cwd + "/sub", ""},
      {cwd + "/sub/", cwd + "/sub", ""},
      {"sub", cwd + "/sub", ""},
      // A folder that does not exist gives way to the current directory.
      {cwd + "/missing/", cwd, ""},
      {cwd + "/in.txd", cwd, "in.txd"},
      {cwd + "/sub/deep.txd", cwd + "/sub", "deep.txd"},
      {"sub/deep.txd", cwd + "/sub", "deep.txd"},
      {"new.txd", cwd, "new.txd"},
      {cwd + "/missing/new.txd", cwd, "new.txd"},
  };
  for (const auto& c : cases) {
    driver.WhenNextOpens([&](QWidget* chooser) {
      EXPECT_EQ(FolderOf(chooser), c.folder) << "target '" << c.target << "'";
      EXPECT_EQ(NameBox(chooser)->text().toStdString(), c.name) << "target '" << c.target << "'";
      QTest::keyClick(NameBox(chooser), Qt::Key_Escape);
    });
    std::string target = c.target;
    EXPECT_FALSE(Choose(target));
    EXPECT_EQ(target, c.target);
  }
}

TEST_F(QtDialogsTest, ConfirmedNameBecomesTheTarget) {
  const std::string& cwd = root;
  struct Case {
    std::string target, typed, chosen;
  };
  // A typed name replaces the initial one, and a relative typed name resolves against the current
  // directory. In the last case, an absolute typed path replaces the relative target old.txd.
  const Case cases[] = {
      {cwd + "/in.txd", "", cwd + "/in.txd"},  // the initial name, confirmed at once
      {"", "in.txd", cwd + "/in.txd"},
      {"", "sub/deep.txd", cwd + "/sub/deep.txd"},
      {"old.txd", cwd + "/sub/deep.txd", cwd + "/sub/deep.txd"},
  };
  for (const auto& c : cases) {
    driver.WhenNextOpens([&](QWidget* chooser) {
      if (!c.typed.empty()) TypeName(chooser, c.typed);
      Click(Button(chooser, QDialogButtonBox::Open));
    });
    std::string target = c.target;
    EXPECT_TRUE(Choose(target)) << c.typed;
    EXPECT_EQ(target, c.chosen);
  }
}

TEST_F(QtDialogsTest, CancellingLeavesTheTarget) {
  // The three ways to cancel are the Cancel button, Escape, and closing the window; the first and
  // third cancel after a name was typed.
  const std::function<void(QWidget*)> ways[] = {
      [](QWidget* chooser) {
        TypeName(chooser, "sub/deep.txd");
        Click(Button(chooser, QDialogButtonBox::Cancel));
      },
      // With the initial name in the box, so that no completion list is open.
      [](QWidget* chooser) { QTest::keyClick(NameBox(chooser), Qt::Key_Escape); },
      [](QWidget* chooser) {
        TypeName(chooser, "sub/deep.txd");
        chooser->close();  // the close box
      },
  };
  for (const auto& cancel : ways) {
    driver.WhenNextOpens(cancel);
    std::string target = root + "/in.txd";
    const std::string before = target;
    EXPECT_FALSE(Choose(target));
    EXPECT_EQ(target, before);
  }
}

TEST_F(QtDialogsTest, ChooserRefusesNamesThatDoNotExist) {
  struct Case {
    std::string_view title, filter;
    std::string typed;
  };
  // The cases are a missing file, the same under the output filter, a file in a missing folder,
  // and a path that continues below an existing file. Each must keep Open disabled and keep the
  // old target.
  const Case cases[] = {
      {INPUT_TITLE, INPUT_FILTER, "missing.txd"},
      {OUTPUT_TITLE, OUTPUT_FILTER, "missing.txd"},
      {OUTPUT_TITLE, OUTPUT_FILTER, "nofolder/missing.txd"},
      {INPUT_TITLE, INPUT_FILTER, root + "/in.txd/inside"},
  };
  for (const auto& c : cases) {
    driver.WhenNextOpens([&](QWidget* chooser) {
      TypeName(chooser, c.typed);
      EXPECT_FALSE(Button(chooser, QDialogButtonBox::Open)->isEnabled()) << c.typed;

      QString told;
      // This watch is armed inside the chooser's callback, before Return is pressed, so it catches
      // the warning that Return opens. The warning is ended before keyClick returns to the checks
      // below.
      driver.WhenNextOpens([&](QWidget* warning) {
        told = qobject_cast<QMessageBox*>(warning)->text();
        Click(qobject_cast<QMessageBox*>(warning)->buttons().front());
      });
      QTest::keyClick(NameBox(chooser), Qt::Key_Return);
      EXPECT_TRUE(told.contains("File not found")) << told.toStdString();
      EXPECT_TRUE(chooser->isVisible()) << c.typed;
      // After the warning closes, the chooser is again the active modal widget, so it can still be
      // cancelled.
      EXPECT_EQ(QApplication::activeModalWidget(), chooser);
      Click(Button(chooser, QDialogButtonBox::Cancel));
    });
    std::string target = "old.txd";
    EXPECT_FALSE(Choose(target, c.title, c.filter));
    EXPECT_EQ(target, "old.txd");
  }
}

TEST_F(QtDialogsTest, CurrentDirectoryStaysAfterMovingInsideTheChooser) {
  // MakeFolder's returned path is used as typed and is compared with FolderOf, so the two must
  // match in form.
  const std::string other = MakeFolder(dir, "other");
  MakeFile(dir, "other/else.txd");
  // The loop runs once confirming and once cancelling, and both times the process's current
  // directory must still be root afterwards.
  for (const bool confirm : {true, false}) {
    driver.WhenNextOpens([&](QWidget* chooser) {
      OpenFolder(chooser, other);  // a folder's name opens it; it is not chosen
      EXPECT_EQ(FolderOf(chooser), other);
      // ".." leads from other back to root, and "sub" then opens root/sub by its relative name.
      OpenFolder(chooser, "..");
      OpenFolder(chooser, "sub");
      EXPECT_EQ(FolderOf(chooser), root + "/sub");
      TypeName(chooser, "deep.txd");
      Click(Button(chooser, confirm ? QDialogButtonBox::Open : QDialogButtonBox::Cancel));
    });
    std::string target;
    EXPECT_EQ(Choose(target), confirm);
    EXPECT_EQ(target, confirm ? root + "/sub/deep.txd" : "");
    EXPECT_EQ(std::filesystem::current_path(), root);
  }
}

TEST_F(QtDialogsTest, ALongPathIsTakenWholeOrRefusedWithAMessage) {
  // Long names come from a folder of 120 f's.
  const std::string long_folder = MakeFolder(dir, std::string(120, 'f'));
  for (const std::size_t length : {254u, 255u, 259u, 260u}) {
    SCOPED_TRACE(length);
    // The file name fills the rest of the length after the folder path and its slash; four of its
    // characters are ".txd". For example, with a 150-character folder path, length 254 gives a
    // 103-character name: 99 n's followed by ".txd".
    const std::size_t name_length = length - long_folder.size() - 1;
    const std::string path =
        MakeFile(dir, std::string(120, 'f') + "/" + std::string(name_length - 4, 'n') + ".txd");
    ASSERT_EQ(path.size(), length);
    // Paths of up to 254 characters are chosen whole. Longer ones are refused with a box captioned
    // "Convert file" that quotes the path, and target stays old.txd.
    const bool fits = length <= 254;
    QString told;
    QString caption;
    driver.WhenNextOpens([&](QWidget* chooser) {
      if (!fits) {
        // The box watch is armed only for refused lengths, and from inside the chooser's callback,
        // so it catches the box opened by the Open click.
        driver.WhenNextOpens([&](QWidget* box) {
          told = qobject_cast<QMessageBox*>(box)->text();
          caption = box->windowTitle();
          Click(qobject_cast<QMessageBox*>(box)->buttons().front());
        });
      }
      TypeName(chooser, path);
      Click(Button(chooser, QDialogButtonBox::Open));
    });
    std::string target = "old.txd";
    EXPECT_EQ(Choose(target), fits);
    EXPECT_EQ(target, fits ? path : "old.txd") << "never cut into another file's name";
    EXPECT_EQ(told.contains(QString::fromStdString(path)), !fits) << told.toStdString();
    EXPECT_EQ(caption, fits ? "" : "Convert file");
  }
}

TEST_F(QtDialogsTest, FileHeldByAnotherOpenerCanBeChosen) {
  std::unique_ptr<File> held;
  // The file is held open through OpenShared for the rest of the test, while the chooser selects
  // it.
  ASSERT_EQ(file_system.OpenShared(root + "/in.txd", held), SUCCESS);
  driver.WhenNextOpens([&](QWidget* chooser) {
    TypeName(chooser, "in.txd");
    Click(Button(chooser, QDialogButtonBox::Open));
  });
  std::string target;
  EXPECT_TRUE(Choose(target));
  EXPECT_EQ(target, root + "/in.txd");
}

TEST_F(QtDialogsTest, TypesMatchAsTheSystemChooserMatches) {
  // Under *.tx?, Sales.TXD is listed, so matching ignores case, while readme and data.csv appear
  // only under All Files. The Down key in the type combo selects the second filter.
  for (const char* name : {"Sales.TXD", "notes.txa", "readme", "data.csv"}) MakeFile(dir, name);
  driver.WhenNextOpens([&](QWidget* chooser) {
    const QStringList typed{"Sales.TXD", "in.txd", "notes.txa", "sub"};
    EXPECT_EQ(ListedNames(chooser, typed), typed);
    auto* types = chooser->findChild<QComboBox*>("fileTypeCombo");
    QTest::keyClick(types, Qt::Key_Down);
    EXPECT_EQ(types->currentText(), "All Files");
    const QStringList all{"Sales.TXD", "data.csv", "in.txd", "notes.txa", "readme", "sub"};
    EXPECT_EQ(ListedNames(chooser, all), all);
    QTest::keyClick(NameBox(chooser), Qt::Key_Escape);
  });
  std::string target;
  Choose(target);
}

TEST_F(QtDialogsTest, MessageBoxShowsTheStopIconAndOneDefaultOk) {
  struct Case {
    std::string_view text, caption;
    QStringList lines;
    QString shown_caption;
  };
  // The cases cover trailing spaces, which are trimmed from both text and caption; the bar, which
  // separates lines; and markup, which is shown literally because the label is plain text.
  const Case cases[] = {
      {"An unexpected Error: 5 occured,|opening: /a/in.txd!   ",
       "Convert file   ",
       {"An unexpected Error: 5 occured,", "opening: /a/in.txd!"},
       "Convert file"},
      {"File not found!", "Convert file", {"File not found!"}, "Convert file"},
      {"An unexpected Error: 2 occured,|opening: <b>x</b>.txd!",
       "Convert file",
       {"An unexpected Error: 2 occured,", "opening: <b>x</b>.txd!"},
       "Convert file"},
  };
  for (const auto& c : cases) {
    driver.WhenNextOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), c.shown_caption);
      EXPECT_EQ(box->icon(), QMessageBox::Critical);
      ASSERT_EQ(box->buttons().size(), 1);
      QAbstractButton* ok = box->buttons().front();
      EXPECT_EQ(ok->text().remove('&'), "OK");
      EXPECT_EQ(box->defaultButton(), ok);
      EXPECT_EQ(box->parentWidget(), &owner);
      EXPECT_EQ(box->windowModality(), Qt::WindowModal);

      auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
      // The bar in the text arrives in the label as a newline, so splitting on '\n' gives the
      // expected lines.
      EXPECT_EQ(label->text().split('\n'), c.lines);
      // Shown as that many lines, not as one line with a stray character.
      const int line = label->fontMetrics().lineSpacing();
      // The label's height must lie between n and n + 1 line spacings for n lines; for two lines
      // of 16-pixel spacing, that is at least 32 and below 48.
      EXPECT_GE(label->sizeHint().height(), line * c.lines.size());
      EXPECT_LT(label->sizeHint().height(), line * (c.lines.size() + 1));
      Click(ok);
    });
    EXPECT_EQ(dialogs.ShowMessage(c.text, c.caption), 1);
  }
}

// The title bar shows the caption in its own bold font, beside at least the
// box's icon and its close button, each about as wide as the bar is high.
TEST_F(QtDialogsTest, MessageBoxShowsItsWholeCaptionInADialogFrame) {
  for (const std::string_view caption :
       {"Convert file", "Convert file, with a caption far longer than its text"}) {
    driver.WhenNextOpens([&](QWidget* box) {
      QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
      title_font.setBold(true);
      const QFontMetrics title(title_font);
      // The box must be at least as wide as the bold caption plus two title-font heights, which
      // allows for the icon and the close button.
      EXPECT_GE(box->width(),
                title.horizontalAdvance(QString::fromUtf8(caption.data(), caption.size())) +
                    2 * title.height())
          << caption;
      const Qt::WindowFlags flags = box->windowFlags();
      EXPECT_EQ(box->windowType(), Qt::Dialog);
      EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "only the buttons asked for";
      EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
      EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
      EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
      QTest::keyClick(box, Qt::Key_Escape);
    });
    dialogs.ShowMessage("File not found!", caption);
  }
}

TEST_F(QtDialogsTest, MessageBoxClosesFromTheKeyboard) {
  // Return, Escape and Space must each close the box. Each key goes to the box's focused widget if
  // there is one, and otherwise to the box itself. ShowMessage still returns 1.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
    bool closed = false;
    driver.WhenNextOpens([&](QWidget* box) {
      QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
      closed = !box->isVisible();
    });
    EXPECT_EQ(dialogs.ShowMessage("File not found!", "Convert file"), 1);
    EXPECT_TRUE(closed) << key;
  }
}

}  // namespace
}  // namespace identstrip::ui
