#pragma once

#include <QVector>
#include <QWidget>

#include <functional>

class QLayout;
class QLineEdit;

// Base of the login window's pages. A page never switches pages itself: it emits a navigation code
// (0 landing page, 1 landing page and QR-code login, 2 SMS-code login, 3 SIM login, 4 more login methods,
// 5 registration, 6 logged in) and the login window carries it out. Every page lies on white.
class LoginBasePage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginBasePage(QWidget* parent = nullptr);

    // Back to the initial state before the page is shown again (texts, buttons, stored number).
    virtual void resetPage() {}
    // Which page opened this one (1 SMS-code page, 2 SIM page).
    virtual void setMode(int mode) { Q_UNUSED(mode) }
    // Runs what a click on the QR-code button runs.
    virtual void startQrLogin() {}

signals:
    void pushButtonClicked(int code);

protected:
    void paintEvent(QPaintEvent* event) override;

    // Form rows that each start with a group of widgets (a label, a prefix, a divider) before their
    // field, `spacing` apart: the first widget of each group is widened so that the fields all start at
    // the same x. Called once the texts are set.
    static void alignFieldStarts(const QVector<QVector<QWidget*>>& leads, int spacing);
    // Moves `prefix` (a country code and its divider) out of `from` into `field`, before its text, so
    // that the field starts where the fields of the other rows start.
    static void putPrefixInField(QLayout* from, QLineEdit* field, const QVector<QWidget*>& prefix, int spacing);

    // The end of a login for LoginCompletion::Page::after: `cleanUp` while the page lives, then code 6 (the
    // login window closes) unless the login's session has ended meanwhile, when the window is up again for
    // the next login.
    std::function<void(bool sessionUp)> loginEnd(std::function<void()> cleanUp);
};
