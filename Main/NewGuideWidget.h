#pragma once

#include "Main/NewGuideRollingBlock.h"
#include "Tools/widgets/MDialogBase.h"

#include <QPointer>
#include <QStringList>

namespace Ui {
class NewGuideWidget;
}

// The modal card of the new version's feature pages: a picture, a title and a line of text per page,
// dots to jump to a page, previous / next ("try it now" on the last page) and a close button.
class NewGuideWidget : public MDialogBase
{
    Q_OBJECT
public:
    explicit NewGuideWidget(QWidget* parent = nullptr);
    ~NewGuideWidget() override;

    // Replaces the pages: the new features only (withEarlier false), the earlier features only (both
    // true), or the earlier ones followed by the new ones. False when there is no page.
    bool buildPages(bool withEarlier, bool earlierOnly);
    // Makes the card a modal frameless window draggable by any point, shows page `currentPage` and
    // fixes the card at its laid-out size a moment later.
    void preparePages();

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    const QStringList& titles() const { return m_titles; }
    const QStringList& texts() const { return m_texts; }
    const QStringList& imageStyles() const { return m_imageStyles; }
    NewGuideRollingBlock* dots() const { return m_dots; }

signals:
    void hideCall();

public slots:
    void on_pushButton_next_200_clicked();
    void on_pushButton_prev_200_clicked();
    void on_pushButton_close_200_clicked();
    void clickBlock(int index);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void appendPages(const QStringList& titles, const QStringList& texts, const QString& stylePattern);
    // Picture, title and text of `page` (counted from 1); nothing for a page that was not built.
    void displayPage(int page);
    void setActiveDot(int page);

    Ui::NewGuideWidget* ui;
    int m_currentPage = 1;
    int m_pageCount = 0;
    QStringList m_titles;      // per page, already translated
    QStringList m_texts;       // per page, already translated
    QStringList m_imageStyles; // per page, the picture area's whole style sheet
    QPointer<NewGuideRollingBlock> m_dots; // made by buildPages, placed in the picture by preparePages
};
