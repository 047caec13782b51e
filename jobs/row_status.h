#pragma once
// The words of the 状态 column, and what the list's commands make of them:
// decided from the words alone, with no window.
#include <windows.h>

#include <vector>

#include "sys/text.h"

extern const char kStatusWaiting[];    // 等待中: waits for a free place or its file
extern const char kStatusRunning[];    // 处理中: its pdftk runs
extern const char kStatusDone[];       // 已处理: pdftk ended with 0 and wrote the file
extern const char kStatusFailed[];     // 处理失败
extern const char kStatusCancelled[];  // 已取消: stopped while it waited, never started

// True while a row that reads status waits or runs: it is neither merged
// again nor removed then.
bool RowBusy(const Text& status);

// What the rows read, as far as the list's commands care.
struct ListFacts {
    bool anyFailed = false;   // some row reads 处理失败
    bool anyWaiting = false;  // some row reads 等待中
    bool anyIdle = false;     // some row neither waits nor runs
};
ListFacts ListFactsOf(const TextArray& statuses);

// The rows, from the top, that 重新合并失败的行 reaches (those that read
// 处理失败) and that 清空列表 removes (those that neither wait nor run).
std::vector<int> FailedRows(const TextArray& statuses);
std::vector<int> IdleRows(const TextArray& statuses);

// Every row's 状态, from the top.
TextArray StatusColumn(HWND list);
