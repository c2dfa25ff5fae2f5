// twinpics-bench-measure: runs one command and reports its wall time, peak memory and the
// bytes it read, counting every process it waited for (a shell pipeline included).
//
//   twinpics-bench-measure [--cwd DIR] [--stdout FILE] [--stderr FILE] [--report FILE]
//                          -- COMMAND [ARG...]
//
// Writes one line to the report file (default: standard error) once the command has ended:
//   wall_s=1.234 maxrss_kib=5120 rchar=123456 read_bytes=0 status=0
// rchar counts the bytes asked of read and pread, the page cache included; read_bytes those
// fetched from the disk. status is the command's exit code, or 128 plus the signal that ended
// it; the measure exits with it too.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int exitUsage = 2;
constexpr int exitFault = 1;

struct Options {
    const char* cwd = nullptr;
    const char* out = nullptr;
    const char* err = nullptr;
    const char* report = nullptr;
    char** command = nullptr;
};

struct IoCounts {
    unsigned long long rchar = 0;
    unsigned long long readBytes = 0;
};

[[noreturn]] void usage(const char* message) {
    std::fprintf(stderr,
                 "twinpics-bench-measure: %s\nusage: twinpics-bench-measure [--cwd DIR] "
                 "[--stdout FILE] [--stderr FILE] [--report FILE] -- COMMAND [ARG...]\n",
                 message);
    std::exit(exitUsage);
}

Options parseOptions(int argc, char** argv) {
    Options options;
    int k = 1;
    for (; k < argc && std::string_view(argv[k]) != "--"; k += 2) {
        const std::string_view name = argv[k];
        if (k + 1 >= argc)
            usage("an option needs a value");
        if (name == "--cwd")
            options.cwd = argv[k + 1];
        else if (name == "--stdout")
            options.out = argv[k + 1];
        else if (name == "--stderr")
            options.err = argv[k + 1];
        else if (name == "--report")
            options.report = argv[k + 1];
        else
            usage("unknown option");
    }
    if (k + 1 >= argc)
        usage("missing -- COMMAND");
    options.command = argv + k + 1;
    return options;
}

// In the child: redirects, changes folder and runs the command; never returns.
[[noreturn]] void runChild(const Options& options) {
    auto redirect = [](const char* path, int target) {
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::dup2(fd, target) < 0) {
            std::fprintf(stderr, "twinpics-bench-measure: %s: %s\n", path, std::strerror(errno));
            std::_Exit(127);
        }
    };
    if (options.out)
        redirect(options.out, STDOUT_FILENO);
    if (options.err)
        redirect(options.err, STDERR_FILENO);
    if (options.cwd && ::chdir(options.cwd) != 0) {
        std::fprintf(stderr, "twinpics-bench-measure: %s: %s\n", options.cwd, std::strerror(errno));
        std::_Exit(127);
    }
    ::execvp(options.command[0], options.command);
    std::fprintf(stderr, "twinpics-bench-measure: %s: %s\n", options.command[0],
                 std::strerror(errno));
    std::_Exit(127);
}

// The io counters of a process that has ended but is not reaped yet: its own reads and
// those of every child it reaped, which the kernel adds to the parent as it reaps.
IoCounts ioCountsOf(pid_t pid) {
    IoCounts counts;
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    unsigned long long value = 0;
    while (io >> name >> value) {
        if (name == "rchar:")
            counts.rchar = value;
        else if (name == "read_bytes:")
            counts.readBytes = value;
    }
    return counts;
}

int exitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return exitFault;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("twinpics-bench-measure: fork");
        return exitFault;
    }
    if (pid == 0)
        runChild(options);

    // Wait for the end without reaping, so that /proc/PID/io can still be read.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) {
            std::perror("twinpics-bench-measure: waitid");
            return exitFault;
        }
    }
    const auto end = std::chrono::steady_clock::now();
    const IoCounts counts = ioCountsOf(pid);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        std::perror("twinpics-bench-measure: wait4");
        return exitFault;
    }
    const int code = exitCodeOf(status);
    std::FILE* report = options.report ? std::fopen(options.report, "w") : stderr;
    if (!report) {
        std::perror(options.report);
        return exitFault;
    }
    std::fprintf(report, "wall_s=%.3f maxrss_kib=%ld rchar=%llu read_bytes=%llu status=%d\n",
                 std::chrono::duration<double>(end - start).count(), usage.ru_maxrss, counts.rchar,
                 counts.readBytes, code);
    if (report != stderr && std::fclose(report) != 0) {
        std::perror(options.report);
        return exitFault;
    }
    return code;
}
