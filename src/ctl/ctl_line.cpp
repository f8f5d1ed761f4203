/*
 * Copies the port (or the demo bus name), baud rate and parity from the options into the link's
 * settings, keeps its other settings, and then opens the link.
 */
#include "ctl/ctl_line.h"

#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "link/link.h"

int openCtlLine(Link& link, const CtlOptions& options) {
    SerialSettings settings = link.settings();
    settings.portName = options.demo ? Link::demoBusName() : options.port;
    settings.baudRate = options.baudRate;
    settings.parity = options.parity;
    QString error;
    if (!link.setSettings(settings, &error)) {
        printError(error);
        return kExitUsage;
    }
    // The link tells why through its failure signal.
    return link.ensureOpen() ? kExitSuccess : kExitModuleFailure;
}
