#pragma once

#include "panels/framework/commands/calibration_command.h"

// The calibration commands as most panels have them; a panel takes a preset, gives it its
// button name, caption, wait and any difference of its own.
namespace cal {

// 0A 30, echo " 0A 30 =>" after the address.
CalCommand zeroFirst(const QString& button, const QString& caption, int awaited, int timeoutMs);
// 0A 31, echo " CE 0A 31 =>" (or " 0A 31 =>") after the address.
CalCommand zeroSecond(const QString& button, const QString& caption, int awaited, int timeoutMs,
                      bool echoWithFunction = true);
// 1A 31 with the rated-value question, group markers in the dump.
CalCommand allRated(const QString& button, const QString& caption, int awaited, int timeoutMs);
// allRated() on "comzbzj" ("所有额定值校正"), its echo after the address naming the request's
// bytes ("01 CE 1A 31" and the guard pair).
CalCommand allRatedNamed(int awaited, int timeoutMs);
// 1A 30: initial values, not saved; echo after the address " CE 1A 30" and the guard pair.
CalCommand initialValues(const QString& button, const QString& caption, int awaited, int timeoutMs);
// The echo of the commands whose text names the request bytes: `bytes`, the guard pair in
// force, " =>" ("01 CE 1A 31" gives "01 CE 1A 31 A5 5A =>").
QString namedBytesEcho(const QString& bytes);
// 1A 32 / 1A 33 with the rated-value question, echo " 1A 32 =>" / " 1A 33 =>".
CalCommand firstGroup(const QString& button, const QString& caption, int awaited, int timeoutMs);
CalCommand secondGroup(const QString& button, const QString& caption, int awaited, int timeoutMs);
// 1A with the channel typed in `box`; echo " 1A  =>" followed by the box's text.
CalCommand singleChannel(const QString& button, const QString& caption, int awaited, int timeoutMs,
                         const QString& box = QStringLiteral("checkoutsendtxt"));
// 1A 37 with the phase value typed in `box` and the second guard byte; no echo.
CalCommand initialPhase(const QString& button, const QString& caption, int awaited, int timeoutMs,
                        const QString& box = QStringLiteral("Txt_Phase"));
// 2A 18 18 18: the three phase corrections back to their initial value; no echo.
CalCommand threePhaseInitial(const QString& button, const QString& caption, int awaited,
                             int timeoutMs);

} // namespace cal
