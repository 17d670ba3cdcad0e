// Stands in for the crash handler to show how the hook starts it.
// Writes its command line, one argument per line, to $FENDRAL_FAKE_LOG (its pid on the first line), then
// by $FENDRAL_FAKE_MODE: "confirm" answers like the handler and waits until the client goes away,
// "silent" never answers, "exit" ends at once.
#include "CrashProtocol.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (const char* log = getenv("FENDRAL_FAKE_LOG")) {
        if (FILE* f = fopen(log, "w")) {
            fprintf(f, "%d\n", int(getpid()));
            for (int i = 1; i < argc; ++i)
                fprintf(f, "%s\n", argv[i]);
            fclose(f);
        }
    }
    const char* modeText = getenv("FENDRAL_FAKE_MODE");
    const std::string mode = modeText ? modeText : "confirm";
    if (mode == "exit")
        return 1;
    if (mode == "silent") {
        sleep(120);
        return 0;
    }
    int fd = -1;
    const size_t optionLength = strlen(CrashProtocol::kClientFdOption);
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], CrashProtocol::kClientFdOption, optionLength) == 0)
            fd = atoi(argv[i] + optionLength);
    }
    if (fd < 0)
        return 2;
    const CrashProtocol::Hello hello{CrashProtocol::kMagic, CrashProtocol::kVersion, int32_t(getpid())};
    send(fd, &hello, sizeof hello, MSG_NOSIGNAL);
    char byte;
    while (recv(fd, &byte, 1, 0) > 0) {
    }
    return 0;
}
