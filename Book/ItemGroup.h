#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ItemGroupClass;
}

// The row of one department, group or enterprise: icon and one line of text; the list page decides what
// a click means.
class ItemGroup : public QWidget
{
    Q_OBJECT
public:
    explicit ItemGroup(QWidget* parent = nullptr);
    ~ItemGroup() override;

    void setIcon(const QString& imagePath);
    // Names come from the service: shown as typed.
    void setText(const QString& text);
    QString text() const;

private:
    std::unique_ptr<Ui::ItemGroupClass> ui;
};
