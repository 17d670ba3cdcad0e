/*
 * Collects tool-bar buttons and renders them, with the window's name and flags, as the engine's
 * customisation JSON. The add methods append without looking for duplicate ids, and toJson() only
 * reads, so it can be called repeatedly as the lists grow.
 */
#include "platform/bridge/CustomUiBuilder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A button without room is still listed, as "never", rather than left out: ("vote", true, false)
// gives showAsAction "ifRoom".
void CustomUiBuilder::addButton(const QString& id, bool ifRoom, bool isCustomizedClick)
{
    buttons.append({id, ifRoom ? QStringLiteral("ifRoom") : QStringLiteral("never"), isCustomizedClick});
}

void CustomUiBuilder::addCustomButton(const QString& id, const QString& title, const QString& buttonImg, int buttonPos)
{
    customButtons.append({id, title, buttonImg, buttonPos});
}

// Button order survives because the lists become JSON arrays; the keys inside each object come out
// sorted, not in the order written here.
QString CustomUiBuilder::toJson() const
{
    QJsonObject toolBar;
    // An empty list leaves its key out altogether instead of writing an empty array.
    if (!buttons.isEmpty()) {
        QJsonArray list;
        for (const CustomUiButton& b : buttons)
            list.append(QJsonObject{{QStringLiteral("id"), b.id},
                                    {QStringLiteral("showAsAction"), b.showAsAction},
                                    {QStringLiteral("isCustomizedClick"), b.isCustomizedClick}});
        toolBar.insert(QStringLiteral("button"), list);
    }
    if (!customButtons.isEmpty()) {
        QJsonArray list;
        for (const CustomUiCustomButton& b : customButtons)
            list.append(QJsonObject{{QStringLiteral("id"), b.id},
                                    {QStringLiteral("title"), b.title},
                                    {QStringLiteral("buttonImg"), b.buttonImg},
                                    {QStringLiteral("buttonPos"), b.buttonPos}});
        toolBar.insert(QStringLiteral("customButton"), list);
    }
    const QJsonObject frame{{QStringLiteral("name"), name},
                            {QStringLiteral("isUseExternalConfInfoWnd"), useExternalConfInfoWnd},
                            {QStringLiteral("confMenu"), QJsonObject{{QStringLiteral("toolBar"), toolBar}}}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("frame"), frame}}).toJson(QJsonDocument::Indented));
}
