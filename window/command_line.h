#pragma once

#include "hand_off_message.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace twinpics {

// What the command line asks for: twinpics [--type jpeg|gif|png|tiff] [FOLDER...], or
// --help, or --version. Folders are kept as the bytes they are.
struct CommandLine {
    enum class Action { open, help, version, usageError };

    Action action = Action::open;
    std::int32_t typeTag = HandOff::noType;
    QList<QByteArray> paths;
    QByteArray error; // for usageError: what is wrong, in a line
};

// The arguments after the program's name, as bytes.
QList<QByteArray> argumentBytes(int argc, char** argv);

// --help or --version anywhere (before "--") wins over any error, so that they answer even
// before Qt has taken its own options (-platform NAME, ...) out of the arguments.
CommandLine parseCommandLine(const QList<QByteArray>& arguments);

// The text of --help.
QByteArray usageText();

} // namespace twinpics
