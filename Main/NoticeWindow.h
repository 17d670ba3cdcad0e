#pragma once

#include "Tools/widgets/MWidgetBase.h"

#include <memory>


namespace Ui {
class NoticeWindow;
}

// The announcement's full text in a small framed window: read-only, not selectable, scrolling. The
// meeting page makes it on demand, refills it on every click of its notice line and lets it be deleted
// when closed.
class NoticeWindow : public MWidgetBase
{
    Q_OBJECT
public:
    explicit NoticeWindow(QWidget* parent = nullptr);
    ~NoticeWindow() override;

    // Shown as plain text (markup stays literal, line breaks stay), replacing what was there.
    void setNoticeText(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::NoticeWindow> ui;
};
