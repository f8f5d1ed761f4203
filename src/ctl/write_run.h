#pragma once

#include "ctl/ctl_run.h"

struct CommandOutcome;

// qxctl write: function 6 for one value, 16 for more; the reply must echo the request.
class WriteRun : public CtlRun {
    Q_OBJECT
public:
    using CtlRun::CtlRun;
    void start() override;

private:
    // The write as a test run of one command.
    void keepRun(const CommandOutcome& outcome);
};
