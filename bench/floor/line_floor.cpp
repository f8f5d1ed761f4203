// qxfloor: the fastest any master could talk to a module over this test line. It does only what
// the protocol demands (send a read, take the reply as the kernel hands it over, keep the silence
// after it) with none of the workstation's work, so the figures it gives are the floor the
// workstation's are measured against: what the line, the simulator and the operating system's
// wake-ups leave of the protocol limit.
//
//   qxfloor poll DEV BAUD SECONDS   reads 24 registers of module 5 back to back: polls/s
//   qxfloor scan DEV BAUD ROUNDS    reads the identification block of modules 1 to 10, ROUNDS
//                                   times: best and median seconds per round
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReplyLimitMs = 1000;
constexpr std::uint8_t kIdentificationBlock = 0x50; // the lower bank the scan reads

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::uint16_t crc16(const std::uint8_t* bytes, int size) {
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
        }
    }
    return crc;
}

class Line {
public:
    Line(const char* device, int baud) : m_fd(::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        if (m_fd < 0) {
            std::perror(device);
            std::exit(1);
        }
        termios settings{};
        tcgetattr(m_fd, &settings);
        cfmakeraw(&settings);
        cfsetspeed(&settings, baud == 9600 ? B9600 : B115200);
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
        tcsetattr(m_fd, TCSANOW, &settings);
        // The silence that ends a frame: 3.5 characters of ten bits, 1.75 ms above 19200 baud.
        m_silence = std::chrono::nanoseconds(baud > 19200 ? 1750000LL : 35000000000LL / baud);
    }
    ~Line() { ::close(m_fd); }

    // Reads `count` registers from `start` on; true when the whole reply came.
    bool read(std::uint8_t address, std::uint8_t start, std::uint8_t count) {
        std::array<std::uint8_t, 8> request{address, 3, 0, start, 0, count, 0, 0};
        const std::uint16_t crc = crc16(request.data(), 6);
        request[6] = crc & 0xFF;
        request[7] = crc >> 8;
        tcflush(m_fd, TCIFLUSH);
        if (::write(m_fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
            return false;
        }
        const int awaited = 5 + 2 * count;
        std::array<std::uint8_t, 512> reply{};
        int got = 0;
        Clock::time_point last;
        while (got < awaited) {
            pollfd readable{m_fd, POLLIN, 0};
            if (::poll(&readable, 1, kReplyLimitMs) <= 0) {
                return false;
            }
            const ssize_t n = ::read(m_fd, reply.data() + got, reply.size() - got);
            if (n > 0) {
                got += static_cast<int>(n);
                last = Clock::now();
            }
        }
        // The next request may go once the line has been silent for a frame's gap.
        const auto until = last + m_silence;
        while (Clock::now() < until) {
            const auto left =
                std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
            timespec pause{0, static_cast<long>(left.count())};
            nanosleep(&pause, nullptr);
        }
        return true;
    }

private:
    int m_fd;
    std::chrono::nanoseconds m_silence{};
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: qxfloor poll|scan DEVICE BAUD SECONDS|ROUNDS\n");
        return 2;
    }
    const std::string_view mode = argv[1];
    Line line(argv[2], std::atoi(argv[3]));
    if (mode == "poll") {
        const double seconds = std::atof(argv[4]);
        const auto start = Clock::now();
        int polls = 0;
        while (secondsSince(start) < seconds) {
            polls += line.read(5, 0, 24) ? 1 : 0;
        }
        std::printf("rate=%.2f\n", polls / secondsSince(start));
        return polls > 0 ? 0 : 1;
    }
    std::vector<double> rounds;
    for (int r = 0; r < std::max(1, std::atoi(argv[4])); ++r) {
        const auto start = Clock::now();
        for (std::uint8_t address = 1; address <= 10; ++address) {
            line.read(address, kIdentificationBlock, 8);
        }
        rounds.push_back(secondsSince(start));
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("best_s=%.4f median_s=%.4f\n", rounds.front(), rounds[rounds.size() / 2]);
    return 0;
}
