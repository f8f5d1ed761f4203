/*
 * Writes one or more registers of the module at the given address and checks that the reply echoes
 * the head of the request. start builds the frame and submits it as an echoed write. In the
 * completion callback it prints the exchange and reports any failure. When a record writer exists,
 * it keeps the write as a run of one command. It finishes with success only if the echo matched.
 */
#include "ctl/write_run.h"

#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "ctl/exchange_report.h"
#include "link/exchange.h"
#include "link/link.h"
#include "link/standard_requests.h"
#include "panels/framework/commands/command_outcome.h"
#include "records/record_writer.h"

namespace {

// Address, function, register and value (function 6) or count (function 16): the bytes both
// echoes repeat.
constexpr int kEchoedHead = 6;

QByteArray writeFrame(const CtlOptions& options) {
    const auto address = static_cast<std::uint8_t>(options.address);
    // One value picks function 6; any other count picks function 16. For example, values 5 give
    // function 6, and values 5,6 give function 16.
    return options.values.size() == 1
               ? modbus::writeRegister(address, options.reg, options.values.first())
               : modbus::writeRegisters(address, options.reg, options.values);
}

} // namespace

void WriteRun::keepRun(const CommandOutcome& outcome) {
    records::RecordWriter* writer = recordWriter();
    // Without a record writer, the write is left unrecorded and nothing else changes.
    if (!writer) {
        return;
    }
    records::RunHeader header;
    header.bench = runContext().bench;
    header.programVersion = runContext().programVersion;
    header.operatorName = runContext().operatorName;
    header.serial = runContext().serial;
    header.address = options().address;
    header.panel = QStringLiteral("qxctl write");
    header.started = outcome.time;
    // The run is opened, given its one command and closed in this order, all with the identity
    // taken from the run context.
    const QUuid run = writer->openRun(header);
    writer->appendCommand(run, commandRecordOf(outcome));
    // A write judges nothing: its outcome is the command's.
    writer->closeRun(run, records::RunVerdict::None);
}

void WriteRun::start() {
    const ExchangeRequest request = echoedWrite(writeFrame(options()), options().timeoutMs);
    link().exchange()->submit(request, this, [this, request](const ExchangeResult& result) {
        // Only the first kEchoedHead bytes are compared, so bytes after them in the reply do not
        // affect the verdict. A failed exchange never counts as echoed.
        const bool echoed =
            result.ok() && result.reply.left(kEchoedHead) == request.frame.left(kEchoedHead);
        if (options().json) {
            QJsonObject document = exchangeJson(request.frame, result);
            document.insert(QStringLiteral("echoed"), echoed);
            printJson(document);
        } else {
            for (const QString& line : exchangeLines(request.frame, result)) {
                printLine(line);
            }
        }
        QString failure = exchangeFailure(options().address, result, request.timeoutMs);
        // An echo mismatch is reported only when the exchange itself found no failure, so one
        // error line names one cause.
        if (failure.isEmpty() && !echoed) {
            failure = QStringLiteral("Address %1 did not echo the write.").arg(options().address);
        }
        if (!failure.isEmpty()) {
            printError(failure);
        }
        // The write is recorded whether or not it echoed. The verdict stays with the exit status,
        // not the record.
        keepRun(
            CommandOutcome::of(QStringLiteral("写寄存器 %1").arg(options().reg), request, result));
        emit finished(echoed ? kExitSuccess : kExitModuleFailure);
    });
}
