#pragma once

// While the application object connects to the display: where Qt cannot
// start its display platform it would abort with a core dump; instead the
// program prints one line naming the cause and ends with exit status 1.
// Qt's messages of that time are passed on once the start has succeeded.
class StartupFailure
{
public:
    StartupFailure();
    ~StartupFailure();
    StartupFailure(const StartupFailure &) = delete;
    StartupFailure &operator=(const StartupFailure &) = delete;
};
