#pragma once

#include <QPointer>
#include <QWidget>

class MeetCollect;
class QPushButton;
class QStackedWidget;

// The meeting-history page with its tabs. The favourites tab ("我的收藏") hosts the collected meetings
// page; the ended-meetings tab records the calls the meeting space makes on it until the meeting-lists
// area brings its list.
class MeetHistory : public QWidget
{
    Q_OBJECT
public:
    explicit MeetHistory(QWidget* parent = nullptr);

    // Clears the list, the search box and the detail page and asks for page 1 of the selected tab;
    // quiet keeps a network failure silent.
    void initData(bool quiet);
    // Checks the first tab and unchecks the others.
    void resetTabs();
    // Hides the embedded detail page of an ended meeting, when there is one.
    void hideDetail();

    QPushButton* tabButton(int tab) const;
    MeetCollect* collectPage() const;
    int tabMode() const { return m_tabMode; }

public slots:
    void on_btn_tab_clicked();
    void on_btn_tab2_clicked();

private:
    void selectTab(int tab);

    QPushButton* m_tabVideo = nullptr;
    QPushButton* m_tabCollect = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPointer<MeetCollect> m_collect;
    int m_tabMode = 0;
};
