#pragma once

namespace twinpics {

// Answers the window's requests on socket, one at a time, until the window closes its end.
// Returns the process's exit status.
int serveRequests(int socket);

} // namespace twinpics
