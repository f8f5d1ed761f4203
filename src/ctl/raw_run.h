#pragma once

#include "ctl/ctl_run.h"

// qxctl raw: one frame as given, its reply and verdict as the traffic log would show them.
class RawRun : public CtlRun {
    Q_OBJECT
public:
    using CtlRun::CtlRun;
    void start() override;
};
