#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

// Requests a button files for the poll to serve after the reads of its next tick, so that a
// command never cuts into a poll exchange. Each request kind is one flag; filing twice before
// the tick serves it is one request. The tick serves filed kinds in their declared order; a kind
// filed while the service runs is served in the same pass when it comes later in that order,
// otherwise on the next tick.
class HeldRequests : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;
    // Does the request's work and calls `done` once when it has finished.
    using Handler = std::function<void(Done done)>;

    using QObject::QObject;

    void declare(const QString& kind, Handler handler);
    void file(const QString& kind);
    void withdraw(const QString& kind);
    bool isFiled(const QString& kind) const;
    bool anyFiled() const;

    // Serves the filed requests one after the other, then calls `done`.
    void serve(Done done);
    bool serving() const { return m_serving; }

private:
    struct Kind {
        QString name;
        Handler handler;
        bool filed = false;
    };
    void serveFrom(std::size_t index);

    std::vector<Kind> m_kinds;
    bool m_serving = false;
    Done m_done;
};
