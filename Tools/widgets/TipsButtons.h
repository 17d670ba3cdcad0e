#pragma once

class QPushButton;
class QString;

// Which of a message box's two buttons shows which text.
class TipsButtons
{
public:
    // With both texts the left button shows the first and the right one the second; with one text only
    // the right button shows it. Buttons without a text are left as they are. False when neither is given.
    static bool place(QPushButton* left, QPushButton* right, const QString& firstText, const QString& secondText);
};
