#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "support/waits.h"

namespace {

// A wait that gave up fails the test case that runs, in words that say
// what it waited for; the case goes on, so that what follows shows more.
void FailTestCase(const std::string& text)
{
    FAIL_CHECK(text);
}

}  // namespace

int main(int argc, char** argv)
{
    // The double-byte cases mean nothing under another code page.
    if (GetACP() != 936) {
        std::fprintf(stderr, "the tests need ANSI code page 936 (GBK), this system has %u\n", GetACP());
        return 1;
    }
    SetGiveUpReport(FailTestCase);
    doctest::Context context(argc, argv);
    return context.run();
}
