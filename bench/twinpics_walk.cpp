// twinpics-walk: runs the duplicate search of the application without a window, answers
// every pair as told, and prints the pairs shown. A driver for tests, benchmarks and anyone
// who wants to check a tree by hand; not part of the application's interface.
//
// Standard output: one line per pair shown, LEFT<TAB>RIGHT, both relative to ROOT and
// escaped as in path_escape.h, in the order shown; with --answer, a tab and the answer
// given (L, R or S) follow. Standard error: the counts and timings.
#include "controller.h"
#include "headless_controls.h"
#include "path_escape.h"
#include "phase_timer.h"
#include "walk_arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace twinpics::walk {
namespace {

// Bad arguments exit with 2, a failed run with 1, and a run that behaved with 0.
constexpr int exitUsage = 2;
constexpr int exitFault = 1;

// Chooses the answer to each pair.
class Answers {
public:
    // The seed is used only in random mode, the only mode parseArguments sets it for.
    explicit Answers(const Arguments& arguments)
        : mode_(arguments.answer), random_(arguments.seed) {}

    AnswerMode next() {
        if (mode_ != AnswerMode::random)
            return mode_;
        constexpr AnswerMode choices[] = {AnswerMode::left, AnswerMode::right, AnswerMode::skip};
        // Left, right and skip each have a one-in-three chance.
        return choices[std::uniform_int_distribution<int>(0, 2)(random_)];
    }

private:
    AnswerMode mode_;
    std::mt19937_64 random_;
};

// Collects the pair lines and writes them in large blocks.
class PairPrinter {
public:
    explicit PairPrinter(bool withAnswers) : withAnswers_(withAnswers) {}
    // Flushing here lets lines buffered before an early return still reach stdout, though any
    // failure is then ignored.
    ~PairPrinter() { flush(); }
    PairPrinter(const PairPrinter&) = delete;
    PairPrinter& operator=(const PairPrinter&) = delete;

