#pragma once

#include "Settings/UpdateOffer.h"
#include "Tools/net/AnswerRoutes.h"
#include "Tools/widgets/MDialogBase.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

namespace Ui {
class CheckUpdatesClass;
}
class HttpAnswer;
class HttpRequrest;

// The update dialog: from an update answer of the service it tells the user that the client is up to
// date, offers an optional version (to ignore or to install) or insists on a forced one (install or
// quit). One dialog for the whole process, over the main window; it is hidden or closed, never deleted
// while its parent lives.
//
// DataCenter keeps the state the other windows read: updateRunning (a check of the login screen or an
// update is under way; cleared whenever such a check ends without a dialog), forcedUpdate (a forced
// offer is in front of the user), serverInfo.optionalUpdateIgnored (an optional version was ignored in
// this run) and downloadWindow (the one download window).
class CheckUpdates : public MDialogBase
{
    Q_OBJECT
public:
    // The dialog, made on first use over DataCenter's main window.
    static CheckUpdates* instance();
    // Judges `answer`: up to date and ignored optional versions show nothing, `quiet` shows forced
    // updates only, a malformed answer is only logged.
    static void check(const QJsonObject& answer, bool quiet);
    // The user asked (about page): the answer is shown whatever it says.
    static void checkNow(bool showNetErrors);

    explicit CheckUpdates(QWidget* parent = nullptr);
    ~CheckUpdates() override;

    // The login screen's check: asks the service unless a check or an update is under way; a failure
    // without answer shows the request layer's toast only with showNetErrors.
    void checkApp(bool showNetErrors);
    // The about page's check ("CHECK_UPDATE_INIT"), with the loading indicator.
    void requestCheckInit(bool showNetErrors);
    // Lays out and shows the dialog for `answer`.
    void showUpdate(const QJsonObject& answer);

    // The appCode of the answer shown last; -1 before any.
    int shownAppCode() const { return m_appCode; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private slots:
    void on_pushButton_overlook_clicked();
    void on_pushButton_update_clicked();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_pushButton_exit_clicked();

private:
    void offerFound(const HttpAnswer& answer);
    // Step A of check(); true when the dialog was shown.
    static bool offer(const UpdateOffer& offer, bool quiet);
    static void endCheckWithoutDialog();
    QVariantMap* checkOptions(bool showNetErrors, bool checkOwnFailures) const;
    void centre();

    Ui::CheckUpdatesClass* ui;
    QString m_url;
    QString m_version;
    QString m_md5;
    HttpRequrest* m_request = nullptr; // child
    int m_appCode = -1;
    AnswerRoutes m_answers{QStringLiteral("CheckUpdates")};
};
