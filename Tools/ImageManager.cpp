/*
 * Passes the parent to QObject, which deletes this object with it.
 */
#include "ImageManager.h"

ImageManager::ImageManager(QObject* parent) : QObject(parent) {}
