#pragma once

#include <QDialog>
#include <QPoint>

#include <memory>

namespace Ui {
class TabFloatWidget;
}

// A page of a TabWidget torn off into its own window; closing it reports the page's id.
class TabFloatWidget : public QDialog
{
    Q_OBJECT
public:
    static constexpr int DragBandHeight = 30;

    explicit TabFloatWidget(QWidget* parent = nullptr);
    ~TabFloatWidget() override;

    void addWidget(QWidget* page, int id, const QString& title);
    // Takes the hosted pages out of the window without deleting them.
    void takeWidgets();
    int id() const { return m_id; }
    int hostedCount() const;

signals:
    void floatSig(int id);
    void closeWin(int id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TabFloatWidget> ui;
    QPoint m_dragOffset;
    bool m_dragging = false;
    int m_id = -1;
};
