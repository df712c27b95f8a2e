#pragma once

#include "../src/base/precompiled.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
