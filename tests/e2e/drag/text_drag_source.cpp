// Another X program that a user drags plain text from: a small window that
// starts a drag of the text given on its command line as the mouse button
// goes down on it. It writes to its standard output when the window under
// the pointer answers that it takes the text, and how each drag ended, so
// that a test can wait for each step instead of for a fixed time.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>

namespace {

class TextDragSource final : public QLabel {
 public:
  explicit TextDragSource(const QString& text) : QLabel(text) {
    setWindowTitle(QStringLiteral("text drag source"));
    setMinimumSize(200, 60);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(text());
    drag->setMimeData(data);
    QObject::connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
      Say(action == Qt::IgnoreAction ? "refused here" : "taken here");
    });
    Say("drag started");
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    Say(action == Qt::IgnoreAction ? "drag refused" : "drag dropped");
  }

 private:
  void Say(const char* step) { out_ << step << '\n' << Qt::flush; }

  QTextStream out_{stdout};
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() != 2) {
    QTextStream(stderr) << "usage: text_drag_source TEXT\n";
    return 2;
  }
  TextDragSource source(arguments[1]);
  source.move(0, 0);
  source.show();
  return QApplication::exec();
}
