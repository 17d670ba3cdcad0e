/*
 * Copies a person between the participant and attendee records, member by member, into an object
 * the caller owns. Both directions fill an empty SMS number from the phone, so a round trip can
 * return more than it was given.
 */
#include "Model/ParticipantConversion.h"

#include "Model/AttendeeParam.h"
#include "Model/BusinessTypes.h"
#include "Model/ParticipantInfoRecord.h"

void ParticipantConversion::toAttendee(const ParticipantInfoRecord& participant, AttendeeParam& out)
{
    out.accountId = participant.accountId;
    out.appId = participant.appId;
    out.name = participant.name;
    out.role = participant.role;
    out.type = participant.type;
    out.phone = participant.phone;
    out.corpId = participant.corpId;
    out.email = participant.email;
    out.extendedField = participant.extendedField;
    // Any non-zero value counts as muted, so a 2 comes back as 1 from toParticipant.
    out.isMute = participant.isMute != 0;
    out.engineFlag1 = false;
    out.engineFlag2 = false;
    out.sms = participant.sms.isEmpty() ? participant.phone : participant.sms;
}

void ParticipantConversion::toParticipant(const AttendeeParam& attendee, ParticipantInfoRecord& out)
{
    out.accountId = attendee.accountId;
    out.appId = attendee.appId;
    out.name = attendee.name;
    out.role = attendee.role;
    out.type = attendee.type;
    out.phone = attendee.phone;
    out.corpId = attendee.corpId;
    out.email = attendee.email;
    out.extendedField = attendee.extendedField;
    out.isMute = attendee.isMute ? 1 : 0;
    out.sms = attendee.sms.isEmpty() ? attendee.phone : attendee.sms;
    // Tested after the copy, so a text the attendee brought along wins over one made from its
    // type.
    if (out.extendedField.isEmpty())
        out.extendedField = BusinessTypes::extendedField(attendee.type);
}
