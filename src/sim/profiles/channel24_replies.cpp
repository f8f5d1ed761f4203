/*
 * Gives the acquisition window's calibration set its five fixed lengths, then adds 5-byte replies
 * for channels 1 to 24 through addChannelReplies.
 */
#include "sim/profiles/channel24_replies.h"

#include "sim/calibration_frames.h"
#include "sim/profile_kit.h"

namespace sim {

VendorReplyLengths channel24Replies() {
    VendorReplyLengths lengths = {{{kZeroCalibration, 0x30}, 38},
                                  {{kZeroCalibration, 0x31}, 38},
                                  {{kRatedCalibration, 0x32}, 38},
                                  {{kRatedCalibration, 0x33}, 38},
                                  {{kRatedCalibration, 0x37}, 8}};
    addChannelReplies(lengths, 24, 5);
    return lengths;
}

} // namespace sim
