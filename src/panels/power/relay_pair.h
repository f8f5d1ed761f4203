#pragma once

#include "panels/kits/relay_alarm.h"

// The two relays of the multifunction and multi-loop power modules: function 6 writes 0x0F
// (close) or 0 (open) to 0x00E8 (relay 1) or 0x00E9 (relay 2). A press files the switch for the
// end of the next poll tick; the byte count and the reply bytes replace the echo box, and the
// caption changes only when the module echoed the write.
namespace relay_pair {

// Relay 1 on Command8, relay 2 on Command11.
relay_alarm::RelayToggle relay(int number);

} // namespace relay_pair
