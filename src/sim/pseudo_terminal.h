#pragma once

#include <QString>

namespace sim {

// A pseudo-terminal whose slave side stands for a serial line. The simulator keeps one slave
// descriptor of its own open, so that the master side never sees a hang-up while masters come
// and go, and puts the line in raw mode.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // On failure returns false with the reason in *error.
    bool open(QString* error);
    int masterFd() const { return m_master; }
    // The device a master opens, e.g. /dev/pts/7.
    QString slavePath() const { return m_slavePath; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

} // namespace sim
