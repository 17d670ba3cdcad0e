#pragma once

#include <QPushButton>
#include <QString>
#include <QVariant>

// One crumb of the breadcrumb bar: a flat text button carrying the page's key and payload.
class DirButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DirButton(QWidget* parent = nullptr);

    void setKey(const QString& key) { m_key = key; }
    QString key() const { return m_key; }
    void setData(const QVariant& data) { m_data = data; }
    QVariant data() const { return m_data; }

private:
    QString m_key;
    QVariant m_data;
};
