#include "ui/toolkit/qt/dropped_file.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace identstrip::ui::qt {

std::optional<std::string> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  const QFileInfo file(urls.front().toLocalFile());
  if (!file.isFile()) return std::nullopt;
  return QFile::encodeName(file.absoluteFilePath()).toStdString();
}

}  // namespace identstrip::ui::qt
