/*
 * Reads the 状态 words and decides from them alone which rows the list's commands reach.
 * StatusColumn copies the column out of the list window; the other functions then work only on
 * that array, so the row numbers they return are its indexes from the top.
 */
#include "jobs/row_status.h"

#include "jobs/folder_list.h"

const char kStatusWaiting[] = "等待中";
const char kStatusRunning[] = "处理中";
const char kStatusDone[] = "已处理";
const char kStatusFailed[] = "处理失败";
const char kStatusCancelled[] = "已取消";

bool RowBusy(const Text& status)
{
    // Only waiting and running count as busy, so done, failed, cancelled and any other text, an
    // empty cell included, count as idle.
    return status == kStatusWaiting || status == kStatusRunning;
}

ListFacts ListFactsOf(const TextArray& statuses)
{
    // On an empty array all three flags stay false.
    ListFacts facts;
    for (const Text& status : statuses) {
        facts.anyFailed = facts.anyFailed || status == kStatusFailed;
        facts.anyWaiting = facts.anyWaiting || status == kStatusWaiting;
        facts.anyIdle = facts.anyIdle || !RowBusy(status);
    }
    return facts;
}

std::vector<int> FailedRows(const TextArray& statuses)
{
    std::vector<int> rows;
    for (TextArray::size_type row = 0; row < statuses.size(); ++row) {
        if (statuses[row] == kStatusFailed)
            rows.push_back(static_cast<int>(row));
    }
    return rows;
}

std::vector<int> IdleRows(const TextArray& statuses)
{
    std::vector<int> rows;
    for (TextArray::size_type row = 0; row < statuses.size(); ++row) {
        if (!RowBusy(statuses[row]))
            rows.push_back(static_cast<int>(row));
    }
    return rows;
}

TextArray StatusColumn(HWND list)
{
    TextArray statuses;
    for (int row = 0, count = RowCount(list); row < count; ++row)
        statuses.push_back(GetCellText(list, row, ColumnStatus));
    return statuses;
}
