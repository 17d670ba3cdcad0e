#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ItemString;
}
class QPushButton;

// One text row of the drop editor's history menu; clicking it reports the row itself.
class ItemString : public QWidget
{
    Q_OBJECT
public:
    ItemString(const QString& text, int index, QWidget* parent = nullptr);
    ~ItemString() override;

    int index() const { return m_index; }
    QString text() const { return m_text; }
    void setChecked(bool checked);
    bool isChecked() const;
    QPushButton* button() const;

signals:
    void clickedString(QWidget* row);

public slots:
    void on_pushButton_clicked();

private:
    int m_index = 0;
    QString m_text;
    std::unique_ptr<Ui::ItemString> ui;
};
