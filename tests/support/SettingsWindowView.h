#pragma once

#include "Settings/Settings.h"
#include "StandInCalls.h"
#include "Tools/widgets/ButtonWithIcon.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QStringList>

// The settings window as the user sees it: the tabs its column offers, top to bottom, by their texts,
// the checked one and the page on show.
struct SettingsWindowView
{
    static QStringList offeredTabs()
    {
        QStringList texts;
        for (const char* name : {"pushButton_normal", "pushButton_record", "btn_account_manager", "pushButton_netproxy"}) {
            auto* tab = Settings::instance()->findChild<ButtonWithIcon*>(QLatin1String(name));
            if (tab && !tab->isHidden())
                texts << tab->textLabel()->text();
        }
        return texts;
    }

    static QString checkedTab()
    {
        for (auto* tab : Settings::instance()->findChildren<ButtonWithIcon*>()) {
            if (tab->isChecked())
                return tab->textLabel()->text();
        }
        return QString();
    }

    static QWidget* currentPage()
    {
        auto* stack = Settings::instance()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        return stack ? stack->currentWidget() : nullptr;
    }

    static int pageCount()
    {
        auto* stack = Settings::instance()->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        return stack ? stack->count() : 0;
    }
};

// Puts a change of the offered tabs into the program's stand-in call record, in line with the other
// steps a test records: "settings tabs: <texts>" once the column has changed (the account tab, the last
// one a login or logout shows or hides, has changed). `change` is QEvent::ShowToParent (the tabs a login
// offers) or QEvent::HideToParent (those left after a logout).
class SettingsTabsRecorder : public QObject
{
public:
    SettingsTabsRecorder(QEvent::Type change, QObject* parent) : QObject(parent), m_change(change)
    {
        Settings::instance()->findChild<QWidget*>(QStringLiteral("btn_account_manager"))->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_change)
            StandInCalls::record(QStringLiteral("settings tabs: ") + SettingsWindowView::offeredTabs().join(QLatin1Char(',')));
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_change;
};
