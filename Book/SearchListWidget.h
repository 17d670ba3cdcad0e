#pragma once

#include "Book/AddrBookContactType.h"
#include "Book/EnterpriseContactBean.h"
#include "Book/GroupBean.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace Ui {
class SearchListWidget;
}
class MListWidget;
class QListWidgetItem;

// The address-book search answer grouped by where each hit was found (frequent contacts, enterprise
// directory, personal groups, enterprise groups): a title with the category's total, its first hits and
// a "more" row revealing three more. Rows are built only for the hits shown.
class SearchListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SearchListWidget(QWidget* parent = nullptr);
    ~SearchListWidget() override;

    void setSearchData(const QString& keyword, const QList<EnterpriseContactBean>& my,
                       const QList<EnterpriseContactBean>& enterprise, const QList<GroupBean>& group,
                       const QList<EnterpriseContactBean>& orgEnterprise);
    void clearResults();
    void showGlobalSearchItem(const QString& number);
    void showGlobalSearchResult(const EnterpriseContactBean& contact);

    MListWidget* list() const;
    int shownCount(const QString& category) const { return m_shown.value(category); }
    QString keyword() const { return m_keyword; }

    static AddrBookContactType typeOfRow(const QString& objectName);

signals:
    void searchGlobalDetailWidgetSignal(QVariant contact, AddrBookContactType type);
    void searchGlobalUnique(QString number);

public slots:
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void on_listWidget_clickNoDataItem();

private:
    void rebuild();
    void showMore(const QString& category);
    int categorySize(const QString& category) const;
    void addRow(QWidget* row, int height);

    std::unique_ptr<Ui::SearchListWidget> ui;
    QMap<QString, int> m_shown;
    QList<EnterpriseContactBean> m_my;
    QList<EnterpriseContactBean> m_enterprise;
    QList<GroupBean> m_group;
    QList<EnterpriseContactBean> m_orgEnterprise;
    QString m_keyword;
};
