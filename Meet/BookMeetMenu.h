#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class BookMeetMenu;
}

// The one-item pop-up under the arrow beside "预约会议": its item asks the meeting page to open the
// seminar portal. Every hide, however it comes, is reported through hidden() so that the page can arm
// the arrow again.
class BookMeetMenu : public QWidget
{
    Q_OBJECT
public:
    explicit BookMeetMenu(QWidget* parent = nullptr);
    ~BookMeetMenu() override;

signals:
    void hidden();
    void clickMenuItem();

private slots:
    void on_pushButton_clicked();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::BookMeetMenu> ui;
};
