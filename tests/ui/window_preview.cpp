// Opens the main window through the toolkit layer and reports its events, for
// a look at the window by hand. With --screenshot FILE it writes a picture of
// the window, frame included, as soon as the window is active, and ends.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "ui/main_window_definition.h"
#include "ui/toolkit/dialog_units.h"
#include "ui/toolkit/qt/qt_toolkit.h"
#include "ui/toolkit/qt/qt_window.h"

namespace {

using namespace identstrip::ui;

// Maps each event kind to the word printed for it. The switch has no default, so the final "?"
// covers any value outside the enumeration.
const char* KindName(EventKind kind) {
  switch (kind) {
    case EventKind::Opened:
      return "opened";
    case EventKind::Sized:
      return "sized";
    case EventKind::FocusGained:
      return "focus gained";
    case EventKind::Timer:
      return "timer";
    case EventKind::CloseRequest:
      return "close request";
    case EventKind::Pressed:
      return "pressed";
    case EventKind::Accepted:
      return "accepted";
    case EventKind::Private:
      return "private";
    case EventKind::Dropped:
      return "dropped";
  }
  return "?";
}

// Lets the window system finish drawing the window and its frame.
void Settle(int milliseconds) {
  // Spins the event loop until the time is up. Each processEvents call is limited to 20 ms, so a
  // 700 ms settle ends within about 20 ms of that.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Grabs the screen area of the frame geometry, so the title bar and border are in the picture. If
// that grab gives a null pixmap, it falls back to the widget's own rendering, which has no frame.
// Returns whether saving the PNG succeeded.
bool WriteScreenshot(QWidget& window, const QString& file) {
  const QRect frame = window.frameGeometry();
  QPixmap shot =
      window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (shot.isNull()) shot = window.grab();
  return shot.save(file, "PNG");
}

}  // namespace

// Accepts either no argument or exactly "--screenshot FILE"; anything else prints the usage and
// exits with 2.
int main(int argc, char** argv) {
  std::optional<QString> screenshot;
  if (argc == 3 && std::string_view(argv[1]) == "--screenshot") {
    screenshot = QString::fromLocal8Bit(argv[2]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--screenshot FILE.png]\n", argv[0]);
    return 2;
  }

  auto toolkit = qt::CreateQtToolkit();
  std::string input_name;
  std::string output_name;
  std::uint8_t shown_percent = 0;
  // The bindings go in this order: the input and output names as strings, then the shown
  // percentage as a byte.
  const std::array<BoundVariable, 3> variables{&input_name, &output_name, &shown_percent};
  auto window = toolkit->CreateWindow(MainWindowDefinition(), variables);
  // The cast relies on the Qt toolkit handing out a QtWindow, which gives access to the measured
  // units and the top-level widget.
  auto& qt_window = static_cast<qt::QtWindow&>(*window);

  // The font and the measured base units are printed before the window opens, along with the
  // client size they produce.
  const BaseUnits base = qt_window.MeasuredUnits();
  QWidget& top = *qt_window.TopLevel();
  std::printf("font %s, %d px: w = %d, h = %d, client %d x %d\n",
              QFontInfo(top.font()).family().toLocal8Bit().constData(),
              QFontInfo(top.font()).pixelSize(), base.width, base.height, top.width(),
              top.height());

  window->Open();
  window->SetTimerPeriod(0);
  // Each event is printed and flushed at once, so the output follows the window live even when it
  // is piped.
  for (;;) {
    const Event event = window->NextEvent();
    std::printf("%s, control %d\n", KindName(event.kind), event.control);
    std::fflush(stdout);
    switch (event.kind) {
      case EventKind::Opened:
        // On opening, every control is redisplayed and the focus is sent to PROMPT1, which hands
        // it on to the next control that can take it.
        window->RedisplayAll();
        window->Focus(PROMPT1);
        break;
      case EventKind::FocusGained:
        // In screenshot mode the first focus gain ends the program after settling: the exit code
        // is 0 if the file was written and 1 otherwise.
        if (screenshot) {
          Settle(700);
          const bool written = WriteScreenshot(top, *screenshot);
          window->Close();
          return written ? 0 : 1;
        }
        break;
      // A close request is answered by closing, because the window never closes by itself.
      case EventKind::CloseRequest:
        window->Close();
        return 0;
      default:
        break;
    }
  }
}
