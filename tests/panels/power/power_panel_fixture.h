/*
 * Gives each power panel test a bench holding one module at address 1 that keeps its registers as
 * set and is loaded with the named profile. A panel P is opened on it before each test and closed
 * after. A poll is a read of the profile's register count from register 0, and polls() counts only
 * frames that match it exactly. Tests set registers, wait for a handled poll with pollOnce, then
 * read box text. enterDebug switches to debug mode and empties the frame log.
 */
#pragma once

#include <QPointer>
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "panels/framework/commands/calibration_guard.h"
#include "sim/module.h"
#include "support/panel_bench.h"

// A power panel of type P against a simulated module that holds its registers still.
template <typename P> class PowerPanelTest : public ::testing::Test {
protected:
    // registers is the count one poll reads, which also sets the expected reply length.
    PowerPanelTest(const char* profile, int registers)
        : m_profile(profile), m_registers(registers) {}

    void SetUp() override {
        module = bench.addStillModule(kAddress, QString::fromLatin1(m_profile));
        panel = new P(bench.bench);
    }
    void TearDown() override {
        // A test may have closed the panel already, in which case the QPointer is null.
        if (panel) {
            PanelBench::closePanel(panel);
        }
    }

    QByteArray poll() const { return modbus::readRegisters(kAddress, 0, m_registers); }
    int polls() const { return bench.framesReceived().count(poll()); }
    // Runs until the next poll reply has been handled.
    void pollOnce() {
        const int before = polls();
        ASSERT_TRUE(bench.runUntil([&] { return polls() > before; }, 5000));
        // The 50 ms that follow let the reply be decoded before boxes are read.
        bench.run(50);
    }
    void enterDebug() {
        click(panel, QStringLiteral("Option1"));
        bench.run(3500); // a tick in flight finishes
        bench.clearFrames();
    }
    QString text(const QString& name) const { return textOf(panel, name); }
    QString box(int index) const { return text(QStringLiteral("Text3(%1)").arg(index)); }
    void setRegs(std::uint16_t first, std::initializer_list<std::uint16_t> values) {
        for (std::uint16_t v : values) {
            module->setReg(first++, v);
        }
    }
    QByteArray vendor(std::uint8_t sub, std::uint8_t command, std::uint8_t first,
                      std::uint8_t second) const {
        return modbus::vendor(kAddress, sub, command, first, second);
    }
    QStringList promptTexts() const { return bench.prompter.texts(); }

    static constexpr std::uint8_t kAddress = 1;
    PanelBench bench;
    sim::Module* module = nullptr;
    QPointer<P> panel;
    // The guard pair that calibration frames carry; tests build their expected vendor frames with
    // it.
    const GuardPair guard = calibrationGuard();

private:
    const char* m_profile;
    int m_registers;
};
