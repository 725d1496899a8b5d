/*
 * Decides before Qt starts whether a window can open. On Unix systems other than macOS, it checks
 * the display variables, and for a Wayland-only session it also tries to connect to the
 * compositor's socket, so that a failure can be reported as one line of text. On other platforms
 * both checks always pass.
 */
#include "app/display_check.h"

#include <cstdlib>
#include <cstring>

#if defined(__unix__) && !defined(__APPLE__)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace identstrip::app {
namespace {
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

#if defined(__unix__) && !defined(__APPLE__)
// The result of connecting to the Unix socket at PATH: 0 or an errno value.
int ConnectError(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its terminating zero must fit in sun_path; a path that fills it exactly is
  // refused as too long rather than left unterminated.
  if (path.size() >= sizeof address.sun_path) return ENAMETOOLONG;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_fd < 0) return errno;
  const bool connected =
      connect(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // errno is taken before close(), which could overwrite it.
  const int error = connected ? 0 : errno;
  close(socket_fd);
  return error;
}
#endif
}  // namespace

bool DisplayAvailable() {
#if defined(__unix__) && !defined(__APPLE__)
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
#else
  return true;
#endif
}

std::optional<std::string> UnreachableWaylandDisplay() {
#if defined(__unix__) && !defined(__APPLE__)
  // With an X display as well, Qt falls back on it; a socket handed down
  // in WAYLAND_SOCKET is already connected.
  if (IsSet("DISPLAY") || IsSet("WAYLAND_SOCKET") || !IsSet("WAYLAND_DISPLAY")) return std::nullopt;
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // A platform name beginning with "wayland" still depends on the socket and goes on to be
  // checked. Any other explicitly chosen platform is left for Qt to handle.
  if (platform != nullptr && *platform != '\0' && std::strncmp(platform, "wayland", 7) != 0) {
    return std::nullopt;
  }
  const std::string name = std::getenv("WAYLAND_DISPLAY");
  std::string path = name;
  // A relative display name lives in the runtime directory: for example, "wayland-0" with
  // XDG_RUNTIME_DIR "/run/user/1000" gives "/run/user/1000/wayland-0". An absolute name is used as
  // it is.
  if (name.front() != '/') {
    if (!IsSet("XDG_RUNTIME_DIR")) {
      return "identstrip: cannot open the window: cannot reach the Wayland display " + name +
             " (XDG_RUNTIME_DIR is not set); " + std::string(CLI_HINT);
    }
    path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + name;
  }
  const int error = ConnectError(path);
  if (error == 0) return std::nullopt;
  return "identstrip: cannot open the window: cannot reach the Wayland display " + name + " (" +
         path + ": " + std::strerror(error) + "); " + std::string(CLI_HINT);
#else
  return std::nullopt;
#endif
}

}  // namespace identstrip::app
