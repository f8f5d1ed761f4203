#pragma once

// What the operating system counts for this process.
namespace usage {

// Processor time (user + system) spent so far, in seconds.
double cpuSeconds();
// Peak resident memory so far, in kilobytes (0 where the system does not tell).
long peakResidentKb();

} // namespace usage
