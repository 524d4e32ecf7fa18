#pragma once
// Runs the built vorak binary, or a shell command line, as a child process:
// arguments, standard input, environment and working folder in; standard
// output, standard error and exit status out.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace vorak::cli::testing {

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status; -1 when the process did not exit normally
};

struct RunOptions {
    std::string input;
    std::string folder;                         // the working folder; empty: the test's own
    std::map<std::string, std::string> env;     // set in place of the inherited values
    bool stdout_to_closed_pipe = false;         // the reading end is closed before the child starts
};

inline Outcome run_program(const std::vector<std::string>& command, const RunOptions& options = {}) {
    // A child that exits without reading its input must not end the test.
    signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!options.env.contains(text.substr(0, text.find('=')))) environment.push_back(text);
    }
    for (const auto& [name, value] : options.env) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> copies = command;
    std::vector<char*> argv;
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int in[2], out[2], err[2], dead[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0 || pipe(dead) != 0) throw std::runtime_error("pipe failed");
    close(dead[0]);
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        signal(SIGPIPE, SIG_DFL);  // as a shell starts its commands
        dup2(in[0], 0);
        dup2(options.stdout_to_closed_pipe ? dead[1] : out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], dead[1]}) close(fd);
        if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(dead[1]);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    Outcome outcome;
    std::size_t written = 0;
    int input_fd = in[1];
    if (options.input.empty()) {
        close(input_fd);
        input_fd = -1;
    }
    int open_outputs = 2;
    while (open_outputs > 0 || input_fd >= 0) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {input_fd, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                (i == 0 ? outcome.out : outcome.err).append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                (i == 0 ? out[0] : err[0]) = -1;
                --open_outputs;
            }
        }
        if (input_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = (fds[2].revents & POLLOUT)
                                    ? write(input_fd, options.input.data() + written, options.input.size() - written)
                                    : -1;
            if (put > 0) written += static_cast<std::size_t>(put);
            if (put <= 0 || written == options.input.size()) {
                close(input_fd);
                input_fd = -1;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

inline Outcome run_vorak(const std::vector<std::string>& args, RunOptions options = {}) {
    std::vector<std::string> command = {VORAK_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return run_program(command, options);
}

inline Outcome run_vorak(const std::vector<std::string>& args, const std::string& input) {
    RunOptions options;
    options.input = input;
    return run_vorak(args, options);
}

// A command line run by /bin/sh, in which "vorak" names the built binary.
inline Outcome run_shell(const std::string& line, const RunOptions& options = {}) {
    std::string command = line;
    const std::string binary = std::string("'") + VORAK_BINARY + "'";
    for (std::size_t at = 0; (at = command.find("vorak ", at)) != std::string::npos;) {
        if (at > 0 && command[at - 1] != ' ') {
            at += 5;
            continue;
        }
        command.replace(at, 5, binary);
        at += binary.size();
    }
    return run_program({"/bin/sh", "-c", command}, options);
}

}  // namespace vorak::cli::testing
