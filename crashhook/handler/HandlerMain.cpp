/*
 * Exits with 2 on an unusable command line, otherwise with run()'s result.
 */
#include "CrashHandler.h"

int main(int argc, char** argv)
{
    CrashHandler handler;
    if (!handler.parseArguments(argc, argv))
        return 2;
    return handler.run();
}
