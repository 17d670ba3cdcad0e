#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class CheckListWidget;
}
class TSListWidgetBean;

// Dark check-list popup built from a bean: headings ("title"), separators ("line"), red action buttons
// ("button") and check-mark rows (any other kind). A click reports the row's id.
class CheckListWidget : public QDialog
{
    Q_OBJECT
public:
    explicit CheckListWidget(QWidget* parent = nullptr);
    ~CheckListWidget() override;

    // Removes and deletes every row.
    void clear();
    void setBean(TSListWidgetBean* bean, bool wide = false);
    void setChecked(int id, bool checked);
    void setItemVisible(int id, bool visible);
    void setItemEnabled(int id, bool enabled);
    bool isChecked(int id) const;
    QWidget* row(int id) const;
    int rowCount() const;

    // titles x 20 + clickable rows x 36 + entries x 8 + 16.
    static int popupHeight(int titles, int clickableRows, int entries);

signals:
    void btn_click_signal(int id);
    void hideSignal();

public slots:
    void btn_click_slot();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::CheckListWidget> ui;
    QPointer<TSListWidgetBean> m_bean;
};
