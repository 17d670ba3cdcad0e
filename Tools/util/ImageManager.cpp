/*
 * Only hands the parent to QObject, which then owns the object.
 */
#include "Tools/util/ImageManager.h"

ImageManager::ImageManager(QObject* parent) : QObject(parent) {}
