/*
 * Decides whether the web engine must run without its sandbox, which is so for root unless it is
 * already switched off. current() gathers the facts, the functions between judge them without
 * touching the environment, and prepare() writes the result to it. That must happen before the web
 * engine initialises.
 */
#include "platform/bridge/WebEngineSandbox.h"

#include "QsLog/Logger.h"

#include <QCoreApplication>

#include <unistd.h>

namespace {
const char* const kDisableVariable = "QTWEBENGINE_DISABLE_SANDBOX";
const char* const kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
const QString kNoSandbox = QStringLiteral("--no-sandbox");
const QString kNoZygote = QStringLiteral("--no-zygote");

QStringList flagList(const QString& flags) { return flags.split(QLatin1Char(' '), Qt::SkipEmptyParts); }
} // namespace

WebEngineSandbox::Facts WebEngineSandbox::current()
{
    Facts facts;
    facts.root = ::geteuid() == 0;
    // Stays null when the variable is unset, which is what alreadyDisabled() tests.
    if (qEnvironmentVariableIsSet(kDisableVariable))
        facts.disableVariable = qEnvironmentVariable(kDisableVariable, QStringLiteral(""));
    facts.chromiumFlags = qEnvironmentVariable(kFlagsVariable);
    if (QCoreApplication::instance())
        facts.arguments = QCoreApplication::arguments();
    return facts;
}

bool WebEngineSandbox::alreadyDisabled(const Facts& facts)
{
    // The web engine looks only at whether the variable is there, whatever its value.
    if (!facts.disableVariable.isNull())
        return true;
    if (flagList(facts.chromiumFlags).contains(kNoSandbox))
        return true;
    // The first argument is the program itself, so it is skipped.
    return facts.arguments.mid(1).contains(kNoSandbox);
}

bool WebEngineSandbox::mustDisable(const Facts& facts) { return facts.root && !alreadyDisabled(facts); }

QString WebEngineSandbox::flagsFor(const Facts& facts, bool disabling)
{
    if (!disabling && !alreadyDisabled(facts))
        return facts.chromiumFlags;
    // The engine's zygote is only there to start sandboxed processes.
    QStringList flags = flagList(facts.chromiumFlags);
    // For example, "--a" becomes "--a --no-zygote", and a list that already has the flag gains no
    // second one.
    if (!flags.contains(kNoZygote))
        flags.append(kNoZygote);
    return flags.join(QLatin1Char(' '));
}

bool WebEngineSandbox::prepare()
{
    // Worked out once: a second pass would find the variable set below and wrongly answer false.
    static const bool disabled = [] {
        const Facts facts = current();
        const bool disabling = mustDisable(facts);
        if (disabling) {
            qputenv(kDisableVariable, "1");
            APP_LOG(LOG_WARN, QStringLiteral("running as root: web pages run without the web engine's sandbox"));
        }
        // The facts predate the variable set above, so the decision is passed in separately.
        const QString flags = flagsFor(facts, disabling);
        if (flags != facts.chromiumFlags)
            qputenv(kFlagsVariable, flags.toLocal8Bit());
        return disabling;
    }();
    return disabled;
}
