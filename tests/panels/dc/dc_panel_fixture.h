#pragma once

#include <QPointer>
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_guard.h"
#include "sim/module.h"
#include "support/panel_bench.h"

// A DC panel of type P against a simulated module of `profile` that holds its registers still;
// `firstRead` is the panel's first poll request (start, count).
template <typename P> class DcPanelTest : public ::testing::Test {
protected:
    DcPanelTest(const char* profile, std::uint16_t firstStart, std::uint16_t firstCount)
        : m_profile(profile), m_start(firstStart), m_count(firstCount) {}

    void SetUp() override {
        module = bench.addStillModule(kAddress, QString::fromLatin1(m_profile));
    }
    void TearDown() override {
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }
    P* open() {
        panel = new P(bench.bench);
        return panel;
    }

    QByteArray firstRead() const { return modbus::readRegisters(kAddress, m_start, m_count); }
    int polls() const { return static_cast<int>(bench.framesReceived().count(firstRead())); }
    // Runs until the next whole tick has been handled.
    void pollOnce(qint64 limitMs = 20000) {
        const int before = polls();
        ASSERT_TRUE(bench.runUntil([&] { return polls() > before + 1; }, limitMs));
    }
    void enterDebug() {
        click(panel, QStringLiteral("Option1"));
        bench.run(20000); // a tick in flight finishes
        bench.clearFrames();
    }
    // A click as a technician makes it: the next one comes after this command has ended, since
    // the panel keeps its command buttons disabled while one is under way.
    void click(const QWidget* on, const QString& name) {
        ::click(on, name);
        bench.runUntil([&] { return !panel || !panel->commandUnderWay(); }, 30000);
    }
    QString text(const QString& name) const { return textOf(panel, name); }
    QString box(int index) const { return text(QStringLiteral("Text3(%1)").arg(index)); }
    void setRegs(std::uint16_t first, std::initializer_list<std::uint16_t> values) {
        for (std::uint16_t v : values) {
            module->setReg(first++, v);
        }
    }

    static constexpr std::uint8_t kAddress = 1;
    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<P> panel;
    const GuardPair guard = calibrationGuard();

private:
    const char* m_profile;
    std::uint16_t m_start;
    std::uint16_t m_count;
};
