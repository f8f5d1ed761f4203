#pragma once

#include <QObject>

struct CtlOptions;
class Link;

// One qxctl command on an open line. It ends once, through finished().
class CtlRun : public QObject {
    Q_OBJECT
public:
    CtlRun(const CtlOptions& options, Link& link, QObject* parent = nullptr)
        : QObject(parent), m_options(options), m_link(link) {}

    virtual void start() = 0;

signals:
    void finished(int status);

protected:
    const CtlOptions& options() const { return m_options; }
    Link& link() const { return m_link; }

private:
    const CtlOptions& m_options;
    Link& m_link;
};
