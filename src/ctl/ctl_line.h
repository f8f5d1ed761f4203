#pragma once

struct CtlOptions;
class Link;

// Puts the link on the line the options name (a device or the demo bus) and opens it. On failure
// the reason is on standard error and the exit status is returned; 0 when the line is open.
int openCtlLine(Link& link, const CtlOptions& options);
