/*
 * Hands the parent on to the common widget base.
 */
#include "CaptchaImpl.h"

CaptchaImpl::CaptchaImpl(QWidget* parent) : MWidgetBase(parent) {}
