#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class LineEditClass;
}
class QLineEdit;

// Framed one-line field with a character counter ("length/maximum") at its right end.
class LineEdit : public QWidget
{
    Q_OBJECT
public:
    explicit LineEdit(QWidget* parent = nullptr);
    ~LineEdit() override;

    void setPlaceholderText(const QString& text);
    void clear();
    QString text() const;
    QLineEdit* lineEdit() const;
    void setFrameStyleSheet(const QString& styleSheet);
    QString countText() const;

signals:
    // A left press on the frame, or input that the field refused (beyond its maximum length).
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void on_lineEdit_inputRejected();
    void on_lineEdit_textChanged(const QString& text);

private:
    void updateCount(int length);

    std::unique_ptr<Ui::LineEditClass> ui;
};
