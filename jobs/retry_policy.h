#pragma once
// Which starts of pdftk that the system refused are tried again, how often
// and after how long. Plain functions.
#include <windows.h>

// Whether a start that the system refused may work when tried again: not
// for a program that is missing, no program for this Windows, or refused to
// the user, nor for a command line or folder that the system will never
// take. Anything else (a file held by a virus scanner, memory or handles
// short for a moment, Wine's occasional refusal) passes.
bool StartMayBeRetried(DWORD error);

// How many times a step's start is tried before its row fails, and how long
// the row waits, holding its place, after the n-th refusal (from 1).
const int kStartTries = 5;
DWORD StartRetryDelay(int refused);
