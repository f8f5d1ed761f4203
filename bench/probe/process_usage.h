#pragma once

// What the operating system counts for this process.
namespace usage {

// Processor time (user + system) spent so far, in seconds.
double cpuSeconds();
// Resident memory now and at its peak so far, in kilobytes (0 where the system does not tell).
long residentKb();
long peakResidentKb();

} // namespace usage
