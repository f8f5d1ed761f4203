/*
 * Builds the frames every panel shares as named Qt widgets in grid layouts, and hands back the
 * parts a panel wires itself. counterFrame and debugFrame shape their rows from the
 * PanelDefinition, and addCounter extends a counter frame built that way. debugFrame also returns
 * its grid, so a panel can add rows under the fixed ones.
 */
#include "panels/framework/window/shared_frames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "panels/framework/check/auto_check_rules.h"
#include "panels/framework/window/panel_definition.h"
#include "panels/framework/window/panel_widgets.h"

namespace shared_frames {

namespace {

// An exchange counter, wide enough for a shift of the fastest polling (ten digits).
QLabel* counterLabel(QWidget* parent, const QString& name) {
    return widgets::tickingLabel(parent, name, QStringLiteral("0"), QStringLiteral("0000000000"));
}

} // namespace

ClockFrame clockFrame(QWidget* parent) {
    QGroupBox* frame = widgets::frame(parent, QStringLiteral("Frame2"), panel_text::kClockFrame);
    auto* grid = new QGridLayout(frame);
    // The period box Text6 goes into the grid but not into the returned struct.
    const ClockFrame built{
        frame,
        widgets::tickingLabel(frame, QStringLiteral("Label20"), panel_text::kClockStart,
                              QStringLiteral("000:00:00")),
        widgets::button(frame, QStringLiteral("Command1"), panel_text::kRestartClock),
        widgets::button(frame, QStringLiteral("Command3"), panel_text::kStopClock),
        widgets::check(frame, QStringLiteral("Check1"), panel_text::kSendPeriod),
    };
    // The elapsed clock spans row 0 and restart and stop share row 1. Row 2 holds the period
    // check, its box and the unit caption.
    grid->addWidget(built.elapsed, 0, 0, 1, 2);
    grid->addWidget(built.restart, 1, 0);
    grid->addWidget(built.stop, 1, 1);
    grid->addWidget(built.period, 2, 0);
    grid->addWidget(widgets::lineEdit(frame, QStringLiteral("Text6"), panel_text::kDefaultPeriod),
                    2, 1);
    grid->addWidget(widgets::caption(frame, panel_text::kMilliseconds), 2, 2);
    // A wide side column would otherwise stretch one button and the period box across it.
    grid->setColumnStretch(3, 1);
    return built;
}

CounterFrame counterFrame(QWidget* parent, const PanelDefinition& definition) {
    using namespace panel_text;
    QGroupBox* frame = widgets::frame(parent, QStringLiteral("Frame5"), kCounterFrame);
    auto* grid = new QGridLayout(frame);
    int row = 0;
    // "发送" counts the reads answered in full, not the requests sent: the tooltips say what
    // each counter counts, so 发送 0 beside a growing error count reads as what it is.
    auto addRow = [&](QLabel* caption, const QString& name, const QString& counts) {
        grid->addWidget(caption, row, 0);
        QLabel* counter = counterLabel(frame, name);
        grid->addWidget(counter, row, 1);
        caption->setToolTip(counts);
        counter->setToolTip(counts);
        ++row;
    };
    // Layout B gives Label16 and LabErr, and layout A gives LabTX and LabErr. Any other layout
    // gives LabTX alone.
    if (definition.counters == CounterLayout::B) {
        addRow(widgets::label(frame, QStringLiteral("Label17"), kExchangedB),
               QStringLiteral("Label16"), kCountsTicks);
        addRow(widgets::caption(frame, kErrorsB), QStringLiteral("LabErr"), kCountsFailures);
    } else {
        addRow(widgets::caption(frame, kSentA), QStringLiteral("LabTX"), kCountsAnswers);
        if (definition.counters == CounterLayout::A) {
            addRow(widgets::caption(frame, kErrorsA), QStringLiteral("LabErr"), kCountsFailures);
        }
    }
    if (definition.secondCounter) {
        addRow(widgets::caption(frame, kSentA), QStringLiteral("Labtx1"), kCountsAnswers);
    }
    // The reset button and the reason line land under however many counter rows were added, each
    // spanning both columns. The reason line starts empty.
    QPushButton* reset = widgets::button(frame, QStringLiteral("Command9"), kResetCounters);
    grid->addWidget(reset, row, 0, 1, 2);
    QLabel* reason = widgets::label(frame, QStringLiteral("LabErrReason"), QString());
    widgets::setTextColour(reason, Qt::red);
    grid->addWidget(reason, row + 1, 0, 1, 2);
    return {frame, reset};
}

QLabel* addCounter(QGroupBox* counters, const QString& caption, const QString& name) {
    // The frame must carry a QGridLayout, as counterFrame gives it. rowCount is one past the last
    // row used, so the new counter goes under the reason line.
    auto* grid = static_cast<QGridLayout*>(counters->layout());
    const int row = grid->rowCount();
    QLabel* counter = counterLabel(counters, name);
    grid->addWidget(widgets::caption(counters, caption), row, 0);
    grid->addWidget(counter, row, 1);
    return counter;
}

DebugFrame debugFrame(QWidget* parent, const PanelDefinition& definition) {
    using namespace panel_text;
    QGroupBox* frame = widgets::frame(parent, QStringLiteral("Frame3"), kDebugFrame);
    auto* grid = new QGridLayout(frame);
    auto* text = new QPlainTextEdit(frame);
    text->setObjectName(QStringLiteral("Text4"));
    text->setReadOnly(true);
    text->setMinimumHeight(60);
    // The fixed rows are: row 0, the read-only echo box spanning five columns; row 1, the byte
    // count and both clear buttons; row 2, the command box where declared. The high-frequency
    // panel adds its calibration buttons from row 3.
    const DebugFrame built{
        frame,
        grid,
        text,
        widgets::label(frame, QStringLiteral("Labfhzj"), QStringLiteral("0")),
        widgets::button(frame, QStringLiteral("Command6"), kClearByteCount),
        widgets::button(frame, definition.clearEchoButton, kClearEcho),
    };
    built.grid->addWidget(widgets::caption(frame, kEchoLabel), 0, 0);
    built.grid->addWidget(text, 0, 1, 1, 5);
    built.grid->addWidget(widgets::caption(frame, kByteCountLabel), 1, 0);
    built.grid->addWidget(built.byteCount, 1, 1);
    built.grid->addWidget(built.clearCount, 1, 2);
    built.grid->addWidget(built.clearEcho, 1, 3);
    if (definition.commandBox) {
        built.grid->addWidget(widgets::caption(frame, kCommandBoxLabel), 2, 0);
        // checkoutsendtxt is the box the high-frequency single-channel calibrations take their
        // channel from.
        built.grid->addWidget(
            widgets::lineEdit(frame, QStringLiteral("checkoutsendtxt"), definition.commandBoxText),
            2, 1);
    }
    return built;
}

QWidget* pointListFrames(QWidget* parent, bool withItems, bool withPhase) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Holds a list's frame, title and combo names, its entries, the index shown at first and
    // whether a percent sign follows.
    struct List {
        QString frame, title, list;
        const QStringList& items;
        int shown;
        bool percent;
    };
    const List lists[] = {
        {QStringLiteral("Fraline"), QStringLiteral("电流线性点"), QStringLiteral("ComCurren"),
         autocheck::kCurrentPoints, 6, true},
        {QStringLiteral("Fravolt"), QStringLiteral("电压线性点"), QStringLiteral("ComVolt"),
         autocheck::kVoltagePoints, 3, true},
        {QStringLiteral("Fraphase"), QStringLiteral("相位角测试点"), QStringLiteral("Comphase"),
         autocheck::kPhasePoints, 0, false},
    };
    for (const List& list : lists) {
        // Only the phase list can be left out.
        if (list.list == QStringLiteral("Comphase") && !withPhase) {
            continue;
        }
        QGroupBox* frame = widgets::frame(box, list.frame, list.title);
        auto* inner = new QHBoxLayout(frame);
        // Without items the combos start empty and no index is set. With items, `shown` must be a
        // valid index into them.
        QComboBox* combo = widgets::combo(frame, list.list, withItems ? list.items : QStringList{});
        if (withItems) {
            combo->setCurrentIndex(list.shown);
        }
        inner->addWidget(combo);
        if (list.percent) {
            inner->addWidget(widgets::caption(frame, QStringLiteral("%")));
        }
        frame->setEnabled(false);
        row->addWidget(frame);
    }
    return box;
}

} // namespace shared_frames
