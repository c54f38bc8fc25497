#pragma once

namespace ZanTest {

// No settings and no user data (the shared plotters' folder and map, job
// folders, stored configurations), as for a new user.
void clearUserData();

// The engine's process-wide state as the program finds it when it starts:
// no manager of shared or service plotters built, the datagram receiver
// not started, all capabilities, not a share program, no settings and no
// user data. A test that makes one at its start finds that state, and
// leaves it behind when it ends, so that the tests of one program pass in
// any order and repeated. The test's jobs must be done by then.
class FreshEngineState
{
public:
    FreshEngineState();
    ~FreshEngineState();
    FreshEngineState(const FreshEngineState&) = delete;
    FreshEngineState& operator=(const FreshEngineState&) = delete;
};

} // namespace ZanTest
