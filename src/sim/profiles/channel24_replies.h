#pragma once

#include "sim/profile.h"

namespace sim {

// How the modules of the 12/24-channel acquisition window answer its calibration set: both zero
// calibrations and the rated values of both groups with 38 bytes, the initial phase value with
// 8, and the correction of a channel (1 to 24) with 5.
VendorReplyLengths channel24Replies();

} // namespace sim
