/*
 * Quits the Qt event loop on SIGINT or SIGTERM by routing the signal through a pipe to a socket
 * notifier, and, once watchStandardInput is called, when a piped standard input reaches its end or
 * fails.
 */
#include "sim/exit_watch.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

// The handler only writes a byte here; the event loop does the rest.
int gSignalPipe[2] = {-1, -1};

// The handler does nothing but write one byte; the notifier on the pipe's read end runs onSignal
// in the event loop.
void onQuitSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
}

} // namespace

ExitWatch::ExitWatch(QObject* parent) : QObject(parent) {
    // The pipe is created once and shared by every instance; when creation fails, no signals are
    // watched.
    if (gSignalPipe[0] < 0 && ::pipe(gSignalPipe) != 0) {
        return;
    }
    m_signals = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(m_signals, &QSocketNotifier::activated, this, &ExitWatch::onSignal);
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

ExitWatch::~ExitWatch() {
    // Signals go back to their default action, so a later SIGINT ends the process directly.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

void ExitWatch::watchStandardInput() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
        return;
    }
    m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_input, &QSocketNotifier::activated, this, &ExitWatch::onInput);
}

void ExitWatch::onSignal() {
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[0], &byte, 1);
    QCoreApplication::quit();
}

void ExitWatch::onInput() {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // End of input or a real read error stops the watch and quits; interrupted or empty reads are
    // retried, and any data read is discarded.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        m_input->setEnabled(false);
        QCoreApplication::quit();
    }
}

} // namespace sim
