#pragma once

class CLineEdit;
class QLineEdit;

// The input fields of the account windows: how they look and what they take.
class AccountFields
{
public:
    // Placeholder in rgb(142, 152, 180), no focus frame, the clear button on.
    static void style(CLineEdit* field);
    // A code field: six digits at most, nothing else can be typed or pasted.
    static void takeSixDigits(QLineEdit* field);
};
