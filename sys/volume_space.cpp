/*
 * Reports the bytes free to this user on a folder's volume. The count comes from the system, or
 * wholly from a seam function once a test has set one.
 */
#include "sys/volume_space.h"

#include "sys/paths.h"

namespace {

bool (*freeBytesSeam)(const Text& folder, ULONGLONG& bytes) = NULL;

}  // namespace

bool FreeBytes(const Text& folder, ULONGLONG& bytes)
{
    if (freeBytesSeam != NULL)
        return freeBytesSeam(folder, bytes);
    ULARGE_INTEGER available = {};
    if (!GetDiskFreeSpaceExW(ToWide(folder).c_str(), &available, NULL, NULL))
        return false;
    bytes = available.QuadPart;
    return true;
}

void SetFreeBytesSeam(bool (*seam)(const Text& folder, ULONGLONG& bytes))
{
    freeBytesSeam = seam;
}
