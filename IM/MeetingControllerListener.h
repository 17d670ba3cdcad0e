#pragma once

#include "V2TIMManager.h"

#include <QString>
#include <QStringList>

// The IM SDK's message listener: logs every new message and hands each text element, as one JSON
// notice, to a MeettingController on the GUI thread, in arrival order. Notices are acted on only when
// the message's sender is one of the installation's notice senders ("im/notice_senders"); without that
// setting none is.
class MeetingControllerListener : public V2TIMAdvancedMsgListener
{
public:
    MeetingControllerListener();
    ~MeetingControllerListener() override;

    void OnRecvNewMessage(const V2TIMMessage& message) override;
    void OnRecvMessageReadReceipts() override {}
    void OnRecvC2CReadReceipt() override {}
    void OnRecvMessageModified(const V2TIMMessage&) override {}

    // The accounts listed in "im/notice_senders" (separated by commas or blanks); empty when missing.
    static QStringList noticeSenders();
};
