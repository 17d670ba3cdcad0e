#pragma once

class ParticipantInfoRecord;
struct AttendeeParam;

// The one place where a meeting participant and a booking attendee are copied into each other: the two
// records hold the same person, the first as meeting details list it, the second as bookings and the
// meeting engine take it. Members of one name carry over; only what is said below differs.
class ParticipantConversion
{
public:
    ParticipantConversion() = delete;

    // Into an attendee row: the mute flag from a non-zero "isMute", the engine's flags cleared, the SMS
    // number or else the phone. The rest of `out` stays.
    static void toAttendee(const ParticipantInfoRecord& participant, AttendeeParam& out);
    // Into a participant of a modify request: "isMute" 1 or 0, the SMS number or else the phone, and an
    // empty "extendedField" made from the business type. The rest of `out` stays.
    static void toParticipant(const AttendeeParam& attendee, ParticipantInfoRecord& out);
};
