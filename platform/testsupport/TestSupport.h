#pragma once

#include <QString>

#include <functional>

namespace ZanTest {

// Folder of the test fixtures of the running test executable.
QString dataDir();
// Path of one fixture.
QString dataFile(const QString& name);
// The private temporary folder this test process runs in (settings, data, home).
QString sandboxDir();
// Runs the event loop until `done` holds or the time-out (ms) has passed.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);

} // namespace ZanTest
