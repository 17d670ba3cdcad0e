#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class SearchContactTitle;
}

// The title row of one search category; the caller builds the whole title, count included.
class SearchContactTitle : public QWidget
{
    Q_OBJECT
public:
    explicit SearchContactTitle(QWidget* parent = nullptr);
    ~SearchContactTitle() override;

    void setTitle(const QString& text);
    QString title() const;

private:
    std::unique_ptr<Ui::SearchContactTitle> ui;
};
