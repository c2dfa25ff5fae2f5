/*
 * Turns the program's arguments into a CommandLine, keeping each argument as raw bytes. A first
 * pass up to "--" looks only for help or version, which win over everything else. A second pass
 * collects folders, ends the options at "--", takes --type in both its "--type=NAME" and "--type
 * NAME" forms, and stops at the first error, returning a usageError line. Each type name's index
 * in typeNames is the tag it stands for.
 */
#include "command_line.h"

#include <array>
#include <optional>

namespace twinpics {
namespace {

// In the order of the image type pop-up's tags.
constexpr std::array<const char*, 4> typeNames{"jpeg", "gif", "png", "tiff"};
// This ties the names to the tags 0 to lastType, so a tag added without a name does not compile.
static_assert(typeNames.size() == HandOff::lastType + 1);

const QByteArray typeOption = "--type";

// Scanning stops at "--", so a folder named --help after it stays a path.
std::optional<CommandLine::Action> answerAsked(const QList<QByteArray>& arguments) {
    for (const QByteArray& argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help")
            return CommandLine::Action::help;
        if (argument == "--version")
            return CommandLine::Action::version;
    }
    return std::nullopt;
}

// Sets the type named name; an error, or empty.
QByteArray takeType(CommandLine& line, const QByteArray& name) {
    // A second --type is an error even when it names the same type.
    if (line.typeTag != HandOff::noType)
        return typeOption + " given more than once";
    for (std::size_t tag = 0; tag < typeNames.size(); ++tag) {
        if (name == typeNames[tag]) {
            // The index is the tag, so "png" gives tag 2.
            line.typeTag = std::int32_t(tag);
            return {};
        }
    }
    // An empty value lands here too: "--type=" gives unknown image type ''.
    return "unknown image type '" + name + "' (jpeg, gif, png or tiff)";
}

CommandLine usageError(QByteArray error) {
    CommandLine line;
    line.action = CommandLine::Action::usageError;
    line.error = std::move(error);
    return line;
}

} // namespace

QList<QByteArray> argumentBytes(int argc, char** argv) {
    QList<QByteArray> arguments;
    // Starts at 1 to skip the program's name, and stops at a null entry even when argc counts
    // further.
    for (int n = 1; n < argc && argv[n] != nullptr; ++n)
        arguments.append(QByteArray(argv[n]));
    return arguments;
}

CommandLine parseCommandLine(const QList<QByteArray>& arguments) {
    CommandLine line;
    if (const auto answer = answerAsked(arguments)) {
        line.action = *answer;
        return line;
    }
    bool optionsOver = false;
    for (qsizetype n = 0; n < arguments.size(); ++n) {
        const QByteArray& argument = arguments[n];
        QByteArray error;
        // After "--", a lone "-" or any argument not starting with '-' is a folder, so "-" is kept
        // as a path.
        if (optionsOver || argument == "-" || !argument.startsWith('-')) {
            if (!argument.isEmpty()) // an empty argument names no folder
                line.paths.append(argument);
        } else if (argument == "--") {
            optionsOver = true;
        } else if (argument.startsWith(typeOption + '=')) {
            // With "--type=gif", mid skips the option's 6 bytes and the '=', leaving "gif".
            error = takeType(line, argument.mid(typeOption.size() + 1));
        } else if (argument == typeOption) {
            // The next argument is taken as the value whatever it starts with, so "--type -x"
            // reports unknown image type '-x'. At the end of the list there is no value.
            if (++n == arguments.size())
                return usageError(typeOption + " needs a value");
            error = takeType(line, arguments[n]);
        } else {
            // Any other argument starting with a dash is an error, for example "-x" gives unknown
            // option '-x'.
            error = "unknown option '" + argument + "'";
        }
        if (!error.isEmpty())
            return usageError(error);
    }
    return line;
}

QByteArray usageText() {
    return "usage: twinpics [--type jpeg|gif|png|tiff] [FOLDER...]\n"
           "Finds byte-identical images below each FOLDER and shows them pair by pair, so\n"
           "that you can delete one copy or keep both.\n"
           "\n"
           "  --type TYPE    the image type to compare: jpeg, gif, png or tiff\n"
           "                 (default: the one selected in the window, at first jpeg)\n"
           "  -h, --help     show this text and exit\n"
           "  --version      show the version and exit\n"
           "  --             ends the options, for a FOLDER that starts with '-'\n"
           "\n"
           "When Twinpics already runs on this display, the FOLDERs (and the TYPE) go to\n"
           "its window. Qt's own options, such as -platform NAME, work too.\n";
}

} // namespace twinpics
