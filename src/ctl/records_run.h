#pragma once

#include "ctl/ctl_run.h"

// qxctl records: the test runs the records store keeps (the plant server where one is set),
// filtered as the history window filters them, newest first, as lines, JSON or CSV.
class RecordsRun : public CtlRun {
    Q_OBJECT
public:
    using CtlRun::CtlRun;
    void start() override;
};
