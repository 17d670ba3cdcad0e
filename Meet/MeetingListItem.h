#pragma once

#include <QString>

// One meeting of a meeting list answer (agenda, history, collected and face-to-face meetings); the rows keep
// their own copy. Members are named after their JSON keys.
struct MeetingListItem
{
    QString conferenceId;   // meeting number; key of the row's actions
    QString subject;
    QString meetingContent; // agenda text
    QString startTime;      // "yyyy-MM-dd HH:mm"; the pages group rows by its date
    QString endTime;
    QString creatorName;
    QString timeZone = QStringLiteral("56"); // zone of the two times; list answers carry none
    bool isCreator = false;                  // the user may edit and cancel
    bool isChair = false;
    QString conferenceState; // "Created": running
    bool isSeminar = false;  // seminar mark; edit opens the seminar form
    QString chairPassword;
    QString generalPassword;
    bool isCollect = false; // favourite; the ended-meeting row updates its copy
    QString createTime;
    QString guestJoinUri;
    bool hasRecordFile = false;
    QString confUUID; // the history detail's key
    int vmrFlag = 0;  // 1: held in the personal meeting room, shown by vmrConferenceId
    QString vmrConferenceId;
    QString meetingFrom = QStringLiteral("QX"); // "MAXHUB": face-to-face, shown without a number
};
