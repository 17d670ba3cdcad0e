#pragma once

#include "Tools/widgets/CaptchaImpl.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>

class QPushButton;
#include "Tools/widgets/WebCover.h"

namespace Ui {
class CaptchaWeb;
}

// The service's slider page in the embedded web view. The page checks the puzzle and hands the token
// over through the page bridge ("onSliderVerifySuccess"); only the close button ends an attempt otherwise.
// The view is made by the first attempt and let go when an attempt leaves the screen.
class CaptchaWeb : public CaptchaImpl
{
    Q_OBJECT
public:
    explicit CaptchaWeb(QWidget* parent = nullptr);
    ~CaptchaWeb() override;

    void startCaptcha() override;
    // For a window that another program's window takes in (the captcha helper's): only the card, without
    // the shadow and the translucent margin, which the host window draws. Before the window is shown.
    void prepareForEmbedding();
    // The cover of the current attempt, while it exists.
    WebCover* cover() const { return m_cover.data(); }

    // The token of a success call's arguments: the first value (keys in ascending order) of the first
    // value of the first argument, when both are objects and it is a non-empty text; empty otherwise.
    static QString tokenOf(const QVariantList& arguments);

public slots:
    void onInvokeMethod(int browserId, QString frameId, QString method, QVariantList arguments);

protected:
    // An attempt that leaves the screen lets its web page go: a captcha is rare, and a page kept for the
    // next one would keep the web engine's processes running for the whole session.
    void hideEvent(QHideEvent* event) override;

private:
    void finishVerify(bool ok, const QString& token);
    // True when the view shows a page of the service's own origin.
    bool showsServicePage() const;

    std::unique_ptr<Ui::CaptchaWeb> ui;
    QPushButton* closeButton = nullptr;
    QPointer<WebCover> m_cover;
};
