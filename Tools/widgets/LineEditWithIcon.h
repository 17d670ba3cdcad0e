#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class LineEditWithIconClass;
}
class QContextMenuEdit;
class QPushButton;

// Framed field with a leading icon and a delete button that appears while the focused field holds text.
// Search boxes and password fields of the pages use it.
class LineEditWithIcon : public QWidget
{
    Q_OBJECT
public:
    explicit LineEditWithIcon(QWidget* parent = nullptr);
    ~LineEditWithIcon() override;

    void setIcon(const QString& path);
    // Shows `second`; `first` is accepted for the callers' sake and not shown.
    void setIcons(const QString& first, const QString& second);
    void setPlaceholderText(const QString& text);
    void clear();
    void usePasswordMode();
    QString text() const;
    void setText(const QString& text);
    // 1 switches to password echo; other values leave the echo mode alone.
    void setInputMode(int mode);
    QContextMenuEdit* lineEdit() const;
    void setTextColor(const QString& colour);
    void setTextRgba(int r, int g, int b, double a);
    void useCenteredStyle();
    void setMarked(bool marked) { m_marked = marked; }
    bool isMarked() const { return m_marked; }
    // Enables or disables the whole field; the text is not used.
    void setInputEnabled(bool enabled, const QString& text = QString());

    QPushButton* iconButton() const;
    QString frameStyleSheet() const;

signals:
    void textChangedSingal(const QString& text);
    void returnPressedSignal(const QString& text);
    void deleteBtnClick();

public slots:
    void on_lineEdit_textChanged(const QString& text);
    void on_lineEdit_returnPressed();
    void on_pushButton_delete_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTextStyle(const QString& colour);

    std::unique_ptr<Ui::LineEditWithIconClass> ui;
    bool m_hovered = false;
    bool m_marked = false;
};
