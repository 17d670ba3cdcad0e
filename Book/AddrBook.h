#pragma once

#include <QWidget>

class QStackedWidget;
class SearchBook;
class SearchListWidget;

// The address book page of the home page: the category column (or, while searching, the grouped search
// results) at its left; the content pages come with the address-book area.
class AddrBook : public QWidget
{
    Q_OBJECT
public:
    explicit AddrBook(QWidget* parent = nullptr);
    // Back to the first tab with nothing selected.
    void resetView();

    SearchBook* searchBook() const { return m_searchBook; }
    SearchListWidget* searchList() const { return m_searchList; }

public slots:
    void searchBookClickedSlot(int index);

private:
    QStackedWidget* m_left = nullptr;
    SearchBook* m_searchBook = nullptr;
    SearchListWidget* m_searchList = nullptr;
};
