/*
 * Keeps the installed finder in a function-local static, created on first use, and asks it again
 * on each current() call.
 */
#include "Services/ShellServices.h"

namespace {
std::function<ShellServices*()>& finder()
{
    static std::function<ShellServices*()> stored;
    return stored;
}
} // namespace

ShellServices::~ShellServices() = default;

ShellServices* ShellServices::current() { return finder() ? finder()() : nullptr; }

void ShellServices::setFinder(std::function<ShellServices*()> find) { finder() = std::move(find); }
