// Runs every registered case and reports each one; the exit status is 1 when any failed. The
// runner of the Windows build, where no Qt is.

#include "check.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    int failed = 0;
    for (const checks::Case& testCase : checks::registry()) {
        try {
            testCase.run();
            std::printf("PASS   : %s\n", testCase.name);
        } catch (const checks::Failure& failure) {
            ++failed;
            std::printf("FAIL!  : %s %s\n", testCase.name, failure.message.c_str());
        }
    }
    std::puts(failed == 0 ? "All cases passed" : "Some cases failed");
    return failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
