#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class LoginPrivacy;
}

// The consent prompt over the landing page: links to the four legal texts and two buttons. It reports
// the answer with allowPrivccy and hides itself; the landing page does the rest.
class LoginPrivacy : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPrivacy(QWidget* parent = nullptr);
    ~LoginPrivacy() override;

    // Fills a translated consent text: %1 the server base URL, %2 "?xlocation=GRAY" for a four-part
    // version (else nothing).
    static QString fillLinks(const QString& translatedTemplate);

signals:
    void allowPrivccy(bool agreed);

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    std::unique_ptr<Ui::LoginPrivacy> ui;
};
