/*
 * Runs one address scan and keeps the user informed while it goes. start() reads the range and
 * options from the shared state, opens the line and hands them to an AddressScan built on the
 * link's exchange. From then on the scan's signals drive the window: each address asked updates
 * the address label and the time estimate, and each module found updates the shared ranges and is
 * passed on. The end of the range or the Stop button closes the window and emits a one-sentence
 * summary. Closing by any path, including a line failure, stops the scan first. The counters are
 * measured against the range that start() stores.
 */
#include "discovery/frm_searching.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "discovery/address_scan.h"
#include "link/clock.h"
#include "link/link.h"
#include "panels/framework/decoding/number_format.h"
#include "workbench/app_state.h"
#include "workbench/named_widget.h"
#include "workbench/prompter.h"
#include "workbench/workbench.h"

namespace {

const QString kSearchingCaption = QStringLiteral("搜索模块....");
const QString kSearchingAddressCaption = QStringLiteral("扫描地址：");
const QString kFound = QStringLiteral("已搜索到模块，可停止搜索");
const QString kStop = QStringLiteral("停止");
const QString kNoneFoundTitle = QStringLiteral("搜索模块失败!");
const QString kStoppedEmpty = QStringLiteral("没有搜索到模块!");
const QString kStoppedTitle = QStringLiteral("停止搜索!");

const QString kProgress = QStringLiteral("已扫描 %1 个地址，还剩 %2 个，约 %3 秒");
const QString kSearchingSummary = QStringLiteral("搜索结束：地址 %1 到 %2，找到 %3 个模块");
const QString kStoppedSummary =
    QStringLiteral("搜索已停止：地址 %1 到 %2 扫描了 %3 个，找到 %4 个模块");
const QString kUpperOn =
    QStringLiteral("已勾选“7393*系列…”：只找标识在高位寄存器区（0x00F0）的模块");
const QString kUpperOff =
    QStringLiteral("未勾选“7393*系列…”：标识在高位寄存器区（0x00F0）的模块找不到");
const QString kBatteryOn = QStringLiteral("已勾选“电池巡检仪”：只找电池巡检仪");

// Both captions get an eight-space indent and a blank line before them, giving the port name and
// the baud rate on separate lines.
QString lineText(const SerialSettings& settings) {
    const QString indent(8, QLatin1Char(' '));
    return QStringLiteral("\n%1串  口： %2\n\n%1波特率：%3")
        .arg(indent, settings.portName, QString::number(settings.baudRate));
}

} // namespace

frmSearching::frmSearching(Workbench& bench, QWidget* parent)
    : QWidget(parent), m_bench(bench), m_scan(new AddressScan(bench.link->exchange(), this)) {
    setObjectName(QStringLiteral("frmSearching"));
    setWindowTitle(kSearchingCaption);
    setWindowFlag(Qt::Dialog);

    m_line = named(new QLabel(lineText(m_bench.link->settings()), this), QStringLiteral("Label1"));
    auto* caption = named(new QLabel(kSearchingAddressCaption, this), QStringLiteral("Label2"));
    m_address = named(new QLabel(this), QStringLiteral("Label3"));
    m_found = named(new QLabel(kFound, this), QStringLiteral("Label4"));
    m_found->setStyleSheet(QStringLiteral("color: blue"));
    m_found->hide();
    auto* stopButton = named(new QPushButton(kStop, this), QStringLiteral("Command1"));
    connect(stopButton, &QPushButton::clicked, this, &frmSearching::stop);
    // m_done counts the addresses asked before this one: with a range starting at 1, asking
    // address 5 means 4 are done.
    connect(m_scan, &AddressScan::asking, this, [this](int address) {
        m_address->setText(QString::number(address));
        m_done = address - m_first;
        showProgress();
    });
    connect(m_scan, &AddressScan::moduleFound, this, &frmSearching::onModuleFound);
    // The window closes at once: no progress to show.
    connect(m_scan, &AddressScan::finished, this, &frmSearching::finish);
    // A failed line only closes the window: neither stop() nor finish() runs, so no summary or
    // empty-result prompt follows, though closeEvent still stops the scan.
    connect(m_scan, &AddressScan::lineFailed, this, &QWidget::close);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_line, 0, 0, 1, 3);
    layout->addWidget(caption, 1, 0);
    layout->addWidget(m_address, 1, 1);
    layout->addWidget(m_found, 2, 0, 1, 3);
    m_progress = named(new QProgressBar(this), QStringLiteral("ProgressScan"));
    m_progressText = named(new QLabel(this), QStringLiteral("LabProgress"));
    layout->addWidget(m_progress, 3, 0, 1, 3);
    layout->addWidget(m_progressText, 4, 0, 1, 3);
    layout->addWidget(stopButton, 5, 2);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(1, 60);
}

