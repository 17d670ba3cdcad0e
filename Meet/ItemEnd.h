#pragma once

#include "Meet/MeetingListItem.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class ItemEndClass;
}
class HttpAnswer;
class HttpRequrest;
class QListWidget;
class QListWidgetItem;

// The list row of one ended meeting: number and subject, creator and start, marks for a recording, a
// face-to-face meeting and a seminar, and the favourite button. The button is held while its request is
// out and shows the favourite state after every answer.
class ItemEnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleWidth = 330;
    static constexpr int kCreatorWidth = 120;

    ItemEnd(QWidget* parent, QListWidgetItem* listItem);
    // The favourites list's form; the leading number is not used.
    ItemEnd(int unused, QWidget* parent, QListWidgetItem* listItem);
    ~ItemEnd() override;

    void setData(const MeetingListItem& item);
    const MeetingListItem& item() const { return m_item; }

    // The title's text: the shown number (none face to face) and "  |  " before the subject.
    static QString titleText(const MeetingListItem& item);
    // A recording to mark: the service says so, or this computer keeps one for the meeting.
    static bool hasRecording(const MeetingListItem& item);

signals:
    // The row's meeting was deleted: the list reloads.
    void notify_parentlist_flush();
    // A favourite was removed for the row at that index of its list (only for a row with a list item).
    void collect(bool collected, int row);
    // The service took the favourite state: the page keeps it for the row's next widget.
    void collectChanged(bool collected);

public slots:
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void on_pushButton_collect_clicked();
    void on_pushButton_more_clicked();
    void delete_dialog_slot(int choice);

private:
    void initButtonImages();
    void showCollectState();
    void onCollected(const HttpAnswer& answer);
    void onUncollected(const HttpAnswer& answer);

    std::unique_ptr<Ui::ItemEndClass> ui;
    MeetingListItem m_item;
    QListWidgetItem* m_listItem = nullptr;
    HttpRequrest* m_request = nullptr;
    AnswerRoutes m_answers{QStringLiteral("ItemEnd")};
    // A favourite request is out: the button waits for its answer.
    bool m_waiting = false;
};
