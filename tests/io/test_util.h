#pragma once
// Helpers shared by the file tests: a fresh folder per test and captured log lines.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

using testsupport::LogCapture;

using testsupport::TempFolder;
