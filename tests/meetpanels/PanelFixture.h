#pragma once

#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "Model/LoginInfoBean.h"
#include "MeetEngineStandIn.h"
#include "ShownToUser.h"
#include "TestEnv.h"
#include "Tools/widgets/DropEditor.h"
#include "Tools/widgets/NumberLineEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// What the start panels need around them: a settings file, the log, the engine stand-in (it answers
// whether the user is in a meeting) and a logged-in user whose account kind a case can change.
struct PanelFixture
{
    LoginInfoBean user;

    // `fresh`: a new test home with its settings file and log; off when a service session made them.
    bool start(bool fresh = true)
    {
        if (fresh) {
            TestEnv::prepare();
            ConfigFile::instance()->load(settingsPath());
            AppLog::open();
        }
        if (!MeetEngineStandIn::start())
            return false;
        user.username = QStringLiteral("张晓明");
        user.userId = QStringLiteral("acc-1001");
        user.corpId = QStringLiteral("corp-77");
        user.businessTypes = QStringList{QStringLiteral("DESKTOP_CLIENT")};
        user.personalMeetingId = QStringLiteral("8881234567");
        user.meetingRoomId = QStringLiteral("vmr-5501");
        user.trialFlag = 0;
        DataCenter::instance()->userInfo = &user;
        return true;
    }

    static QString settingsPath() { return TestEnv::root() + QStringLiteral("/Tessaly.ini"); }

    // A key set to `value`, or removed when the value is null.
    static void setSetting(const QString& key, const QString& value)
    {
        if (value.isNull())
            ConfigFile::instance()->remove(key);
        else
            ConfigFile::instance()->setValue(key, value);
    }

    // Types `text` key by key, also characters that have no key code (QTest::keyClicks knows ASCII only).
    static void type(QWidget* w, const QString& text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &release);
        }
    }

    template <typename T>
    static T* child(QWidget* panel, const char* name)
    {
        T* w = panel->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
};
