#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

namespace Ui {
class TSListWidget;
}
class QListWidget;
class TSButton;
class TSListWidgetBean;

// Small popup menu of TSButton entries; a click on a clickable entry reports its id.
class TSListWidget : public QWidget
{
    Q_OBJECT
public:
    // The fills and the popup size each gives for n entries of w x h.
    enum class Fill { Light, Fixed, Dark, Titled, Plain };

    explicit TSListWidget(QWidget* parent = nullptr, bool shadow = false);
    TSListWidget(TSListWidgetBean* bean, QWidget* parent);
    ~TSListWidget() override;

    void clear();
    void setBean(TSListWidgetBean* bean);
    void setLightBean(TSListWidgetBean* bean);
    void setDarkBean(TSListWidgetBean* bean);
    void setTitledBean(TSListWidgetBean* bean);
    void setBeanPlain(TSListWidgetBean* bean);
    void setChecked(int id, bool checked);
    void setText(int id, const QString& text);
    void setItemVisible(int id, bool visible);
    bool isItemVisible(int id) const;

    QListWidget* listWidget() const;
    bool hasShadow() const { return m_shadow; }

    static QSize popupSize(Fill fill, int count, int itemWidth, int itemHeight, bool shadow);
    static constexpr int kElideWidth = 110;

signals:
    void btn_click_signal(int id);
    void hidden();

public slots:
    void btn_click_slot();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void addButton(TSButton* button, int itemHeight, int itemWidth);
    void addAll();
    int indexOf(int id) const;

    std::unique_ptr<Ui::TSListWidget> ui;
    QPointer<TSListWidgetBean> m_bean;
    bool m_shadow = false;
};
