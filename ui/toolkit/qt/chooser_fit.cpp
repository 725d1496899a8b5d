#include "ui/toolkit/qt/chooser_fit.h"

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <initializer_list>

namespace identstrip::ui::qt {
namespace {

constexpr int NAME_COLUMN_CHARACTERS = 32;
constexpr int VISIBLE_ROWS = 16;
// Of the work area, the chooser takes at most this share in each direction.
constexpr int MOST_PERCENT = 90;

// The file model writes sizes and dates in the system's locale; the widest
// of them is measured from samples with wide figures in every place.
int WidestSize(const QFontMetrics& metrics) {
  const QLocale locale = QLocale::system();
  int widest = 0;
  for (const qint64 bytes :
       {999LL, 1023LL, 1'048'575LL, 1'073'741'823LL, 1'099'511'627'775LL, 999'999'999'999'999LL}) {
    widest = std::max(widest, metrics.horizontalAdvance(locale.formattedDataSize(bytes)));
  }
  return widest;
}

int WidestDate(const QFontMetrics& metrics) {
  const QLocale locale = QLocale::system();
  int widest = 0;
  for (int month = 1; month <= 12; ++month) {
    const QDateTime sample(QDate(2088, month, 28), QTime(23, 58, 58));
    widest =
        std::max(widest, metrics.horizontalAdvance(locale.toString(sample, QLocale::ShortFormat)));
  }
  return widest;
}

// The model names a file's type by the comment of its content's type. The
// exports of the development environment, and the files the chooser's
// filters name, read as whatever type the desktop's MIME database gives
// them: plain text, or types of their own with longer names.
int WidestType(const QFontMetrics& metrics, const QStringList& name_filters) {
  const QMimeDatabase types;
  QStringList names{QStringLiteral("export.txa"), QStringLiteral("export.txd")};
  static const QRegularExpression extension(QStringLiteral("\\*(\\.[^\\s;()*?]+)"));
  for (const QString& filter : name_filters) {
    for (auto match = extension.globalMatch(filter); match.hasNext();) {
      names.push_back(QStringLiteral("export") + match.next().captured(1));
    }
  }
  int widest =
      metrics.horizontalAdvance(QAbstractFileIconProvider().type(QFileInfo(QDir::rootPath())));
  for (const char* type :
       {"inode/directory", "text/plain", "application/octet-stream", "application/x-zerosize"}) {
    widest = std::max(widest, metrics.horizontalAdvance(
                                  types.mimeTypeForName(QString::fromLatin1(type)).comment()));
  }
  for (const QString& name : names) {
    for (const QMimeType& type : types.mimeTypesForFileName(name)) {
      widest = std::max(widest, metrics.horizontalAdvance(type.comment()));
    }
  }
  return widest;
}

// The width each column needs to show its cells and its heading whole.
std::array<int, 4> ColumnWidths(const QTreeView& view, const QStringList& name_filters) {
  const QFontMetrics cells(view.font());
  const QHeaderView& header = *view.header();
  const QFontMetrics headings(header.font());
  const QStyle& style = *view.style();
  // Room around a cell's text, and around a heading's text with the sort mark.
  const int cell_room = 2 * cells.averageCharWidth() +
                        2 * (style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
  const int heading_room = 2 * style.pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header) +
                           style.pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header) +
                           2 * headings.averageCharWidth();
  const int icon = view.iconSize().width() + cells.averageCharWidth();

  const std::array<int, 4> contents{icon + NAME_COLUMN_CHARACTERS * cells.averageCharWidth(),
                                    WidestSize(cells), WidestType(cells, name_filters),
                                    WidestDate(cells)};
  std::array<int, 4> widths{};
  const QAbstractItemModel* model = header.model();
  for (int column = 0; column < 4; ++column) {
    const QString heading =
        model != nullptr ? model->headerData(column, Qt::Horizontal).toString() : QString();
    widths[column] =
        std::max(contents[column] + cell_room, headings.horizontalAdvance(heading) + heading_room);
  }
  return widths;
}

}  // namespace

ChooserFit::ChooserFit(QFileDialog& chooser, const QWidget* owner)
    : QObject(&chooser), chooser_(chooser), owner_(owner) {
  chooser_.installEventFilter(this);
}

bool ChooserFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &chooser_ && event->type() == QEvent::Show && !done_) {
    done_ = true;
    Fit();
  }
  return false;
}

void ChooserFit::Fit() {
  const QScreen* screen = owner_ != nullptr ? owner_->screen() : chooser_.screen();
  const QRect work = screen != nullptr ? screen->availableGeometry() : QRect();
  const QSize most =
      work.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : work.size() * MOST_PERCENT / 100;

  auto* view = chooser_.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (view != nullptr && view->model() != nullptr && view->header()->count() >= 4) {
    QHeaderView* header = view->header();
    const std::array<int, 4> widths = ColumnWidths(*view, chooser_.nameFilters());
    // Room for the scroll bar that a long folder brings.
    QSize needed(view->verticalScrollBar()->sizeHint().width(),
                 VISIBLE_ROWS * (QFontMetrics(view->font()).height() + 4) + header->height() +
                     2 * view->frameWidth());
    for (int column = 0; column < 4; ++column) {
      header->resizeSection(column, widths[column]);
      needed.rwidth() += header->sectionSize(column);
    }
    // The chooser's layout shares out a change of size among its parts, so
    // the view may need more than one step to get all that it lacks.
    for (int step = 0; step < 4; ++step) {
      const QSize lacking(std::max(0, needed.width() - view->viewport()->width()),
                          std::max(0, needed.height() - view->height()));
      const QSize size = (chooser_.size() + lacking).boundedTo(most);
      if (size == chooser_.size()) break;
      chooser_.resize(size);
    }
    // On a small screen the name column gives way, down to a shorter name.
    const int still_lacking = needed.width() - view->viewport()->width();
    const int name_floor =
        NAME_COLUMN_CHARACTERS / 2 * QFontMetrics(view->font()).averageCharWidth();
    if (still_lacking > 0) {
      header->resizeSection(0, std::max(name_floor, header->sectionSize(0) - still_lacking));
    }
  }
  chooser_.resize(chooser_.size().boundedTo(most));

  // Centred on its owner, within the work area.
  const QRect around = owner_ != nullptr ? owner_->frameGeometry() : work;
  QRect placed(QPoint(), chooser_.frameGeometry().size());
  placed.moveCenter(around.center());
  if (!work.isEmpty()) {
    placed.moveLeft(std::clamp(placed.left(), work.left(),
                               std::max(work.left(), work.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), work.top(),
                              std::max(work.top(), work.bottom() - placed.height() + 1)));
  }
  chooser_.move(placed.topLeft());
}

}  // namespace identstrip::ui::qt
