/*
 * Implements the panel bench: still simulator modules, panels closed and deleted at once, frames
 * captured over whole ticks, and access to panel controls by name.
 */
#include "support/panel_bench.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include "link/modbus_frame.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "sim/module.h"
#include "sim/profiles.h"

sim::Module* PanelBench::addStillModule(std::uint8_t address, const QString& profileName) {
    const sim::Profile* profile = sim::findProfile(profileName);
    EXPECT_NE(profile, nullptr) << "no simulator profile " << profileName.toStdString();
    if (!profile) {
        return nullptr;
    }
    // The copy without animate keeps registers at the values the test sets. EXPECT_NE, not ASSERT,
    // lets the test go on with a null module.
    sim::Profile still = *profile;
    still.animate = nullptr;
    sim::Module& module = bus.add(address, still);
    selectModule(address);
    return &module;
}

void PanelBench::closePanel(QWidget* panel) {
    panel->close();
    // Delivers pending deleteLater deletions now, so a QPointer to a panel deleted on close is
    // null on return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<QByteArray> PanelBench::nextTick(PanelWindow* panel, qint64 limitMs) {
    // If a tick is in flight, its end comes first and only marks where to clear the frames; the
    // end after that closes the measured tick. With none running, the frames are cleared now and
    // one end is awaited.
    int endsToGo = panel->tickRunning() ? 2 : 1;
    if (endsToGo == 1) {
        clearFrames();
    }
    QList<QByteArray> frames;
    const QMetaObject::Connection ends = QObject::connect(panel, &PanelWindow::polled, panel, [&] {
        if (--endsToGo == 1) {
            clearFrames();
        } else if (endsToGo == 0) {
            frames = framesReceived(); // before the next tick sends anything
        }
    });
    EXPECT_TRUE(runUntil([&] { return endsToGo <= 0; }, limitMs)) << "no whole tick ran";
    // Disconnected before return because the slot captures locals by reference.
    QObject::disconnect(ends);
    return frames;
}

QString textOf(const QWidget* panel, const QString& name) {
    return widgets::shownText(child(panel, name));
}

void setText(const QWidget* panel, const QString& name, const QString& text) {
    QWidget* w = child(panel, name);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentText(text);
    } else {
        ADD_FAILURE() << name.toStdString() << " takes no typed text";
    }
}

void click(const QWidget* panel, const QString& name) {
    if (auto* button = child<QAbstractButton>(panel, name)) {
        button->click();
    }
}

bool enabled(const QWidget* panel, const QString& name) {
    QWidget* w = child(panel, name);
    return w && w->isEnabled();
}

bool isRed(const QWidget* panel, const QString& name) {
    QWidget* w = child(panel, name);
    // Only a palette Text colour equal to pure red counts.
    return w && w->palette().color(QPalette::Text) == QColor(Qt::red);
}

QByteArray framed(const char* hex) {
    return modbus::closed(QByteArray::fromHex(hex));
}
