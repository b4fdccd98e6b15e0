/*
 * Sends SIGTERM and SIGHUP from a handler into the Qt event loop through a socket pair. The
 * handler writes the signal number as one byte, and a socket notifier, enabled by Watch, drains
 * the bytes and emits Terminate with the last one.
 */
#include "game/shell/SignalWatcher.h"

#include <QSocketNotifier>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// File scope, because the handler has no way to reach a watcher object.
int pipeFds[2] = {-1, -1};
constexpr int Watched[] = {SIGTERM, SIGHUP};

void OnSignal(int signalNumber) {
    const int saved = errno;
    const char byte = static_cast<char>(signalNumber);
    // Nothing but write() is safe here; a full pipe already has a request.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls the signal interrupts elsewhere resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : Watched)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TSignalWatcher::TSignalWatcher(QObject* parent) : QObject(parent) {
    assert(pipeFds[0] < 0 && "one signal watcher at a time");
    // Non-blocking ends, so the handler's write never blocks and ReadPipe's loop stops once the
    // pipe is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipeFds) != 0)
        return; // without the pipe the signals keep their default: ending at once
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &TSignalWatcher::ReadPipe);
    SetHandler(OnSignal);
}

TSignalWatcher::~TSignalWatcher() {
    if (!notifier_)
        return;
    // The default handlers come back before the ends are closed, so no handler writes to a closed
    // descriptor.
    SetHandler(SIG_DFL);
    delete notifier_;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    pipeFds[0] = pipeFds[1] = -1;
}

void TSignalWatcher::Watch() {
    if (notifier_)
        notifier_->setEnabled(true);
}

void TSignalWatcher::ReadPipe() {
    // Several signals in a row make one request.
    char byte = 0;
    int last = 0;
    while (::read(pipeFds[0], &byte, 1) == 1)
        last = static_cast<unsigned char>(byte);
    // Zero means nothing was read.
    if (last != 0)
        emit Terminate(last);
}
