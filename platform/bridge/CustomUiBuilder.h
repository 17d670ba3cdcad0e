#pragma once

#include <QList>
#include <QString>

// A tool-bar button of the engine's meeting window.
struct CustomUiButton
{
    QString id;
    QString showAsAction = QStringLiteral("never"); // "ifRoom" or "never"
    bool isCustomizedClick = false;                  // the engine hands the click to the client
};

// A button of the client's own in the engine's tool bar.
struct CustomUiCustomButton
{
    QString id;
    QString title;
    QString buttonImg;
    int buttonPos = 0;
};

// The JSON text with which the engine's meeting window is customised.
struct CustomUiBuilder
{
    void addButton(const QString& id, bool ifRoom, bool isCustomizedClick);
    void addCustomButton(const QString& id, const QString& title, const QString& buttonImg, int buttonPos);
    // {"frame": {"name", "isUseExternalConfInfoWnd", "confMenu": {"toolBar": {"button", "customButton"}}}},
    // indented.
    QString toJson() const;

    QString name;
    bool useExternalConfInfoWnd = false;
    QList<CustomUiButton> buttons;
    QList<CustomUiCustomButton> customButtons;
};