bool frmSearching::start() {
    const AppState& state = *m_bench.state;
    ScanOptions options;
    // Text with no leading integer becomes -1, and rangeValid() judges it.
    options.first = static_cast<int>(numfmt::leadingInteger(state.ScanFirstAddress).value_or(-1));
    options.last = static_cast<int>(numfmt::leadingInteger(state.ScanLastAddress).value_or(-1));
    options.battery = state.BatteryFlag;
    options.upperBank = state.UpperBank;
    // A line that cannot open has told the user why.
    if (!options.rangeValid() || !m_bench.link->ensureOpen()) {
        return false;
    }
    // The range and start time are stored before the scan starts, because the asking handler
    // measures m_done against m_first and showProgress() needs m_startedMs.
    m_first = options.first;
    m_last = options.last;
    m_startedMs = m_bench.link->clock()->nowMs();
    // One step per address: a range of 1 to 247 gives a maximum of 247.
    m_progress->setRange(0, m_last - m_first + 1);
    showProgress();
    m_scan->start(options);
    return true;
}

void frmSearching::onModuleFound(const FoundModule& module) {
    // Ranges of a module that gave no model code are no ranges.
    if (module.identified()) {
        AppState& state = *m_bench.state;
        state.VoltageRange = module.voltageRange;
        state.CurrentRange = module.currentRange;
    }
    // Every answering module counts, whether identified or not, and the first one reveals the blue
    // caption.
    ++m_foundCount;
    m_found->show();
    emit moduleFound(module);
}

void frmSearching::showProgress() {
    const int toGo = m_last - m_first + 1 - m_done;
    const qint64 spent = m_bench.link->clock()->nowMs() - m_startedMs;
    // Modules sit at the low addresses and answer within milliseconds; most of the addresses
    // still to go stay silent and each costs the request and the whole wait. The mean so far
    // counts only where the line is slower than that.
    const double mean = m_done > 0 ? static_cast<double>(spent) / m_done : 0.0;
    // At 9600 baud silentAddressMs() is 300 + 8*10*1000/9600 ≈ 308.3 ms; with 247 addresses to go
    // and a mean of 50 ms so far, the estimate is 247*308.3/1000 ≈ 76 s.
    const double perAddress = std::max(mean, silentAddressMs());
    m_progress->setValue(m_done);
    m_progressText->setText(
        kProgress.arg(m_done).arg(toGo).arg(qRound(perAddress * toGo / 1000.0)));
}

double frmSearching::silentAddressMs() const {
    constexpr double kBitsPerByte = 10.0; // start, eight data bits, stop
    constexpr double kRequestBytes = 8.0;
    // Clamped to 1 so that a zero baud rate gives a very long line time (80 s) and not a division
    // by zero.
    const int baud = std::max(1, m_bench.link->settings().baudRate);
    return kIdentificationTimeoutMs + kRequestBytes * kBitsPerByte * 1000.0 / baud;
}

// The battery option outranks the upper-bank one, as in identificationStart(), which ignores the
// bank when battery is set.
QString frmSearching::optionsNote() const {
    const AppState& state = *m_bench.state;
    if (state.BatteryFlag) {
        return kBatteryOn;
    }
    return state.UpperBank ? kUpperOn : kUpperOff;
}

void frmSearching::finish() {
    // close() runs closeEvent, which stops the scan before the summary goes out.
    close();
    emit summary(kSearchingSummary.arg(m_first).arg(m_last).arg(m_foundCount));
    // Only a scan that found nothing gets the warning, with the options note on a line below the
    // reason.
    if (!m_scan->anyFound()) {
        Prompter::instance().inform(kNoModuleFound + QLatin1Char('\n') + optionsNote(),
                                    kNoneFoundTitle, Prompter::Icon::Warning);
    }
}

void frmSearching::stop() {
    close();
    // The stopped summary reports m_done, the addresses asked before the one in flight, rather
    // than the size of the whole range.
    emit summary(kStoppedSummary.arg(m_first).arg(m_last).arg(m_done).arg(m_foundCount));
    if (!m_scan->anyFound()) {
        Prompter::instance().inform(kStoppedEmpty + QLatin1Char('\n') + optionsNote(),
                                    kStoppedTitle, Prompter::Icon::Warning);
    }
}

void frmSearching::closeEvent(QCloseEvent* event) {
    // No reply may reach a window that is going away.
    m_scan->stop();
    QWidget::closeEvent(event);
}
