/*
 * Receives the IM SDK's messages on its thread, logs them and turns text elements into notices.
 * The sender is checked once per message against the configured accounts, and the result applies
 * to all its elements. Text from other senders is still logged but goes no further. Accepted text
 * is parsed here and handled later on the GUI thread by a controller made for that one notice.
 */
#include "IM/MeetingControllerListener.h"

#include "DataCenter.h"
#include "IM/MeettingController.h"
#include "InstallationSettings.h"
#include "QsLog/Logger.h"
#include "QsLog/qvmSDKLog.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QRegularExpression>

#include <atomic>

namespace {
const char* const kSource = "IM/meetingcontrollerlistener";

QString text(const V2TIMString& s) { return QString::fromUtf8(s.CString(), int(s.Size())); }

void logInfo(const QString& message) { appLogWrite(LOG_INFO, kSource, __LINE__, message); }
}

MeetingControllerListener::MeetingControllerListener() = default;
MeetingControllerListener::~MeetingControllerListener() = default;

QStringList MeetingControllerListener::noticeSenders()
{
    const QString value = InstallationSettings::instance()->value(QStringLiteral("im/notice_senders"));
    // A run of commas and blanks counts as one separator and empty parts are dropped, so " a1,
    // b2," gives just "a1" and "b2".
    return value.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
}

void MeetingControllerListener::OnRecvNewMessage(const V2TIMMessage& message)
{
    const QString fields = QStringLiteral("timestamp:%1, seq:%2, msgID:%3, sender:%4, userID:%5, groupID:%6")
                               .arg(message.timestamp)
                               .arg(message.seq)
                               .arg(text(message.msgID), text(message.sender), text(message.userID), text(message.groupID));
    qvmSDKLog::write(QStringLiteral("[IM][MeetingControllerListener][OnRecvNewMessage][CALLBACK]收到消息：") + fields);
    logInfo(QStringLiteral("[IMSDK] ") + fields);

    // Anyone in a meeting's group can send to it: only the service's own accounts may give notices.
    const QStringList senders = noticeSenders();
    bool trusted = false;
    if (senders.isEmpty()) {
        static std::atomic<bool> warned{false};
        // exchange() returns the previous value, so only the first message logs the warning, even
        // if messages arrive on several threads.
        if (!warned.exchange(true))
            APP_LOG(LOG_WARN, QStringLiteral("[IMSDK] no notice senders configured (im/notice_senders): server notices are ignored"));
    } else if (senders.contains(text(message.sender))) {
        trusted = true;
    } else {
        logInfo(QStringLiteral("[IMSDK] message of sender %1 is not a server notice: ignored").arg(text(message.sender)));
    }

    for (size_t i = 0; i < message.elemList.Size(); ++i) {
        // A message can mix element types; null and non-text elements are skipped, and the type
        // check is what makes the cast below valid.
        const V2TIMElem* elem = message.elemList[i];
        if (!elem || elem->elemType != V2TIM_ELEM_TYPE_TEXT)
            continue;
        const QString content = text(static_cast<const V2TIMTextElem*>(elem)->text);
        logInfo(QStringLiteral("[IMSDK] textElem: %1").arg(content));
        if (content.isEmpty())
            continue;
        if (trusted) {
            // Text that is not a JSON object becomes an empty object here, not an error. The
            // lambda captures the parsed notice by value, since the SDK's message need not outlive
            // this callback.
            const QJsonObject notice = QJsonDocument::fromJson(content.toUtf8()).object();
            // The whole handling runs on the GUI thread, which owns the user record, the settings file,
            // the stored login and the request objects; queued calls keep the arrival order.
            QMetaObject::invokeMethod(DataCenter::instance(), [notice] {
                MeettingController controller;
                controller.handleNotice(notice);
            }, Qt::QueuedConnection);
        }
        qvmSDKLog::write(QStringLiteral("[IM][MeetingControllerListener][OnRecvNewMessage][CALLBACK]消息內容：") + content);
    }
}
