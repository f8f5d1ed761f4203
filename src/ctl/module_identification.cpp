/*
 * Reads the identification block of the module at options.address and hands the decoded
 * FoundModule to `identified`, or prints why it failed and gives kExitModuleFailure to `failed`. A
 * single register read is submitted through the link's exchange with `owner` as its context, and
 * its callback calls one of the two functions, never both.
 */
#include "ctl/module_identification.h"

#include <utility>

#include "ctl/ctl_options.h"
#include "ctl/ctl_output.h"
#include "ctl/exchange_report.h"
#include "discovery/identification.h"
#include "link/exchange.h"
#include "link/link.h"
#include "link/standard_requests.h"

void identifyModuleAt(Link& link, QObject* owner, const CtlOptions& options,
                      std::function<void(const FoundModule&)> identified,
                      std::function<void(int status)> failed) {
    const ScanOptions& bank = options.scan;
    const int address = options.address;
    // The start register depends on the battery and bank the scan options name; the register count
    // and time limit are the fixed identification ones.
    const ExchangeRequest request = registerRead(
        static_cast<std::uint8_t>(address), identificationStart(bank.battery, bank.upperBank),
        kIdentificationRegisters, kIdentificationTimeoutMs);
    // Address, battery and both callbacks are captured by value, so the callback still works after
    // this function and the caller's options reference are gone.
    link.exchange()->submit(request, owner,
                            [address, battery = bank.battery, identified = std::move(identified),
                             failed = std::move(failed)](const ExchangeResult& result) {
                                // The failure is reported with the identification time limit, so a
                                // timeout message names the milliseconds the request really used.
                                if (!result.ok()) {
                                    printError(
                                        exchangeFailure(address, result, kIdentificationTimeoutMs));
                                    failed(kExitModuleFailure);
                                    return;
                                }
                                identified(identify(address, result.reply, battery));
                            });
}
