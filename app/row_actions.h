#pragma once
// What the user can do with one row of the list: open its merged file or
// read why it failed (Enter, double-click), open its folders, copy it.
#include <windows.h>

#include "jobs/merge_queue.h"
#include "sys/text.h"

// The row's cells as one line of text, tab-separated.
Text RowCopyLine(const TextArray& cells);

// The message of a failed row's box: the folder, then why.
Text FailureMessage(const Text& title, const Text& folder, const Text& reason);

// Runs a command on the row (a RowCommand of app/control_ids.h); merges
// tell its reason and its merged file. CommandActivateRow shows a failed
// row's reason in a message box and opens a merged row's file; on the
// other rows it does nothing. A row that does not stand does nothing.
void RunRowCommand(HWND window, const MergeQueue& merges, int row, int command);