    void add(const std::string& left, const std::string& right, AnswerMode answer) {
        std::string line = pairLine(left, right);
        if (withAnswers_) {
            // Drops the newline that ends the pair line so the answer column can go before it.
            line.pop_back();
            line += answer == AnswerMode::left    ? "\tL\n"
                    : answer == AnswerMode::right ? "\tR\n"
                                                  : "\tS\n";
        }
        buffer_ += line;
        // Writes out once 1 MiB has built up, so memory use stays bounded on large trees.
        if (buffer_.size() >= 1 << 20)
            flush();
    }
    // Returns false if any write so far has failed, since failed_ never resets, or if the final
    // fflush fails.
    bool flush() {
        if (!buffer_.empty() &&
            std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size())
            failed_ = true;
        buffer_.clear();
        return std::fflush(stdout) == 0 && !failed_;
    }

private:
    bool withAnswers_;
    std::string buffer_;
    bool failed_ = false;
};

// Random mode never reaches here, because Answers::next resolves it first; the random case does
// nothing.
void answer(Controller& controller, AnswerMode mode) {
    switch (mode) {
    case AnswerMode::skip:
        controller.skip();
        return;
    case AnswerMode::left:
        controller.deleteLeftImage();
        return;
    case AnswerMode::right:
        controller.deleteRightImage();
        return;
    case AnswerMode::random:
        break;
    }
}

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Prints n/a when either end is missing, e.g. a phase that never ran.
void printSpan(const char* label, const std::optional<Clock::time_point>& from,
               const std::optional<Clock::time_point>& to, const char* note = "") {
    if (from && to)
        std::fprintf(stderr, "%-22s %10.3f s%s\n", label, secondsBetween(*from, *to), note);
    else
        std::fprintf(stderr, "%-22s %10s%s\n", label, "n/a", note);
}

void printCount(const char* label, std::uint64_t count) {
    std::fprintf(stderr, "%-22s %10llu\n", label, static_cast<unsigned long long>(count));
}

// firstPair stays empty when no pair is ever shown.
struct Run {
    Clock::time_point start;
    Clock::time_point end;
    std::optional<Clock::time_point> firstPair;
    std::uint64_t deletionsAsked = 0;
};

void report(const Arguments& arguments, const PhaseTimer& timer, const Observed& observed,
            const Run& run) {
    std::fprintf(stderr, "%-22s %s\n", "root", arguments.root.c_str());
    std::fprintf(stderr, "%-22s %s\n", "type", std::string(typeName(arguments.tag)).c_str());
    printCount("entries listed", timer.entries());
    printCount("candidates", timer.candidates());
    printCount("pairs", observed.pairsShown);
    printCount("files read", timer.read().files);
    printCount("bytes read", timer.read().bytes);
    printSpan("listing and sizing", timer.span(ScanPhase::listing).start,
              timer.span(ScanPhase::listing).end);
    printSpan("sorting", timer.span(ScanPhase::sorting).start, timer.span(ScanPhase::sorting).end);
    printSpan("to the first pair", run.start, run.firstPair, "   (from the start of the scan)");
    printSpan("searching", timer.span(ScanPhase::searching).start,
              timer.span(ScanPhase::searching).end,
              "   (all comparisons, from the end of the sort to the end of the walk)");
    printSpan("total", run.start, run.end);
    printCount("beeps", observed.beeps);
}

// Whether the search behaved as the window needs: paths written in pairs, a question for each
// deletion when asking and none otherwise, no chooser, and one beep at the end.
bool behaved(const Observed& observed, const Run& run, bool ask) {
    // With asking on, each left or right answer must raise exactly one alert; without it, none
    // may.
    const std::uint64_t alertsExpected = ask ? run.deletionsAsked : 0;
    if (observed.unpairedWrites == 0 && observed.alerts == alertsExpected &&
        observed.choosers == 0 && observed.beeps == 1)
        return true;
    std::fprintf(stderr,
                 "twinpics-walk: the search did not behave as expected (path writes out of "
                 "order: %llu, alerts: %llu of %llu expected, choosers: %llu, beeps: %llu, "
                 "expected 1)\n",
                 static_cast<unsigned long long>(observed.unpairedWrites),
                 static_cast<unsigned long long>(observed.alerts),
                 static_cast<unsigned long long>(alertsExpected),
                 static_cast<unsigned long long>(observed.choosers),
                 static_cast<unsigned long long>(observed.beeps));
    return false;
}

int walk(const Arguments& arguments) {
    Observed observed;
    HeadlessControls controls(observed, arguments.tag);
    PhaseTimer timer;
    // The observer and the confirm setting must be in place before applicationOpenFile starts the
    // scan.
    Controller controller(controls.outlets());
    controller.setObserver(timer);
    controller.confirm(arguments.ask ? 1 : 0);
    // The answer column is printed for every mode except skip, random included.
    PairPrinter printer(arguments.answer != AnswerMode::skip);
    Answers answers(arguments);
    Run run;
    observed.onFirstPair = [&] { run.firstPair = Clock::now(); };

    run.start = Clock::now();
    // The loop answers pairs until none is left on display.
    controller.applicationOpenFile(arguments.root);
    while (controller.hasPairOnDisplay()) {
        const std::uint64_t shown = observed.pairsShown;
        const AnswerMode given = answers.next();
        printer.add(*observed.left, *observed.right, given);
        run.deletionsAsked += given == AnswerMode::skip ? 0 : 1;
        answer(controller, given);
        // If an answer shows no new pair while a pair is still on display, the loop could spin
        // forever, so the walk stops.
        if (observed.pairsShown == shown && controller.hasPairOnDisplay()) {
            std::fprintf(stderr, "twinpics-walk: an answer showed no new pair but one is still "
                                 "on display; stopping\n");
            return exitFault;
        }
    }
    run.end = Clock::now();
    // The pairs are flushed before the report, so a failed write exits with 1 without printing the
    // report.
    if (!printer.flush()) {
        std::fprintf(stderr, "twinpics-walk: writing the pairs failed: %s\n", std::strerror(errno));
        return exitFault;
    }
    report(arguments, timer, observed, run);
    // A full walk still fails when the search broke the expected behaviour.
    return behaved(observed, run, arguments.ask) ? 0 : exitFault;
}

} // namespace
} // namespace twinpics::walk

// --help gives an empty result, so usage goes to stdout with exit code 0. A UsageError prints the
// message and usage to stderr and exits with 2.
int main(int argc, char** argv) {
    using namespace twinpics::walk;
    std::optional<Arguments> arguments;
    try {
        arguments = parseArguments(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "twinpics-walk: %s\n%s", error.what(), usage);
        return exitUsage;
    }
    if (!arguments) {
        std::fputs(usage, stdout);
        return 0;
    }
    return walk(*arguments);
}
