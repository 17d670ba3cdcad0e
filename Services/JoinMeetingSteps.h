#pragma once

// What the files of the start-and-join controller share: its log lines and small steps on the shell's
// windows and the join panel.

#include "QsLog/Logger.h"

class QString;
class QWidget;

// Lines of the controller carry its own source path; timing lines ("use time hw:") add the epoch time.
#define HANDLER_LOG(level, message) appLogWrite((level), "Video/joinmeetingdlghandler.cpp", __LINE__, (message))
#define HANDLER_TIMING(message) appLogWrite(LOG_INFO, "Video/joinmeetingdlghandler.cpp", __LINE__, (message), true)

namespace JoinSteps {

// A setting read as a QVariant holding its text converts: empty, "0" and "false" (any case) are false.
bool settingAsBool(const QString& key);

// Where the failure boxes of a create and of a join open.
QWidget* createBoxParent();
QWidget* joinBoxParent();

void stopMainLoading();
void setLoadingOverlay(bool visible);

void enableJoinPanel();
// The join panel deletes itself when closed; the pointer empties then.
void enableAndCloseJoinPanel();

// The readiness code a state outside 0..4 is reported with: its own value, except -1, which would read
// as "login in progress".
int unknownStateCode(int state);

} // namespace JoinSteps
