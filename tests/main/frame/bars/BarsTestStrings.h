/*
 * Gives the bar tests a string table, returned by reference.
 */
#pragma once

#include "platform/StringTable.h"

const plat::StringTable& barsTestStrings();
