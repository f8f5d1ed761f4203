/*
 * Gives a panel a frame for the module's sampling speed, plus the exchanges that read and write
 * it. The options Opt_spd(0)... stand for the codes in list order, and the speed register holds
 * that code. heldFrame registers read and write as held requests of the panel and has the buttons
 * file them, so the exchanges run when the panel serves those requests. frame by itself leaves the
 * buttons to whatever callbacks the caller passes. Every outcome lands in the Lab_speed status
 * label.
 */
#include "panels/temperature/sampling_speed.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "link/modbus_frame.h"
#include "link/standard_requests.h"
#include "panels/framework/window/echo_box.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "panels/temperature/temperature_texts.h"
#include "workbench/prompter.h"

using namespace temperature_text;

namespace {

const QString kStatusLabel = QStringLiteral("Lab_speed");
const QString kFrame = QStringLiteral("Frame7");
const QString kReadRequest = QStringLiteral("readSpeed");
const QString kWriteRequest = QStringLiteral("writeSpeed");

QString speedOption(int index) {
    return widgets::indexed(QStringLiteral("Opt_spd"), index);
}

} // namespace

SamplingSpeed::SamplingSpeed(PanelWindow& panel, QStringList names)
    : QObject(&panel), m_panel(panel), m_names(std::move(names)) {}

QGroupBox* SamplingSpeed::frame(std::function<void()> onRead, std::function<void()> onWrite) {
    QGroupBox* frame = widgets::frame(&m_panel, kFrame, kSpeedFrame);
    auto* grid = new QGridLayout(frame);
    for (int code = 0; code < m_names.size(); ++code) {
        // Two options per row, each spanning two of the four grid columns: code 3 sits at row 1,
        // columns 2 and 3.
        grid->addWidget(widgets::option(frame, speedOption(code), m_names[code]), code / 2,
                        code % 2 * 2, 1, 2);
    }
    // Rounds up so an odd count still puts the buttons below the last option: four names give row
    // 2, five give row 3.
    const int row = static_cast<int>(m_names.size() + 1) / 2;
    QPushButton* write = widgets::button(frame, QStringLiteral("Comd13"), kWriteSpeed);
    QPushButton* read = widgets::button(frame, QStringLiteral("Command7"), kReadSpeed);
    grid->addWidget(write, row, 0, 1, 2);
    grid->addWidget(read, row, 2, 1, 2);
    grid->addWidget(widgets::label(frame, kStatusLabel, kSpeedStatus), row + 1, 0, 1, 4);
    connect(read, &QPushButton::clicked, this, std::move(onRead));
    connect(write, &QPushButton::clicked, this, std::move(onWrite));
    return frame;
}

QGroupBox* SamplingSpeed::heldFrame() {
    m_panel.holdRequest(kReadRequest, [this](Done done) { read(std::move(done)); });
    m_panel.holdRequest(kWriteRequest, [this](Done done) { write(std::move(done)); });
    return frame([this] { m_panel.fileRequest(kReadRequest); },
                 [this] {
                     // Without a checked option the user is warned and nothing is filed.
                     if (checkChosen()) {
                         m_panel.fileRequest(kWriteRequest);
                     }
                 });
}

// The frame and status a panel lists among what its reads leave on the window; the status caption
// is the frame title with 状态 appended.
std::vector<ShownBox> SamplingSpeed::shownByRead() {
    return {{kFrame, Quantity::State},
            {kStatusLabel, Quantity::State, kSpeedFrame + QStringLiteral("状态")}};
}

std::optional<int> SamplingSpeed::selected() const {
    for (int code = 0; code < m_names.size(); ++code) {
        if (auto* option = m_panel.control<QRadioButton>(speedOption(code));
            option && option->isChecked()) {
            return code;
        }
    }
    return std::nullopt;
}

bool SamplingSpeed::checkChosen() const {
    if (selected()) {
        return true;
    }
    Prompter::instance().inform(kNoSpeed, panel_text::kInputTitle, Prompter::Icon::Warning);
    return false;
}

void SamplingSpeed::read(Done done) {
    // The echo is cleared before the read. A failed exchange still calls done once the status is
    // set.
    m_panel.echo()->clear();
    m_panel.submit(registerRead(m_panel.address(), kRegister, 1, 500),
                   [this, done = std::move(done)](const ExchangeResult& result) {
                       show(result.reply, result.verdict == Verdict::Accepted);
                       done();
                   });
}

void SamplingSpeed::show(const QByteArray& reply, bool accepted) {
    // Byte 4 is read below, so a reply shorter than five bytes counts as a failed read.
    if (!accepted || reply.size() < 5) {
        m_panel.setTextOf(kStatusLabel, kSpeedReadFailed);
        return;
    }
    const int code = static_cast<std::uint8_t>(reply.at(4));
    // A code with no matching option leaves the checks as they are, yet the status still reports a
    // good read.
    if (auto* option = m_panel.control<QRadioButton>(speedOption(code))) {
        option->setChecked(true);
    }
    m_panel.setTextOf(kStatusLabel, kSpeedReadOk);
}

void SamplingSpeed::write(Done done) {
    const auto speed = selected();
    // Nothing is sent without a choice. The status reports a failed write, and done still runs.
    if (!speed) {
        m_panel.setTextOf(kStatusLabel, kSpeedWriteFailed);
        done();
        return;
    }
    const ExchangeRequest request = echoedWrite(
        modbus::writeRegister(m_panel.address(), kRegister, static_cast<std::uint16_t>(*speed)),
        1000);
    m_panel.submit(request, [this, done = std::move(done)](const ExchangeResult& result) {
        m_panel.setTextOf(kStatusLabel,
                          result.verdict == Verdict::Accepted ? kSpeedWriteOk : kSpeedWriteFailed);
        done();
    });
}
