// What the plain tests include besides the code they test.
#pragma once

#include "Standard.h"

#include <gtest/gtest.h>
