// The widget tests' headers: Qt widgets, GoogleTest and GoogleMock. <QTest> stays out: it
// reads QT_TESTCASE_BUILDDIR, which Qt defines differently for every test program.
#pragma once
#include "QtHeaders.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
