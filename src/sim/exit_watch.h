#pragma once

#include <QObject>

class QSocketNotifier;

namespace sim {

// Ends the event loop on SIGINT or SIGTERM, and optionally when standard input closes (the
// process that started the simulator through a pipe has gone), so that no simulator outlives
// its test.
class ExitWatch : public QObject {
    Q_OBJECT
public:
    explicit ExitWatch(QObject* parent = nullptr);
    ~ExitWatch() override;

    // Watches standard input for its end when it is a pipe or a socket (not a terminal or
    // /dev/null, which a shell gives programs it starts in the background).
    void watchStandardInput();

private:
    void onSignal();
    void onInput();

    QSocketNotifier* m_signals = nullptr;
    QSocketNotifier* m_input = nullptr;
};

} // namespace sim
