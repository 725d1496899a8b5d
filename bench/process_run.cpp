/*
 * Starts a child with fork and execvp, sending its standard output either to a file opened here or
 * into a pipe this process drains, and feeding its standard input from a file when one is named.
 * The clock starts before the output file or pipe is opened and stops after the child is reaped
 * and the optional fsync, so both count in seconds. wait4 supplies the child's resource usage,
 * whose ru_maxrss becomes peak_kib.
 */
#include "bench/process_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace identstrip::bench {

ProcessRun RunProcess(const std::vector<std::string>& command, const std::string& output_file,
                      bool commit_output, const std::string& input_file) {
  ProcessRun run;
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  int pipe_ends[2] = {-1, -1};
  int out_fd = -1;
  const auto started = std::chrono::steady_clock::now();
  if (!output_file.empty()) {
    out_fd = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out_fd < 0) {
      std::fprintf(stderr, "%s: %s\n", output_file.c_str(), std::strerror(errno));
      return run;
    }
  } else if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    return run;
  }

  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out_fd >= 0 ? out_fd : pipe_ends[1], STDOUT_FILENO);
    if (!input_file.empty()) {
      const int in_fd = ::open(input_file.c_str(), O_RDONLY);
      // Exit code 126 tells an unreadable input file apart from a failed exec, which exits 127.
      if (in_fd < 0 || ::dup2(in_fd, STDIN_FILENO) < 0) ::_exit(126);
      ::close(in_fd);
    }
    ::execvp(argv[0], argv.data());
    std::fprintf(stderr, "%s: %s\n", argv[0], std::strerror(errno));
    ::_exit(127);
  }
  // The parent closes the write end so that read returns 0 once the child exits; draining before
  // waiting keeps a full pipe from blocking the child.
  if (pipe_ends[1] >= 0) {
    ::close(pipe_ends[1]);
    char chunk[65536];
    for (;;) {
      const ssize_t got = ::read(pipe_ends[0], chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      run.output.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
  }
  int status = 0;
  struct rusage usage {};
  while (child > 0 && ::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  bool committed = true;
  if (out_fd >= 0) {
    if (commit_output) committed = ::fsync(out_fd) == 0;
    ::close(out_fd);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.peak_kib = usage.ru_maxrss;
  run.succeeded = child > 0 && committed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace identstrip::bench
