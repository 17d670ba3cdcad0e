/*
 * Gives the login pages a white background, two helpers that line up form fields and a callback
 * for the end of a login. Both layout helpers measure a widget as the larger of its size hint and
 * its minimum width, so its text has to be set before they are called.
 */
#include "Logon/LoginBasePage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <algorithm>

LoginBasePage::LoginBasePage(QWidget* parent) : QWidget(parent) {}

void LoginBasePage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    // A page's own style sheet rule names the page's class, which a plain widget does not paint: the
    // pages that relied on it were grey beside their white siblings.
    QPainter(this).fillRect(rect(), Qt::white);
}

void LoginBasePage::alignFieldStarts(const QVector<QVector<QWidget*>>& leads, int spacing)
{
    QVector<int> widths;
    for (const QVector<QWidget*>& group : leads) {
        int width = 0;
        for (QWidget* w : group) {
            // Applies the style sheet first; the hint could otherwise be measured with another
            // font.
            w->ensurePolished();
            width += std::max(w->sizeHint().width(), w->minimumWidth()) + spacing;
        }
        widths << width;
    }
    const int widest = widths.isEmpty() ? 0 : *std::max_element(widths.cbegin(), widths.cend());
    for (int i = 0; i < leads.size(); ++i) {
        if (leads[i].isEmpty())
            continue;
        QWidget* first = leads[i].first();
        // Only the first widget grows, by what its row lacks. With a spacing of 8, single leads of
        // 40 and 60 give rows of 48 and 68, so the 40 becomes 60.
        first->setMinimumWidth(std::max(first->sizeHint().width(), first->minimumWidth()) + widest - widths[i]);
    }
}

std::function<void(bool sessionUp)> LoginBasePage::loginEnd(std::function<void()> cleanUp)
{
    QPointer<LoginBasePage> self(this);
    return [self, cleanUp = std::move(cleanUp)](bool sessionUp) {
        if (!self)
            return;
        cleanUp();
        if (sessionUp)
            emit self->pushButtonClicked(6);
    };
}

void LoginBasePage::putPrefixInField(QLayout* from, QLineEdit* field, const QVector<QWidget*>& prefix, int spacing)
{
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    int width = 0;
    for (QWidget* w : prefix) {
        if (from)
            from->removeWidget(w);
        row->addWidget(w);
        w->ensurePolished();
        width += std::max(w->sizeHint().width(), w->minimumWidth()) + spacing;
    }
    row->addStretch();
    const QMargins margins = field->textMargins();
    // The layout only places the prefix over the field; this left margin moves the text clear of
    // it.
    field->setTextMargins(margins.left() + width, margins.top(), margins.right(), margins.bottom());
}
