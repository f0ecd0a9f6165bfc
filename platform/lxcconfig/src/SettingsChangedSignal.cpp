/*
 * Defines the global SettingsChangedSignal instance, constructed from 0.
 */
#include "SettingsChangedSignal.h"

ILxSignal SettingsChangedSignal(0);
