// The real korvane-scores program, started for a test as a player would start it: its own
// process, its own database file, a port it picks itself (--port 0). Its stderr is read
// all the time (so that logging never blocks it) and kept for the test to look at.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class ScoreServerProcess {
 public:
  // Starts program with args. Started() tells whether it came up listening; with
  // waitForListening false the constructor returns at once after the start.
  ScoreServerProcess(const std::string& program, const std::vector<std::string>& args,
                     bool waitForListening = true) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
      close(pipeFds[0]);
      pid_ = -1;
      return;
    }
    fd_ = pipeFds[0];
    reader_ = std::thread([this] { ReadLoop(); });
    if (!waitForListening) return;
    // Wait for the line that names the port, or for the program to end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard lock(mutex_);
        // "listening on http://HOST:PORT, ..." (an IPv6 host in brackets).
        const size_t at = log_.find("listening on http://");
        const size_t comma = at == std::string::npos ? at : log_.find(',', at);
        if (comma != std::string::npos) {
          const size_t colon = log_.rfind(':', comma);
          port_ = std::atoi(log_.substr(colon + 1, comma - colon - 1).c_str());
          return;
        }
        if (ended_) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  ~ScoreServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
  }

  bool Started() const { return port_ > 0; }
  int Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Sends signal and waits for the program to end; its exit status, or -signal when a
  // signal ended it.
  int Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return exitStatus_;
    kill(pid_, signal);
    return Wait();
  }
  // Waits for the program to end by itself.
  int Wait() {
    if (pid_ <= 0) return exitStatus_;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    if (reader_.joinable()) reader_.join();
    return exitStatus_;
  }
  // Waits at most timeout for the program to end; false when it still runs.
  bool WaitFor(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        if (reader_.joinable()) reader_.join();
        break;
      }
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Sends signal without waiting.
  void Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
  }
  int Pid() const { return pid_; }
  int ExitStatus() const { return exitStatus_; }

  std::string Log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // Waits at most timeout for text to reach the log: the program's lines arrive through a
  // pipe read by another thread, so a line written just before an answer may come after it.
  bool LogShows(const std::string& text,
                std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (Log().find(text) != std::string::npos) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  void ReadLoop() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      std::lock_guard lock(mutex_);
      log_.append(buffer, size_t(n));
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  int port_ = 0;
  int exitStatus_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::string log_;
  bool ended_ = false;
};

// A fresh folder for one test's database, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const {
    return (std::filesystem::path(path_) / name).string();
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
