#pragma once

#include <QLabel>

// Label for a meeting password that can show it as one "*" per character; its width stays that of the
// clear text.
class PasswordLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PasswordLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setMasked(bool masked);
    bool isMasked() const { return m_masked; }

private:
    bool m_masked = false;
    QString m_clearText;
};
