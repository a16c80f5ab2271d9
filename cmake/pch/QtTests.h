// What the window tests include besides the window headers.
#pragma once

#include "Widgets.h"

#include <QSignalSpy>
#include <QTest>
