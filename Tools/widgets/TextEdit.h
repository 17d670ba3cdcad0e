/*
 * Declares a length-limited text field widget and keeps its generated form behind a forward
 * declaration, so includers do not depend on the form's header.
 */
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TextEditClass;
}
class QTextEdit;

// Framed multi-line plain-text field with a "length/maximum" counter; text beyond the maximum is cut.
class TextEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TextEdit(QWidget* parent = nullptr);
    // Must be defined where Ui::TextEditClass is complete, because the unique_ptr needs the full
    // type to delete the form.
    ~TextEdit() override;

    void setPlaceholderText(const QString& text);
    void setMaxLength(int length);
    int maxLength() const { return m_maxLength; }
    int textLength() const;
    QTextEdit* textEdit() const;
    QString countText() const;
    QString frameStyleSheet() const;

signals:
    void textChangedSignal();

private slots:
    void on_textEdit_textChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateCount();

    std::unique_ptr<Ui::TextEditClass> ui;
    int m_maxLength = 200;
    bool m_focused = false;
    bool m_hovered = false;
    bool m_truncating = false;
};
