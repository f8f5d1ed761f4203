#pragma once

#include "panels/readings/test_report.h"
#include "records/run_record.h"

// A stored run as the test report shows it: its last snapshot with every accepted reading (the
// last accepted, if the very last was not), the last verdict on each box, every command.
ReportData reportOfRun(const records::RunRecord& run);
