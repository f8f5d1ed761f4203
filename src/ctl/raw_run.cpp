/*
 * Sends one frame exactly as given and reports its reply. The request waits either for the length
 * the options name or for the complete reply the frame's function implies. The single completion
 * callback prints the exchange as lines or JSON, adds any failure text to the error output, and
 * ends the run with an exit status taken from the result.
 */
#include "ctl/raw_run.h"

#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "ctl/exchange_report.h"
#include "link/exchange.h"
#include "link/link.h"
#include "link/modbus_frame.h"

namespace {

// Awaits what was asked for, else the complete reply the function implies; a frame of no known
// shape takes whatever arrives within the time limit.
ExchangeRequest rawRequest(const CtlOptions& options) {
    ExchangeRequest request{.frame = options.frame, .timeoutMs = options.timeoutMs};
    request.awaited =
        options.awaited > 0 ? options.awaited : modbus::standardReplyLength(options.frame);
    // When neither source yields a length above zero, the reply is only required to be non-empty.
    request.test = request.awaited > 0 ? LengthTest::Exactly : LengthTest::NotEmpty;
    return request;
}

} // namespace

void RawRun::start() {
    const ExchangeRequest request = rawRequest(options());
    link().exchange()->submit(request, this, [this, request](const ExchangeResult& result) {
        if (options().json) {
            printJson(exchangeJson(request.frame, result));
        } else {
            for (const QString& line : exchangeLines(request.frame, result)) {
                printLine(line);
            }
        }
        // The first frame byte is the address the failure text names.
        const QString failure = exchangeFailure(static_cast<std::uint8_t>(request.frame.at(0)),
                                                result, request.timeoutMs);
        if (!failure.isEmpty()) {
            printError(failure);
        }
        // The exit status depends on result.ok() alone; the failure text only adds an error line.
        emit finished(result.ok() ? kExitSuccess : kExitModuleFailure);
    });
}
