// The eight-channel high-frequency acquisition modules: measured quantities in several blocks
// and six settings kept as codes, identified in the upper bank.
#include <QString>

#include "sim/module.h"
#include "sim/profile_kit.h"

namespace sim {

namespace {

constexpr int kChannels = 8;

// Settings: FFT filter, update time, period unit, frequency resolution, input filter; the
// sample rate shares 0x00EF with the response time of the upper bank.
constexpr std::uint16_t kSettings = 0x00E8;
constexpr std::uint16_t kSampleRate = 0x00EF;

Profile highFrequency() {
    Profile p =
        baseProfile(QStringLiteral("highfreq"), QStringLiteral("975288"), IdBank::Upper, 250, 0);
    p.otherCodes = {QStringLiteral("975283"), QStringLiteral("975289"), QStringLiteral("975287")};
    p.blocks = {{0x0000, 56}, {0x0040, 8}, {0x0068, 16}, {0x0108, 8}, {0x0110, 16}, {kSettings, 7}};
    p.init = [](Module& m) {
        const std::uint16_t codes[] = {2, 0, 1, 1, 0, 0, 0};
        for (int i = 0; i < 7; ++i) {
            m.setReg(static_cast<std::uint16_t>(kSettings + i), codes[i]);
        }
        m.setReg(kSampleRate, 2);
        fill(m, 0x0018, kChannels, 500);   // 50.0 Hz at a resolution of 0.1 Hz
        fill(m, 0x0030, kChannels, 20000); // 20 ms in microseconds
        fill(m, 0x0040, kChannels, 5000);  // duty cycle 50.00 %
        for (int k = 0; k < kChannels; ++k) {
            const auto pulse = static_cast<std::uint16_t>(0x0068 + 2 * k);
            m.setReg(pulse, 1); // 0x0001 86A0: 100000 tenths
            m.setReg(pulse + 1, 0x86A0);
        }
    };
    p.animate = together({
        wander(0x0000, kChannels, 0, 4000, 3000), // instantaneous values swing through zero
        wander(0x0008, kChannels, 5600, 40),      // peaks
        wander(0x0028, kChannels, 8000, 60),      // peak-to-peak
        wander(0x0108, kChannels, 4000, 30),      // RMS
        wander(0x0110, kChannels, 200, 10),       // DC parts
        wander(0x0118, kChannels, 3990, 30),      // AC parts
    });
    return p;
}

} // namespace

std::vector<Profile> highFreqProfiles() {
    return {highFrequency()};
}

} // namespace sim
