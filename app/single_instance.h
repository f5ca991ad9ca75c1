#pragma once

#include "base/unique_fd.h"

#include <QString>

namespace app {

inline constexpr const char* kAlreadyRunningText = "你已经运行这个应用程序了！";
inline constexpr const char* kAlreadyRunningTitle = "感谢你的支持";

// Holds the program's lock in the user's runtime folder for as long as it lives: an flock(2) on
// a file there, which the system lets go when the process ends however it ends. Taking it is one
// step, so copies started at the same moment never both take it, and no content of the file
// (empty, half-written, left by a crash) is ever asked.
class SingleInstance {
public:
    SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    // False only when another copy of the program holds the lock. Any other failure to take it
    // (a runtime folder that is full, unwritable or missing, something other than a file in the
    // lock's place) is no reason not to start.
    bool acquire();
    // Lets the lock go before the program has wound down: what is left to end (a search inside a
    // share whose server has gone can take long) must not keep a new start from starting.
    void release();
    static QString lockPath();

private:
    QString m_path;
    base::UniqueFd m_lock;
};

// Shows the message that a copy already runs, with its one OK button, and returns when it is closed.
void tellAlreadyRunning();

} // namespace app
