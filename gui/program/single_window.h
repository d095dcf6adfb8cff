// One window per user. Two windows on one user's settings would each write their own source
// list over the other's when closed, so the first start of the program holds a lock of the
// user's for as long as it runs, and a later start that finds it held ends at once, before it
// reads or writes the settings. On POSIX the lock is flock() on "quiltera.lock" in the user's
// runtime folder ($XDG_RUNTIME_DIR, else a folder of the user's own under /tmp); on Windows a
// named mutex of the user's session. The system lets the lock go when the process ends, also
// when it is killed.
#pragma once

#include <filesystem>

namespace quiltera {

class SingleWindowLock {
public:
    // Tries to take the lock; never throws.
    SingleWindowLock();
    ~SingleWindowLock();
    SingleWindowLock(const SingleWindowLock&) = delete;
    SingleWindowLock& operator=(const SingleWindowLock&) = delete;

    // False when another process of the user holds the lock. True also when no lock could be
    // made at all (no runtime folder): the user is then not kept out of the program.
    bool Held() const { return held_; }

private:
    bool held_ = true;
#ifdef _WIN32
    void* mutex_ = nullptr;
#else
    int fd_ = -1;
#endif
};

#ifndef _WIN32
// The lock file: "quiltera.lock" in $XDG_RUNTIME_DIR when that is an absolute folder, else in
// /tmp/quiltera-<uid>. Empty when neither can be had.
std::filesystem::path SingleWindowLockFile();
#endif

// Tells that a window is open already: a message box when there is a display to show it on,
// else a line on stderr. `argc` and `argv` are main's, for the box's application object.
void TellAlreadyOpen(int& argc, char** argv);

}  // namespace quiltera
