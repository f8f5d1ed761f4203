/*
 * Keeps a filed flag per declared kind and serves the filed kinds one at a time in declaration
 * order, the next kind being looked for only when the current handler reports it is done.
 * `m_serving` and `m_done` span the whole pass, which may run on after `serve` returns when
 * handlers finish later.
 */
#include "panels/framework/poll/held_requests.h"

#include <QPointer>
#include <memory>

void HeldRequests::declare(const QString& kind, Handler handler) {
    m_kinds.push_back({kind, std::move(handler), false});
}

// Every declared kind of that name is flagged; a name never declared is ignored.
void HeldRequests::file(const QString& kind) {
    for (Kind& k : m_kinds) {
        if (k.name == kind) {
            k.filed = true;
        }
    }
}

void HeldRequests::withdraw(const QString& kind) {
    for (Kind& k : m_kinds) {
        if (k.name == kind) {
            k.filed = false;
        }
    }
}

bool HeldRequests::isFiled(const QString& kind) const {
    for (const Kind& k : m_kinds) {
        // The first kind with that name decides.
        if (k.name == kind) {
            return k.filed;
        }
    }
    return false;
}

bool HeldRequests::anyFiled() const {
    for (const Kind& k : m_kinds) {
        if (k.filed) {
            return true;
        }
    }
    return false;
}

void HeldRequests::serve(Done done) {
    m_serving = true;
    m_done = std::move(done);
    serveFrom(0);
}

void HeldRequests::serveFrom(std::size_t index) {
    while (index < m_kinds.size() && !m_kinds[index].filed) {
        ++index;
    }
    // `done` is moved out and the member cleared before it runs, so `done` may start a new pass.
    if (index == m_kinds.size()) {
        m_serving = false;
        Done done = std::move(m_done);
        m_done = nullptr;
        if (done) {
            done();
        }
        return;
    }
    // Cleared before the handler runs, so a handler that files its own kind again has it served on
    // the next tick, as it comes earlier than `index + 1`.
    m_kinds[index].filed = false;
    // If this object is destroyed before the handler calls back, the callback does nothing; the
    // shared flag makes any second call of it do nothing too.
    QPointer<HeldRequests> self(this);
    auto finished = std::make_shared<bool>(false);
    m_kinds[index].handler([self, index, finished] {
        // A handler may finish at once or later; either way the next kind follows, once.
        if (!self || *finished) {
            return;
        }
        *finished = true;
        self->serveFrom(index + 1);
    });
}
