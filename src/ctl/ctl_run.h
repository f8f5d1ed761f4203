#pragma once

#include <QObject>

#include "records_windows/panel_recording.h"

struct CtlOptions;
class Link;
namespace records {
class RecordWriter;
}

// One qxctl command on an open line. It ends once, through finished().
class CtlRun : public QObject {
    Q_OBJECT
public:
    CtlRun(const CtlOptions& options, Link& link, QObject* parent = nullptr)
        : QObject(parent), m_options(options), m_link(link) {}

    virtual void start() = 0;

    // Where a command on a module keeps its test run; none: it keeps none.
    void recordTo(records::RecordWriter* writer, const RunContext& context) {
        m_writer = writer;
        m_context = context;
    }

signals:
    void finished(int status);

protected:
    const CtlOptions& options() const { return m_options; }
    Link& link() const { return m_link; }
    records::RecordWriter* recordWriter() const { return m_writer; }
    const RunContext& runContext() const { return m_context; }

private:
    const CtlOptions& m_options;
    Link& m_link;
    records::RecordWriter* m_writer = nullptr;
    RunContext m_context;
};
