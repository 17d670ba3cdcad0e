#pragma once

class Meet;

// The home page's meeting page, where the engine's reactions and the booking pages find it: the home
// page names it when it makes it; null while there is none.
class HomeMeetPage
{
public:
    static Meet* get();
    static void set(Meet* page);
};
