#include "MeetingBean.h"

MeetingBean::MeetingBean() = default;

MeetingBean::~MeetingBean() = default;
