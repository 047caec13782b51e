#pragma once
// The list's commands that take rows out of it: 从列表中移除 (also Delete)
// and 清空列表. A row whose merge waits or runs stays. The merge commands
// over rows are app/merge_commands.h's.
#include <windows.h>

#include "jobs/merge_queue.h"

// The row goes from the list and from what the queue keeps of it, unless it
// waits or runs; the other rows keep their numbers and statuses.
void RemoveRow(HWND list, MergeQueue* merges, int row);
// Every row that neither waits nor runs goes.
void ClearList(HWND list, MergeQueue* merges);
