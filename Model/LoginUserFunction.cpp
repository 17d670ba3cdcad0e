/*
 * Compares two permission records and derives a default meeting length. Equality runs over one
 * tuple of references, so a member added to the struct counts only once it is listed there too.
 */
#include "Model/LoginUserFunction.h"

#include <tuple>

namespace {
auto tied(const LoginUserFunction& f)
{
    return std::tie(f.canCrossPlatform, f.canVolteCall, f.canCoHosting, f.canWaitingRoom, f.canAudioNoiseReduction,
                    f.canEnterpriseContacts, f.canFrequentContacts, f.canGroupContacts, f.canMeetingToolkit,
                    f.canScreenSharing, f.canWatermark, f.canWebinar, f.canLiveBroadcast, f.canMeetingRecords,
                    f.canMeetingStats, f.meetingDuration, f.canLocalRecording, f.canCloudRecording,
                    f.subtitlePermission, f.canSubtitleRecord, f.showAutoRecording, f.showAiAssistant,
                    f.scanTakeAway, f.gustPwd, f.callInRestriction, f.supportWaitingRoom, f.allowGustFirst, f.webPortal);
}
}

bool LoginUserFunction::operator==(const LoginUserFunction& other) const { return tied(*this) == tied(other); }

int LoginUserFunction::clampedMeetingDuration() const
{
    // The initial 0 lands here as well: 0 and 14 give 30, while 15 stays 15.
    if (meetingDuration < 15)
        return 30;
    return meetingDuration > 1440 ? 1440 : meetingDuration;
}
