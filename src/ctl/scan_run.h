#pragma once

#include <QJsonArray>

#include "ctl/ctl_run.h"

class AddressScan;
struct FoundModule;

// qxctl scan: the search window's scan; each module with its address, model code, ranges and
// the panel that opens it.
class ScanRun : public CtlRun {
    Q_OBJECT
public:
    ScanRun(const CtlOptions& options, Link& link, QObject* parent = nullptr);
    void start() override;

private:
    void onModuleFound(const FoundModule& module);
    void onFinished();

    AddressScan* m_scan;
    QJsonArray m_modules;
};
