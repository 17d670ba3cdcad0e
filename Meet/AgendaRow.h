#pragma once

#include "Meet/MeetingListItem.h"

#include <QString>

class MeetingBean;
class QLabel;
class QWidget;

// What the agenda's two row kinds (coming and running meetings) share: the text of their labels, the
// join by role and the invitation they copy. Stateless.
class AgendaRow
{
public:
    static constexpr int kSubjectWidth = 240;
    static constexpr int kCreatorWidth = 120;

    // The number label's text: the number shown ("vmrConferenceId" in the personal room, nothing for a
    // face-to-face meeting, else "conferenceId") followed by "  |".
    static QString numberText(const MeetingListItem& item);
    // Fills the labels of a row; service texts are plain text, cut to their widths with the whole text
    // as tool tip. `creatorCaption` and `startCaption` are the row's own translated captions.
    static void fill(const MeetingListItem& item, QLabel* number, QLabel* subject, QLabel* creator, QLabel* start,
                     QLabel* seminar, const QString& creatorCaption, const QString& startCaption);
    // `text` cut on the right to `width` pixels of the label's font, set as plain text; the whole text is
    // the tool tip when it was cut, else there is none.
    static void setElided(QLabel* label, const QString& text, int width, const QString& tipPrefix = QString());

    // The creator joins without a password, a chair with the chair password, anybody else with the
    // general one.
    static QString joinPassword(const MeetingListItem& item);
    // Hands the meeting to the join controller, without a join panel and without an event report.
    static void join(const MeetingListItem& item);

    // The seminar tag as wide as its translated text needs (at least 56 px in English, 32 otherwise).
    static void fitTag(QLabel* tag, bool english);

    // The invitation record of the meeting, as the copy buttons build it.
    static void fillInvitation(const MeetingListItem& item, MeetingBean& bean);
    // The invitation text for the logged-in user (an empty inviter without a login record).
    static QString invitationText(const MeetingListItem& item);
    // Puts the invitation on the clipboard and tells the user so over `toastParent`.
    static void copyInvitation(const MeetingListItem& item, const QString& traceLine, const QString& toast);
};
