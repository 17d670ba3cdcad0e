#pragma once

#include <array>

class ButtonWithIcon;

// The five categories of the address book as its category column and the contact picker's first level
// show them, in entry order: frequent contacts, personal groups, my company, my department and
// enterprise groups. Both forms name the entries' buttons alike.
class CategoryEntries
{
public:
    static constexpr int kCount = 5;
    using Buttons = std::array<ButtonWithIcon*, kCount>;

    template <class Form>
    static Buttons of(Form& ui)
    {
        return {ui.pushButton_5, ui.pushButton_4, ui.pushButton_2, ui.pushButton_3, ui.pushButton};
    }
    // The entry of `index` (null outside 0..4).
    static ButtonWithIcon* at(const Buttons& buttons, int index);
    // Each entry gets its icon and translated text at `width`, the width it takes in its column (the
    // entry elides its text to its width).
    static void fill(const Buttons& buttons, int width);
};
