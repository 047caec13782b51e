#pragma once
// How much room the volume of a folder has left.
#include <windows.h>

#include "sys/text.h"

// The bytes free to this user on the volume that holds the folder (quotas
// counted); false where the system cannot tell (a share that went away).
bool FreeBytes(const Text& folder, ULONGLONG& bytes);

// For tests where no small volume can be had (Windows): the room a volume
// is said to have instead of what the system tells; NULL puts the system's
// back. Under Wine the tests use a small tmpfs mapped as a drive.
void SetFreeBytesSeam(bool (*seam)(const Text& folder, ULONGLONG& bytes));
