#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class DropEditor;
}
class DropEditMenu;
class NumberLineEdit;
class QBkgPushButton;

// Framed one-line input of the meeting pages: a line edit that can group meeting numbers, optional left
// icon, remove, counter, action, eye and arrow buttons, and a pop-up history menu under the field.
class DropEditor : public QWidget
{
    Q_OBJECT
public:
    explicit DropEditor(QWidget* parent = nullptr);
    ~DropEditor() override;

    void setPlaceholderText(const QString& text);
    void setText(const QString& text);
    void clear();
    // Empties the field without the delayed text signal that an edit would bring (a reset of the page
    // that owns the field, not a search for nothing).
    void clearQuietly();
    // The text as typed, without the blanks of a grouping line edit.
    QString text() const;
    QString inputText() const { return text(); }
    DropEditMenu* dropMenu() const { return m_menu; }
    NumberLineEdit* lineEdit() const;
    QBkgPushButton* actionButton() const;
    QBkgPushButton* leftIconButton() const;

    void setArrowVisible(bool visible);
    void setRemoveVisible(bool visible);
    void setEyeVisible(bool visible);
    void setActionVisible(bool visible);
    void setLeftIconVisible(bool visible);
    void setCountVisible(bool visible);
    void setRemoveEnabled(bool enabled);
    void setEyeEnabled(bool enabled);
    void setPasswordMode(bool on);
    void usePasswordStyle();
    void useDropListStyle();
    void addMenuText(const QString& text);
    int currentIndex() const;
    void setCurrentIndex(int index, bool silent);
    void removeBorder();
    void clearInnerMargin();
    void setLeftSpacing();
    void setLeftIconPointer();
    void setTextPadding(int px);
    void setDelayedTextSignal(bool on);

    void updateRemoveButton();
    void updateCount(bool force);
    bool hasInputFocus() const;

    QString countText() const;
    QString frameStyleSheet() const;
    const QTimer& delayTimer() const { return m_delayTimer; }

    // Where the menu opens: under an editor whose top-left corner is at `editorGlobalTopLeft`, 4 px below
    // it, as wide as the editor, at the menu's full height. It grows into this from 20 px high.
    static QRect menuGeometry(const QPoint& editorGlobalTopLeft, const QSize& editorSize, int menuHeight);
    static constexpr int kMenuStartHeight = 20;
    static constexpr int kMenuAnimationMs = 50;
    static constexpr int kReopenDelayMs = 220;
    static constexpr int kTextDelayMs = 500;

signals:
    void currentItemChanged(int index);
    void toggleDropMenu();
    void dropEditTextChanged(const QString& text);
    void enterPressed();
    void actionButtonClicked();
    void removeClicked();
    void dropEditDelayTextChanged();
    void leftIconBtnClicked();

public slots:
    void toggleMenu();
    void on_pushButtonRemove_clicked();
    void on_pushButtonEye_clicked(bool checked);
    void on_lineEditLeft_textChanged(const QString& text);
    void on_pushButtonText_clicked();
    void on_pushButtonArrow_clicked();
    void on_lineEditLeft_returnPressed();
    void on_pushButtonAction_clicked();
    void on_pushButtonLeftIcon_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectToggle();
    void onMenuHidden();
    void onMenuItemClicked(QWidget* row);
    void releaseFocus();
    void setFrame(bool blue);

    std::unique_ptr<Ui::DropEditor> ui;
    bool m_eyeEnabled = false;
    bool m_removeEnabled = false;
    bool m_dropList = false;
    bool m_hovered = false;
    bool m_countVisible = false;
    bool m_delayedText = false;
    bool m_enterEnabled = false;
    DropEditMenu* m_menu = nullptr;
    QTimer m_delayTimer;
    bool m_borderless = false;
};
