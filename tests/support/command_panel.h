/*
 * Gives command-kit tests a minimal PanelWindow and a fixture that holds it. The window lays out
 * the framework's mode, counter and debug frames, one line edit per named box and whatever the
 * extra callback adds, and then opens. The fixture supplies a still module with the registers the
 * commands write, a default definition, and helpers that enter debug mode and count the window's
 * polling reads.
 */
#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "sim/module.h"
#include "support/panel_bench.h"

// A small panel for the command kits: one read block of two registers, the shared frames, the
// boxes a test names, and whatever `extra` adds; polls in read mode until put in debug mode.
class CommandPanel : public PanelWindow {
public:
    CommandPanel(Workbench& bench, PanelDefinition definition, const QStringList& boxes,
                 const std::function<void(CommandPanel&)>& extra)
        : PanelWindow(bench, std::move(definition)) {
        // The frames go in before the boxes, and extra runs before open() so that everything it
        // adds exists when the panel opens.
        QVBoxLayout* page = pageLayout();
        for (QWidget* frame :
             {static_cast<QWidget*>(modeFrame()), static_cast<QWidget*>(counterFrame()),
              static_cast<QWidget*>(debugFrame())}) {
            page->addWidget(frame);
        }
        for (const QString& box : boxes) {
            page->addWidget(widgets::lineEdit(this, box));
        }
        if (extra) {
            extra(*this);
        }
        open();
    }
    using PanelWindow::debugFrame;
    using PanelWindow::pageLayout;
};

// A CommandPanel on a still generic module at address 3, with registers for the writes.
class CommandPanelTest : public ::testing::Test {
protected:
    static constexpr std::uint8_t kAddress = 3;

    void SetUp() override {
        module = bench.addStillModule(kAddress, QStringLiteral("generic"));
        // Defines the register ranges, each as a start and a count, that the write commands reach.
        module->defineRange(0x0010, 8);
        module->defineRange(0x004F, 1);
        module->defineRange(0x0082, 1);
        module->defineRange(0x00DF, 1);
        module->defineRange(0x012C, 6);
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    static PanelDefinition definition() {
        PanelDefinition d;
        d.name = QStringLiteral("CommandPanel");
        d.title = QStringLiteral("commands");
        d.counters = CounterLayout::B;
        ReadBlock block;
        block.count = 2;
        // The one block covers two registers and has no success counter; reads() counts the polls
        // of these two registers.
        block.successCounter.clear();
        d.blocks.push_back(block);
        return d;
    }
    CommandPanel* make(const QStringList& boxes,
                       const std::function<void(CommandPanel&)>& extra = {},
                       PanelDefinition d = definition()) {
        panel = new CommandPanel(bench.bench, std::move(d), boxes, extra);
        return panel;
    }
    void enterDebug() {
        // Option1 switches to debug mode. The second of running lets a poll in flight end before
        // the frames are cleared.
        click(panel, QStringLiteral("Option1"));
        bench.run(1000);
        bench.clearFrames();
    }
    int reads() const {
        // Counts only frames equal to a read of two registers from 0 at address 3, so command
        // frames are left out.
        return static_cast<int>(
            bench.framesReceived().count(modbus::readRegisters(kAddress, 0, 2)));
    }
    QString text(const QString& name) const { return textOf(panel, name); }

    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<CommandPanel> panel;
};
