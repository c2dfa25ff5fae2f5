#pragma once

#include <QtGlobal>

namespace twinpics {

// Puts the decoder process on its limits, once its image plugins are loaded: at most
// budgetBytes of address space beyond what it holds now, no core files, few descriptors, no
// child processes, no new privileges, and where the kernel offers Landlock no access to
// the file system at all (every file comes as an open descriptor).
void limitDecoderProcess(qint64 budgetBytes);

} // namespace twinpics
