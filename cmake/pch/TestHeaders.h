// GoogleTest and GoogleMock beside the standard headers, for the test programs.
#pragma once
#include "StdHeaders.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
