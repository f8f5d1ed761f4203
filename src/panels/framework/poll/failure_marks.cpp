/*
 * Applies what a read block declares for showing a poll's result: its field boxes get a red "X" or
 * a blank on failure, and its status label gets the good or bad line text, in black or red.
 */
#include "panels/framework/poll/failure_marks.h"

#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"

namespace {

const QString kFailedMark = QStringLiteral("X");
const QString kBlankMark = QStringLiteral(" ");
const QString kLineGood = QStringLiteral("通讯正常!");
const QString kLineBad = QStringLiteral("通讯错误!");

} // namespace

void markFailedBlock(PanelWindow& panel, const ReadBlock& block) {
    if (block.failMark == FailMark::Keep) {
        return;
    }
    // Any mark other than Keep and RedX blanks the boxes without recolouring them.
    const bool red = block.failMark == FailMark::RedX;
    for (const Field& field : block.fields) {
        panel.setTextOf(field.box, red ? kFailedMark : kBlankMark);
        QWidget* box = panel.control(field.box);
        // The colour is only set when the panel has a control of that name.
        if (red && box) {
            widgets::setTextColour(box, Qt::red);
        }
    }
}

void showBlockStatus(PanelWindow& panel, const ReadBlock& block, bool accepted) {
    if (block.statusLabel.isEmpty()) {
        return;
    }
    panel.setTextOf(block.statusLabel, accepted ? kLineGood : kLineBad);
    if (QWidget* label = panel.control(block.statusLabel)) {
        widgets::setTextColour(label, accepted ? Qt::black : Qt::red);
    }
}
