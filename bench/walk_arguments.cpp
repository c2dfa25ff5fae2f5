/*
 * Parses twinpics-walk's command line into Arguments and throws UsageError with a message for
 * anything it rejects. Options and the single ROOT may come in any order, and "--" turns every
 * later argument into a ROOT. "-h" or "--help" ends parsing with an empty result. ValuedOption
 * reads the valued options and rejects repeats. ROOT is checked to be an existing folder only
 * after every argument has been read.
 */
#include "walk_arguments.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/stat.h>

namespace twinpics::walk {
namespace {

// A type's tag is its index here (jpeg 0, gif 1, png 2, tiff 3), and typeName maps it back.
constexpr std::array<std::string_view, 4> typeNames{"jpeg", "gif", "png", "tiff"};

std::int32_t tagOf(std::string_view name) {
    for (std::size_t k = 0; k < typeNames.size(); ++k)
        if (typeNames[k] == name)
            return static_cast<std::int32_t>(k);
    throw UsageError("unknown image type '" + std::string(name) +
                     "' (expected jpeg, gif, png or tiff)");
}

void setAnswer(Arguments& arguments, std::string_view value) {
    constexpr std::string_view random = "random:";
    if (value == "skip" || value == "left" || value == "right") {
        arguments.answer = value == "skip"   ? AnswerMode::skip
                           : value == "left" ? AnswerMode::left
                                             : AnswerMode::right;
        return;
    }
    if (value.starts_with(random)) {
        const std::string_view digits = value.substr(random.size());
        // Parses an unsigned decimal seed. An empty seed, a sign or trailing characters fail the
        // checks below.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), arguments.seed);
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) {
            arguments.answer = AnswerMode::random;
            return;
        }
    }
    throw UsageError("unknown answer '" + std::string(value) +
                     "' (expected skip, left, right or random:SEED)");
}

void checkRoot(const std::string& root) {
    if (root.empty())
        throw UsageError("ROOT is empty");
    struct stat status {};
    // stat follows symbolic links, so a link to a folder is accepted.
    if (::stat(root.c_str(), &status) != 0)
        throw UsageError("cannot read ROOT '" + root + "': " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        throw UsageError("ROOT '" + root + "' is not a folder");
}

// Reads one option that takes a value, as "--name value" or "--name=value"; false when the
// argument is not that option.
class ValuedOption {
public:
    ValuedOption(std::string_view name) : name_(name) {}

    // In the spaced form k moves onto the value, so the caller's loop skips it. "--typex" matches
    // neither form, and "--type=" gives an empty value that tagOf rejects.
    bool take(int argc, char** argv, int& k, std::string_view& value) {
        const std::string_view argument = argv[k];
        if (argument == name_) {
            if (k + 1 == argc)
                throw UsageError(std::string(name_) + " needs a value");
            value = argv[++k];
        } else if (argument.starts_with(name_) && argument.substr(name_.size()).starts_with('=')) {
            value = argument.substr(name_.size() + 1);
        } else {
            return false;
        }
        // The repeat check applies only once the argument has matched this option.
        if (given_)
            throw UsageError(std::string(name_) + " given more than once");
        given_ = true;
        return true;
    }

private:
    std::string_view name_;
    bool given_ = false;
};

} // namespace

const char* const usage =
    "usage: twinpics-walk [--type jpeg|gif|png|tiff] [--answer skip|left|right|random:SEED]\n"
    "                     [--no-ask] ROOT\n"
    "  Walks the byte-identical image files below the folder ROOT pair by pair, as the\n"
    "  Twinpics window would show them, and answers each pair.\n"
    "  --type     the image type to look for (default: jpeg)\n"
    "  --answer   skip every pair (the default), delete its left or its right file, or\n"
    "             answer each pair left, right or skip at random from SEED; the files\n"
    "             are really deleted\n"
    "  --no-ask   delete without the question (by default it is asked and answered Yes)\n"
    "  --         ends the options, for a ROOT that starts with '-'\n";

// Expects a tag from tagOf, in the range 0 to 3.
std::string_view typeName(std::int32_t tag) {
    return typeNames[static_cast<std::size_t>(tag)];
}

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments arguments;
    ValuedOption type("--type");
    ValuedOption answer("--answer");
    std::optional<std::string> root;
    bool optionsOver = false;
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument = argv[k];
        std::string_view value;
        // A lone "-" and anything not starting with '-' count as ROOT.
        if (optionsOver || argument == "-" || !argument.starts_with('-')) {
            if (root)
                throw UsageError("more than one ROOT given ('" + *root + "', then '" +
                                 std::string(argument) + "')");
            root = std::string(argument);
        } else if (argument == "--") {
            optionsOver = true;
        } else if (argument == "-h" || argument == "--help") {
            // Help returns at once, so arguments after it go unchecked, while a bad one before it
            // has already thrown.
            return std::nullopt;
        } else if (argument == "--no-ask") {
            arguments.ask = false;
        } else if (type.take(argc, argv, k, value)) {
            arguments.tag = tagOf(value);
        } else if (answer.take(argc, argv, k, value)) {
            setAnswer(arguments, value);
        } else {
            throw UsageError("unknown option '" + std::string(argument) + "'");
        }
    }
    if (!root)
        throw UsageError("missing ROOT");
    // Checked only after the loop, so a usage error in an option is reported before a problem with
    // ROOT.
    checkRoot(*root);
    arguments.root = *root;
    return arguments;
}

} // namespace twinpics::walk
