#pragma once

#include "DataCenter.h"
#include "MeetSdkAgent.h"
#include "MeetSdkAgentControl.h"
#include "platform/bridge/EngineInvoker.h"
#include "platform/bridge/EngineResultStore.h"
#include "TestWaits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <cstring>

// The meeting SDK stand-in as tests use it: the session object's receivers handed over at
// initialisation, scripts and records reset between cases.
struct MeetEngineStandIn
{
    // Initialises the engine once per process (after the session object's init) and waits for its
    // result; then forgets every script and record.
    static bool start(const QString& language = QStringLiteral("CN"))
    {
        meetsdkcontrol::reset();
        DataCenter* dc = DataCenter::instance();
        if (!dc->initialized)
            dc->init();
        if (!EngineResultStore::instance()->initDone) {
            SdkInitParam param;
            param.language = language;
            EngineInvoker::instance()->init(param, dc->sdkNotify.get(), dc->sdkCallback.get());
            if (!QTest::qWaitFor([] { return EngineResultStore::instance()->initDone; }, TestWaits::kEventMs))
                return false;
        }
        meetsdkcontrol::waitIdle();
        meetsdkcontrol::reset();
        return true;
    }

    // The names of the recorded agent calls, oldest first; `only` keeps just those names.
    static QStringList calls(const QStringList& only = {})
    {
        QStringList names;
        for (const meetsdkcontrol::RecordedCall& c : meetsdkcontrol::calls()) {
            const QString name = QString::fromStdString(c.function);
            if (only.isEmpty() || only.contains(name))
                names.append(name);
        }
        return names;
    }

    // "name|account|corp" of each attendee of the last engine create, in their order; empty before one.
    static QStringList lastCreateAttendees()
    {
        const auto creates = meetsdkcontrol::calls("CreateConf");
        if (creates.empty() || creates.back().blocks.size() < 2)
            return {};
        auto field = [](const char* text, size_t size) { return QString::fromUtf8(text, int(strnlen(text, size))); };
        const std::vector<char>& entries = creates.back().blocks.at(1);
        QStringList out;
        for (size_t at = 0; at + sizeof(meetsdkagent::MeetAttendeeEntry) <= entries.size(); at += sizeof(meetsdkagent::MeetAttendeeEntry)) {
            meetsdkagent::MeetAttendeeEntry e{};
            std::memcpy(&e, entries.data() + at, sizeof(e));
            out << QStringList{field(e.name, sizeof(e.name)), field(e.accountId, sizeof(e.accountId)), field(e.corpId, sizeof(e.corpId))}
                       .join(QLatin1Char('|'));
        }
        return out;
    }

    // The "btype" each attendee of the last engine create carries, in their order; empty before one.
    static QStringList lastCreateAttendeeTypes()
    {
        const auto creates = meetsdkcontrol::calls("CreateConf");
        if (creates.empty() || creates.back().blocks.size() < 2)
            return {};
        const std::vector<char>& entries = creates.back().blocks.at(1);
        QStringList out;
        for (size_t at = 0; at + sizeof(meetsdkagent::MeetAttendeeEntry) <= entries.size(); at += sizeof(meetsdkagent::MeetAttendeeEntry)) {
            meetsdkagent::MeetAttendeeEntry e{};
            std::memcpy(&e, entries.data() + at, sizeof(e));
            const QByteArray field(e.extendedField, int(strnlen(e.extendedField, sizeof(e.extendedField))));
            out << QJsonDocument::fromJson(field).object().value(QStringLiteral("btype")).toVariant().toString();
        }
        return out;
    }
};
