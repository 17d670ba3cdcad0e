#pragma once

#include <QMap>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Ui {
class TabWidget;
}
class QPushButton;
class TabBarWidget;
class TSListWidget;
class TSListWidgetBean;

// A dark tab container for side panels: pages keyed by an integer id, each with a header in the header
// row, a side button with a small menu, and tabs that can be torn off into their own window.
class TabWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HeaderRowWidth = 332;
    static constexpr int CloseSideBarId = 1;

    explicit TabWidget(QWidget* parent = nullptr);
    ~TabWidget() override;

    // 0 when added, -1 for a null page, -2 when the id is taken.
    int addTab(QWidget* page, const QString& title, int id, const QPixmap& icon = QPixmap());
    void removeTab(int id);
    void removeTabByWidget(QWidget* page);
    void closeAll();
    void clear();
    void setTabTitle(const QString& title, int id);
    void setCurrent(int id);
    void setCurrentWidget(QWidget* page);
    QWidget* currentWidget() const;
    bool containsWidget(QWidget* page) const;
    int count() const { return m_pages.size(); }
    QWidget* widget(int id) const;
    int idOf(QWidget* page) const;
    QList<int> ids() const { return m_pages.keys(); }
    int currentId() const { return m_currentId; }
    int floatingId() const { return m_floatingId; }
    TabBarWidget* header(int id) const { return m_headers.value(id); }
    QPushButton* sideButton() const { return m_sideButton; }
    TSListWidget* sideMenu() const { return m_sideMenu; }

signals:
    void signalTabBarFloat(int id);
    void signalTabWidgetClose(int id);
    void signalClosed(bool opened);
    void signalVisibleEvent(bool visible);

public slots:
    void slotReleased();
    void slotCloseClicked();
    void slotFloat();
    void slotSideBtnClicked();
    void slotSideBtnSlot(int id);

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateTabBars();
    int idOfHeader(QObject* header) const;

    std::unique_ptr<Ui::TabWidget> ui;
    QMap<int, QWidget*> m_pages;
    QMap<int, TabBarWidget*> m_headers;
    int m_currentId = -1;
    int m_floatingId = -1;
    QPushButton* m_sideButton = nullptr;
    TSListWidget* m_sideMenu = nullptr;
    TSListWidgetBean* m_sideBean = nullptr;
};
