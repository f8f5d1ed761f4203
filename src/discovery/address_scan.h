#pragma once

#include <QObject>

#include "discovery/identification.h"

class Exchange;
struct ExchangeResult;

// The address is one frame byte.
inline constexpr int kHighestScanAddress = 255;
// What the scan says when no address of the range answered.
inline const QString kNoModuleFound = QStringLiteral("没有找到模块,请查明原因!");

// What the traffic log names the scan's requests by.
inline const QString kScanSource = QStringLiteral("搜索");

// Battery instruments sit from this address on; their option proposes it as the first.
inline constexpr int kBatteryFirstAddress = 110;

struct ScanOptions {
    int first = 0;
    int last = 250;
    bool battery = false;   // identification at 0x0203, every module a battery instrument
    bool upperBank = false; // identification in the upper register bank
    // A reversed range would never end.
    bool rangeValid() const { return first >= 0 && last <= kHighestScanAddress && first <= last; }
};

// The scan without its window: asks each address of the range for its identification block,
// one exchange at a time, and tells who answered. The search window and qxctl both run it.
class AddressScan : public QObject {
    Q_OBJECT
public:
    explicit AddressScan(Exchange* exchange, QObject* parent = nullptr);

    // Asks the first address; the line must be open. A range that is not valid ends at once.
    void start(const ScanOptions& options);
    // Withdraws the request in flight; no signal follows. Called on a find, the request
    // withdrawn is the next address's: it still holds the line until its wait ends.
    void stop();
    bool anyFound() const { return m_anyFound; }

signals:
    // The request to `address` has gone out.
    void asking(int address);
    void moduleFound(const FoundModule& module);
    // Every address of the range has been asked.
    void finished();
    // The line failed mid-scan; the link has told why.
    void lineFailed();

private:
    void askCurrent();
    void onReply(const ExchangeResult& result);

    Exchange* m_exchange;
    ScanOptions m_options;
    int m_current = 0;
    bool m_running = false;
    bool m_anyFound = false;
};
