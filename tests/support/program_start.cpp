/*
 * Runs the program as a child process with its output on a pipe, reads until the serving line
 * appears or the pipe ends, then reaps the child.
 */
#include "support/program_start.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace kalvento::testing {

ProgramStart try_start_program(const std::filesystem::path& data_dir) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const std::string program = KALVENTO_BINARY;
  const std::string data = data_dir.string();
  // Made before the fork: the child only calls what is safe between fork and exec.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--serve"),
                          const_cast<char*>("--data-dir"), const_cast<char*>(data.c_str()),
                          nullptr};
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(out[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and buffered output copied from
    // the parent.
    _exit(127);
  }
  // While the parent held this write end open, read would never report the end of the output.
  close(out[1]);
  ProgramStart start;
  char chunk[512];
  ssize_t count;
  while (!start.served && (count = read(out[0], chunk, sizeof chunk)) > 0) {
    start.output.append(chunk, static_cast<std::size_t>(count));
    // Searches everything read so far, as the text may be split between two reads.
    start.served = start.output.find("Kalvento Desktop: http://") != std::string::npos;
  }
  close(out[0]);
  if (start.served) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal leaves exit_status at -1.
  if (!start.served && WIFEXITED(status)) start.exit_status = WEXITSTATUS(status);
  return start;
}

}  // namespace kalvento::testing
