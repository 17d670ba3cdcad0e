/*
 * Translates the SDK's severity into the application's and writes the line as UTF-8 text; a line
 * of an unmapped level returns before any conversion.
 */
#include "IM/LogListener.h"

#include "QsLog/Logger.h"

#include <QString>

LogListener::~LogListener() = default;

void LogListener::OnLog(int level, const V2TIMString& text)
{
    int appLevel;
    switch (level) {
    case V2TIM_LOG_DEBUG: appLevel = LOG_DEBUG; break;
    case V2TIM_LOG_INFO: appLevel = LOG_INFO; break;
    case V2TIM_LOG_WARN: appLevel = LOG_WARN; break;
    case V2TIM_LOG_ERROR: appLevel = LOG_ERROR; break;
    default: return;
    }
    APP_LOG(appLevel, QString::fromUtf8(text.CString(), int(text.Size())));
}
