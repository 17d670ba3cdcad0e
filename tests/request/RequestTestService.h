#pragma once

#include "AppLog.h"
#include "ConfigFile.h"
#include "DataCenter.h"
#include "LocalService.h"
#include "SeedData.h"
#include "TestEnv.h"
#include "TipsDlg.h"
#include "TipsWidget.h"
#include "TipsWidgetSingle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The local HTTPS service for a request test, and the client's installation pointed at it: its test CA
// trusted in addition to the system's, its RSA public key for the body envelope, its origin as the
// server base. The service's private key is written beside the test so that openssl can read it.
class RequestTestService
{
public:
    LocalService service;

    RequestTestService() : service(options()) {}

    static LocalService::Options options()
    {
        LocalService::Options o;
        o.rsaKeyFile = keyFile();
        o.rsaBits = 1024; // the service's key size: a wrapped body key is 172 Base64 characters
        return o;
    }

    static QString keyFile() { return TestEnv::root() + QStringLiteral("/service-key.pem"); }

    bool start(QString* error)
    {
        if (!service.start(error))
            return false;
        TestEnv::writeInstallation({{QStringLiteral("service/ca_bundle"), service.caFile()},
                                    {QStringLiteral("service/rsa_public_key"), QString::fromLatin1(service.publicKeyLine())},
                                    {QStringLiteral("service/web_origin"), service.baseUrl()}});
        DataCenter* center = DataCenter::instance();
        center->serverInfo.serverBaseUrl = service.baseUrl();
        center->serverInfo.clientVersion = QStringLiteral("2.4.2");
        center->languageCode = QStringLiteral("zh-CN");
        return true;
    }

    // The usual start of a request test: a fresh test environment (with the settings file loaded when
    // `withSettingsFile`), the program's log open, the session object initialised, then the service.
    bool startSession(QString* error, bool withSettingsFile = false)
    {
        TestEnv::prepare();
        if (withSettingsFile)
            ConfigFile::instance()->load(TestEnv::root() + QStringLiteral("/Tessaly.ini"));
        AppLog::open();
        DataCenter::instance()->init();
        return start(error);
    }

    QString url(const QString& path) const { return service.baseUrl() + path; }

    // The threads of this process (Linux), to see that requests leave none behind.
    static int threadCount() { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }
};

// What the user was shown: toasts, the keyed re-login box.
struct ShownToUser
{
    static QStringList toasts()
    {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* toast = qobject_cast<TipsDlg*>(w))
                texts.append(toast->text());
        }
        return texts;
    }

    // Title shown by the open message box, or a null text when none is open.
    static QString openBoxTitle()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<TipsWidget*>(w); box && box->isVisible()) {
                if (auto* title = box->findChild<QLabel*>(QStringLiteral("title")))
                    return title->text();
                return QString();
            }
        }
        return QString();
    }

    static Qt::TextFormat openBoxTitleFormat()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<TipsWidget*>(w); box && box->isVisible()) {
                if (auto* title = box->findChild<QLabel*>(QStringLiteral("title")))
                    return title->textFormat();
            }
        }
        return Qt::AutoText;
    }

    // Answers a box with its single (right) button, as the user would; the box then deletes itself.
    static void pressButton(TipsWidget* box)
    {
        if (auto* button = box->findChild<QPushButton*>(QStringLiteral("pushButton_right")))
            button->click();
    }

    static void clear()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TipsDlg*>(w))
                delete w;
            else if (auto* box = qobject_cast<TipsWidget*>(w); box && box->isVisible())
                pressButton(box);
        }
        QTRY_VERIFY(!TipsWidgetSingle::instance()->isShowing(QStringLiteral("expire")));
    }
};
