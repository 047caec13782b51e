#pragma once
// When the waiting merges start: how many run at once, which goes next, and
// which rows of one run may not write the same file. Plain functions.
#include "sys/text.h"

// How many merges run at once on a machine with this many logical
// processors: one each, at least 2.
int MergeSlots(int processors);

// The index of the waiting merge that may start now: the first, in the
// order the runs reached them, whose output file no running merge writes
// (nor an earlier waiting one, which goes first); -1 when there is no free
// place or every waiting merge waits for its file.
int NextMergeToStart(const TextArray& waitingOutputs, const TextArray& runningOutputs, int freePlaces);

// The index of the earlier merge of the same run that writes this output
// file, -1 when none does. Paths compare without regard to case.
int EarlierWriter(const TextArray& runOutputs, const Text& output);
