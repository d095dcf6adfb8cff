/*
 * Keeps a second start out by a lock that lasts as long as the SingleWindowLock object. The
 * constructor clears held_ just when the system reports the lock as taken; other failures leave it
 * true. TellAlreadyOpen looks for a display in the environment first, because it has to make its
 * own application object to show a box.
 */
#include "gui/program/single_window.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <QApplication>
#include <QMessageBox>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quiltera {
namespace {

constexpr const char* kAlreadyOpen = "Quiltera is already open";

#ifndef _WIN32
// A folder of this user's alone: made when missing, refused when it is a link or another's.
bool OwnFolder(const std::filesystem::path& folder) {
    ::mkdir(folder.c_str(), 0700);
    // lstat looks at the name itself, so a link to a folder doesn't pass as one. The result of
    // mkdir isn't needed: a folder that was there before must pass the same checks.
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}
#endif

// Whether a box can be shown: not on the platforms that draw nowhere, nor on a Linux desktop
// without a display to open.
bool HasDisplay() {
#ifdef _WIN32
    return true;
#else
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform &&
        (std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0))
        return false;
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    // Another platform named outright counts as a display, so QT_QPA_PLATFORM=vnc without DISPLAY
    // gives true.
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || (platform && *platform);
#endif
}

}  // namespace

#ifndef _WIN32
std::filesystem::path SingleWindowLockFile() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path folder;
    // A relative value is passed over, since starts from different working directories would get
    // different lock files.
    if (runtime && *runtime && std::filesystem::path(runtime).is_absolute()) {
        folder = runtime;
    } else {
        folder = "/tmp/quiltera-" + std::to_string(::getuid());
        if (!OwnFolder(folder)) return {};
    }
    return folder / "quiltera.lock";
}

SingleWindowLock::SingleWindowLock() {
    const std::filesystem::path file = SingleWindowLockFile();
    if (file.empty()) return;
    // O_CLOEXEC keeps the descriptor out of programs started from here, which could otherwise hold
    // the lock after this one ends.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) held_ = false;
}

SingleWindowLock::~SingleWindowLock() {
    if (fd_ >= 0) ::close(fd_);
}
#else
SingleWindowLock::SingleWindowLock() {
    wchar_t user[256] = L"";
    DWORD size = 256;
    if (!GetUserNameW(user, &size)) user[0] = L'\0';
    const std::wstring name = L"Local\\Quiltera.SingleWindow." + std::wstring(user);
    // Created unowned: the sign is that the mutex exists, not who owns it. GetLastError has to be
    // read before another call changes it.
    mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex_ && GetLastError() == ERROR_ALREADY_EXISTS) held_ = false;
}

SingleWindowLock::~SingleWindowLock() {
    if (mutex_) CloseHandle(static_cast<HANDLE>(mutex_));
}
#endif

void TellAlreadyOpen(int& argc, char** argv) {
    if (!HasDisplay()) {
        std::cerr << kAlreadyOpen << '\n';
        return;
    }
    // Qt allows one application object at a time, so this must run before main makes its own.
    QApplication application(argc, argv);
    QMessageBox::information(nullptr, QStringLiteral("Quiltera"),
                             QString::fromLatin1(kAlreadyOpen));
}

}  // namespace quiltera
