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
  QUrl url = urls.front();
  // "localhost" names this machine: the path is local, not a network share.
  if (url.host().compare(u"localhost", Qt::CaseInsensitive) == 0) url.setHost(QString());
  const QFileInfo file(url.toLocalFile());
  if (!file.isFile()) return std::nullopt;
  return QFile::encodeName(file.absoluteFilePath()).toStdString();
}

}  // namespace identstrip::ui::qt
