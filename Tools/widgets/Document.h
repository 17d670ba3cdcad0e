#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class DocumentClass;
}

// A document row: icon, name, creation time and a download link.
class Document : public QWidget
{
    Q_OBJECT
public:
    explicit Document(QWidget* parent = nullptr);
    ~Document() override;

private:
    std::unique_ptr<Ui::DocumentClass> ui;
};
