#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class LabelWithButton;
}

// Dark check-mark row of the check-list popup: a left press or a click on its text toggles it.
class LabelWithButton : public QWidget
{
    Q_OBJECT
public:
    explicit LabelWithButton(QWidget* parent = nullptr);
    ~LabelWithButton() override;

    // A null style sheet leaves the row's style alone; an empty one clears it.
    void setData(int id, const QString& text, const QString& styleSheet, const QString& data);
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    int id() const { return m_id; }
    QString data() const { return m_data; }
    void setText(const QString& text);
    QString frameStyleSheet() const;

signals:
    void checkClicked();

public slots:
    void on_pushButton_text_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void toggle();

    std::unique_ptr<Ui::LabelWithButton> ui;
    bool m_checked = false;
    int m_id = 0;
    QString m_data;
};
