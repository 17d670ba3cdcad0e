#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class SearchContactMore;
}

// The "更多联系人" row under a category that still hides hits; its button reports the category key.
class SearchContactMore : public QWidget
{
    Q_OBJECT
public:
    explicit SearchContactMore(QWidget* parent = nullptr);
    ~SearchContactMore() override;

    // A null or empty key also hides the separator line.
    void setCategory(const QString& key);
    QString category() const { return m_key; }
    // The line below the button goes; the button stays.
    void hideSeparator();
    bool separatorHidden() const;

signals:
    void btnClickedSignal(QString key);

public slots:
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::SearchContactMore> ui;
    QString m_key;
};
