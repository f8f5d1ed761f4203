// Screenshots of test panels on the demo bus, as a technician sees them: the main window as
// qxbench --demo builds it, the module found by a search, the panel picked from the panel menu,
// a few polls shown, then the screen (or the panel window alone) saved as <out>/<panel>.png.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

#include "link/link.h"
#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "probe.h"
#include "shell/model_table.h"
#include "sim/bus.h"
#include "sim/profiles.h"
#include "workstation.h"

namespace {

constexpr int kGenericAddress = 1; // the demo bus's generic module
constexpr int kPollWaitMs = 5000;  // a panel that never polls is taken as it is by then
constexpr int kStillWaitMs = 1000; // the wait for a window that does not poll
constexpr int kSettleMs = 300;     // the last poll's repaint reaches the screen

// The module a panel is shown for: a demo module with one of the panel's model codes, else one
// of a profile that serves such a code, put on the demo bus for the shot, else the generic one.
const sim::Module* moduleFor(sim::Bus& bus, const QString& panel) {
    const QStringList codes = modelCodesOf(panel);
    for (const auto& module : bus.modules()) {
        if (codes.contains(module->modelCode())) {
            return module.get();
        }
    }
    for (const QString& code : codes) {
        for (int address = 1; address <= 247; ++address) {
            if (!bus.module(static_cast<std::uint8_t>(address))) {
                const sim::Module* added = bus.add(static_cast<std::uint8_t>(address), code);
                if (added) {
                    return added;
                }
                break;
            }
        }
    }
    return bus.module(kGenericAddress);
}

class ShotSession : public QObject {
public:
    ShotSession(const ProbeOptions& options, std::deque<QString> panels)
        : m_options(options), m_workstation(options), m_panels(std::move(panels)) {}

    void next() {
        if (m_panels.empty()) {
            QApplication::exit(m_failures > 0 ? 1 : 0);
            return;
        }
        const QString panel = m_panels.front();
        m_panels.pop_front();
        const sim::Module* module = moduleFor(m_workstation.demoBus().bus(), panel);
        const int address = module->address();
        m_workstation.setIdentification(module->profile().idBank == sim::IdBank::Upper,
                                        module->profile().idBank == sim::IdBank::Extended);
        const QString model = module->modelCode();
        m_workstation.scan(address, address, [this, panel, address, model](int found) {
            QWidget* window = found == 1 ? m_workstation.openPanel(address, panel) : nullptr;
            if (!window) {
                fail(panel,
                     QStringLiteral("the panel did not open for the module at %1").arg(address));
                return;
            }
            const QString shown = QStringLiteral("%1:%2").arg(address).arg(model);
            waitForPolls(window, [this, panel, shown, window] { shoot(panel, shown, window); });
        });
    }

private:
    void fail(const QString& panel, const QString& reason) {
        std::fprintf(stderr, "qxprobe: %s: %s\n", qPrintable(panel), qPrintable(reason));
        ++m_failures;
        QTimer::singleShot(0, this, [this] { next(); });
    }

    void waitForPolls(QWidget* window, const std::function<void()>& then) {
        auto* panel = qobject_cast<PanelWindow*>(window);
        if (!panel) {
            QTimer::singleShot(kStillWaitMs, this, then);
            return;
        }
        auto* wait = new QObject(this);
        auto polls = std::make_shared<int>(0);
        auto finish = [this, wait, then] {
            wait->deleteLater(); // ends the poll count and the time limit
            QObject::disconnect(wait, nullptr, nullptr, nullptr);
            QTimer::singleShot(kSettleMs, this, then);
        };
        connect(panel, &PanelWindow::polled, wait, [this, polls, finish] {
            if (++*polls == m_options.polls) {
                finish();
            }
        });
        QTimer::singleShot(kPollWaitMs, wait, finish);
    }

    void shoot(const QString& panel, const QString& module, QWidget* window) {
        const QPixmap picture =
            m_options.windowOnly ? window->grab() : window->screen()->grabWindow(0);
        const QString file = QDir(m_options.outDir).filePath(panel + QStringLiteral(".png"));
        const bool saved = picture.save(file);
        report({{"panel", panel},
                {"module", module},
                {"window", QStringLiteral("%1x%2").arg(window->width()).arg(window->height())},
                {"file", saved ? file : QStringLiteral("-")}});
        if (!saved) {
            ++m_failures;
        }
        connect(window, &QObject::destroyed, this,
                [this] { QTimer::singleShot(0, this, [this] { next(); }); });
        window->close();
    }

    const ProbeOptions& m_options;
    Workstation m_workstation;
    std::deque<QString> m_panels;
    int m_failures = 0;
};

} // namespace

int runShotProbe(const ProbeOptions& options) {
    std::deque<QString> panels;
    for (const PanelEntry& entry : panelCatalog()) {
        if (options.allPanels || entry.name == options.panel) {
            panels.push_back(entry.name);
        }
    }
    if (panels.empty()) {
        std::fprintf(stderr, "qxprobe: no panel named \"%s\" (or give --all)\n",
                     qPrintable(options.panel));
        return 2;
    }
    if (!QDir().mkpath(options.outDir)) {
        std::fprintf(stderr, "qxprobe: cannot create %s\n", qPrintable(options.outDir));
        return 2;
    }
    // Every shot starts as a first run: no window put back where an earlier run left it.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    ProbeOptions onDemoBus = options;
    onDemoBus.port = Link::demoBusName();
    ShotSession session(onDemoBus, std::move(panels));
    QTimer::singleShot(0, &session, [&session] { session.next(); });
    return QApplication::exec();
}
