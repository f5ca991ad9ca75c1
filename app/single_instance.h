#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace app {

inline constexpr const char* kAlreadyRunningText = "你已经运行这个应用程序了！";
inline constexpr const char* kAlreadyRunningTitle = "感谢你的支持";

// Holds the program's lock in the user's runtime folder for as long as it lives. Qt takes over
// the lock of a run that crashed.
class SingleInstance {
public:
    SingleInstance();
    // False only when another copy of the program holds the lock. Any other failure to take it
    // (a runtime folder that is full, unwritable or missing) is no reason not to start.
    bool acquire();
    // Lets the lock go before the program has wound down: what is left to end (a search inside a
    // share whose server has gone can take long) must not keep a new start from starting.
    void release();
    static QString lockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// Shows the message that a copy already runs, with its one OK button, and returns when it is closed.
void tellAlreadyRunning();

} // namespace app
