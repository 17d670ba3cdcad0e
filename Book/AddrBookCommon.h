#pragma once

#include "Book/CMember.h"
#include "Book/ItemContact.h"
#include "Book/SelectionOrder.h"
#include "Tools/list/ListPager.h"
#include "Tools/net/AnswerRoutes.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace Ui {
class AddrBookCommonClass;
}
class AddrBookMultiSelect;
class DetailContact;
class HttpAnswer;
class HttpRequrest;
class QListWidget;
class QListWidgetItem;
class SidePanel;

// The address book's frequent contacts: the user's private address book 50 a page as he scrolls, a
// contact's card, contacts added through the contact picker and, in edit mode, selected rows deleted.
// One page request is out at a time and a row already listed is not listed again.
class AddrBookCommon : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBookCommon(QWidget* parent = nullptr);
    ~AddrBookCommon() override;
    // Normal mode, nothing selected, the list reloaded from page 1.
    void resetView();

    QListWidget* listWidget() const;
    bool isEditMode() const { return m_editMode; }
    // The selected row keys ("memberId"), in the order they were selected.
    QStringList selectedIds() const { return m_selected.keys(); }
    ItemContact* row(const QString& key) const { return m_rows.value(key); }
    const ListPager& pager() const { return m_pager; }
    DetailContact* card() const { return m_card; }
    AddrBookMultiSelect* picker() const { return m_picker; }
    static constexpr int kPanelWidth = 376;

signals:
    void currentPageAllCheck(bool checked);

public slots:
    void on_pushButton_edit_clicked(bool checked = false);
    void on_pushButton_add_clicked();
    void on_listWidget_itemClicked(QListWidgetItem* item);
    void on_btn_delete_clicked();
    void on_listWidget_clickNoDataItem();
    void handleHttpResponse(int code, QByteArray body, QString tag, QVariantMap options);
    void scrollChanged(int value);
    void groudPathBtnClickSlot(QString key);
    void selectMemberSlot(QList<CMember> members);
    void deleteContactsSlot(int button);
    void checkboxAllSlot(bool checked);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showListPage(const HttpAnswer& answer);
    void contactsDeleted();
    void contactAdded();
    void requestContacts(bool nextPage);
    void loadNextPage() { requestContacts(true); }
    void readPage(const QJsonObject& answer);
    void addRows(const QList<EnterpriseContactBean>& contacts);
    void clearRows();
    void showEmpty();
    void updateDeleteButton();
    void showCount();
    void onRowChecked(const QString& key, bool checked);

    std::unique_ptr<Ui::AddrBookCommonClass> ui;
    HttpRequrest* m_request = nullptr;
    QMap<QString, QPointer<ItemContact>> m_rows;
    DetailContact* m_card = nullptr;
    SidePanel* m_cardPlace = nullptr;
    AddrBookMultiSelect* m_picker = nullptr;
    SidePanel* m_pickerPlace = nullptr;
    ListPager m_pager{50};
    AnswerRoutes m_answers{QStringLiteral("AddrBookCommon")};
    bool m_editMode = false;
    SelectionOrder m_selected;
};
