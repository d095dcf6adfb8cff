/*
 * A signal handler writes a byte to one end of a socket pair; a QSocketNotifier on the other end
 * wakes the event loop, reads the byte and quits.
 */
#include "gui/program/quit_on_terminate.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>
#endif

namespace quiltera {

#ifdef _WIN32

void QuitOnTerminate() {}

#else

namespace {

// The handler may only write to a descriptor; the notifier reads it on the GUI thread.
int signalPair[2] = {-1, -1};

void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPair[0], &byte, 1);
}

}  // namespace

void QuitOnTerminate() {
    if (signalPair[0] >= 0) return;
    // Without a pair no handler is installed, and the signals keep the effect they had.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPair) != 0) return;
    auto* notifier =
        new QSocketNotifier(signalPair[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPair[1], &byte, 1);
        QCoreApplication::quit();
    });
    // The handlers go in last, so that OnTerminate can't run before its descriptor is valid.
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

#endif

}  // namespace quiltera
