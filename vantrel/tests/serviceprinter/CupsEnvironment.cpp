// Before the test main runs: printers are the fixture's server's queues.
#include "support/PrinterSupport.h"

namespace {
const bool s_cupsFixture = ZanTest::useCupsFixture();
}
