#include "LoginInfoBean.h"

LoginInfoBean::LoginInfoBean(QObject* parent) : QObject(parent) {}

LoginInfoBean::~LoginInfoBean() = default;
