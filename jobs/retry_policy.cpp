/*
 * Sorts a refused start by its system error code into worth retrying or not, and gives the wait
 * before the next try.
 */
#include "jobs/retry_policy.h"

bool StartMayBeRetried(DWORD error)
{
    // Not in every SDK's headers.
    const DWORD kVirusInfected = 225, kVirusDeleted = 226, kElevationRequired = 740;
    if (error == kVirusInfected || error == kVirusDeleted || error == kElevationRequired)
        return false;
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_FORMAT:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_EXE_SIGNATURE:
    case ERROR_EXE_MARKED_INVALID:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_DIRECTORY:
        return false;
    }
    return true;
}

DWORD StartRetryDelay(int refused)
{
    const DWORD kFirst = 250;
    // Doubles per refusal, capped from the fifth: 1 gives 250, 3 gives 1000, and 5 or any later
    // count gives 250 << 4 = 4000; 0 or less gives 250.
    return refused <= 1 ? kFirst : kFirst << (refused > 5 ? 4 : refused - 1);
}
