/*
 * Runs a program in a forked child whose standard input, output and errors are redirected as the
 * ProcessSetup asks, then waits for it and returns its exit code, peak memory and captured output.
 * Output and errors not sent elsewhere go to files in a fresh temporary folder, which is read back
 * and then removed. In the child, the working folder, the redirections, the environment and the
 * in_child hook come in that order, right before exec.
 */
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace identstrip::cli::testing {
namespace fs = std::filesystem;

namespace {

// Any failure ends the child with 126, since this runs only after fork.
void Redirect(const char* path, int flags, int target) {
  const int fd = ::open(path, flags, 0644);
  if (fd < 0) ::_exit(126);
  if (::dup2(fd, target) < 0) ::_exit(126);
  ::close(fd);
}

}  // namespace

std::string CliPath() {
  return IDENTSTRIP_CLI_PATH;
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessSetup& setup) {
  // mkdtemp rewrites the XXXXXX in place, so this must be a writable array.
  char capture_template[] = "/tmp/identstrip-capture-XXXXXX";
  const char* captures = ::mkdtemp(capture_template);
  if (captures == nullptr) throw std::runtime_error("no folder for the captured output");
  const fs::path output_capture = fs::path(captures) / "stdout";
  const fs::path error_capture = fs::path(captures) / "stderr";

  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers point into argv_strings, which must stay alive until execvp.
  for (auto& argument : argv_strings) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // putenv keeps the very string it is given, so it needs a writable copy that lives until exec.
  std::vector<std::string> environment = setup.environment;

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (!setup.folder.empty() && ::chdir(setup.folder.c_str()) != 0) ::_exit(126);
    if (setup.input_closed) {
      ::close(0);
    } else {
      // With no input file, standard input reads /dev/null, so the program never waits on the
      // test's terminal.
      Redirect(setup.input_file ? setup.input_file->c_str() : "/dev/null", O_RDONLY, 0);
    }
    if (setup.output_closed) {
      ::close(1);
    } else if (setup.output_file) {
      Redirect(setup.output_file->c_str(), O_WRONLY | O_APPEND | O_CREAT, 1);
    } else {
      Redirect(output_capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 1);
    }
    if (setup.errors_closed) {
      ::close(2);
    } else {
      Redirect(error_capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 2);
    }
    for (auto& variable : environment) ::putenv(variable.data());
    // The hook runs last, so limits it sets, such as setrlimit, cannot break the redirections
    // above.
    if (setup.in_child) setup.in_child();
    ::execvp(argv[0], argv.data());
    // Say why, or a program that its user cannot reach looks like one that
    // failed without a word.
    const int failure = errno;
    const std::string why = "cannot start " + program + ": " + std::strerror(failure) + "\n";
    [[maybe_unused]] const auto written = ::write(2, why.data(), why.size());
    ::_exit(127);
  }

  int status = 0;
  struct rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait failed");
  }
  ProcessResult result;
  // A run ended by a signal gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.peak_memory_kib = usage.ru_maxrss;
  // No capture file exists when output was closed or sent to output_file.
  if (fs::exists(output_capture)) result.output = ReadBytes(output_capture);
  if (fs::exists(error_capture)) result.errors = ReadBytes(error_capture);
  fs::remove_all(captures);
  return result;
}

}  // namespace identstrip::cli::testing
